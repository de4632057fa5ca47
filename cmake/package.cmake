# The Debian package: `make package` (cpack -G DEB) leaves krivka_<version>_<arch>.deb in the
# build folder, installing under /usr. Its Depends come from the binary through dpkg-shlibdeps.
find_program(KRIVKA_GZIP gzip)

# The project has no mail address of its own; the default is a reserved, unroutable one, to be
# replaced by whoever publishes the package.
set(KRIVKA_MAINTAINER "krivka project authors <authors@krivka.invalid>"
    CACHE STRING "The Maintainer of the Debian package: a name and a mail address")

# Debian keeps its man pages and changelogs compressed (gzip -n: no name or time stamp inside,
# so the package is the same from every build). These files go only into the package; a plain
# `cmake --install` lays out the man page as it is.
configure_file(${PROJECT_SOURCE_DIR}/docs/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/krivka.1.gz
    COMMAND ${KRIVKA_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/krivka.1 > ${PROJECT_BINARY_DIR}/krivka.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/krivka.1 VERBATIM)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND ${KRIVKA_GZIP} -9nc ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(krivka_package_files ALL
    DEPENDS ${PROJECT_BINARY_DIR}/krivka.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/krivka.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krivka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KRIVKA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# KRIVKA_DISPLAY=window loads SDL2 at run time: not a dependency dpkg-shlibdeps can see.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsdl2-2.0-0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plot functions of one variable in the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "krivka is an interactive plotter for the terminal. Type a formula in x at\n"
    "its prompt (sin(x), x^2-3*x, odm(abs x)) and it draws the graph with axes,\n"
    "ticks and labels, in real pixels where the terminal speaks the kitty\n"
    "graphics protocol or Sixel, else in Unicode braille, ASCII or plain text.\n"
    "The dialogue is in Czech.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
include(CPack)
