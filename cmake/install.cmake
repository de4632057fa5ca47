# Install rules: the program, its help text, the man page and the documents, laid out by
# GNUInstallDirs. The program finds help.txt at <prefix>/share/krivka/help.txt from its own
# folder <prefix>/bin, so the tree keeps working wherever it is moved or unpacked.
include(GNUInstallDirs)

# The copyright file in Debian's machine-readable format, made from LICENSE so that the two
# cannot disagree: the licence's terms indented by one space, blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KRIVKA_LICENSE_TEXT)
string(FIND "${KRIVKA_LICENSE_TEXT}" "Permission" KRIVKA_TERMS_START)
string(SUBSTRING "${KRIVKA_LICENSE_TEXT}" ${KRIVKA_TERMS_START} -1 KRIVKA_LICENSE_TEXT)
string(STRIP "${KRIVKA_LICENSE_TEXT}" KRIVKA_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" KRIVKA_LICENSE_TEXT "${KRIVKA_LICENSE_TEXT}")
string(REPLACE "\n" "\n " KRIVKA_LICENSE_TEXT "${KRIVKA_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/docs/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

install(TARGETS krivka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES help.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/krivka COMPONENT program)
install(FILES README.md ${PROJECT_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES docs/krivka.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
