# The build tree laid out as an install, so that the built program finds its help.txt from any
# folder, as an installed one does: stage/bin/krivka reads stage/share/krivka/help.txt, a link
# to the source folder's help.txt (an edit shows at once), and build/krivka, where the README and
# the Makefile start it, is a link to stage/bin/krivka, which the program resolves its own path
# through. The tests' program, tests/krivka_tests, has no share/krivka above it: in the tests a
# missing help.txt stays missing.
set(KRIVKA_STAGE ${PROJECT_BINARY_DIR}/stage)
set_target_properties(krivka PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KRIVKA_STAGE}/bin)
add_custom_command(TARGET krivka POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KRIVKA_STAGE}/share/krivka
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${PROJECT_SOURCE_DIR}/help.txt
            ${KRIVKA_STAGE}/share/krivka/help.txt
    COMMAND ${CMAKE_COMMAND} -E create_symlink stage/bin/krivka ${PROJECT_BINARY_DIR}/krivka
    VERBATIM)
