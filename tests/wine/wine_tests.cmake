# The Windows build's tests, run under wine with a prefix of their own in the build folder, one
# after another: wine's processes share one server for the prefix.
set(KRIVKA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KRIVKA_WITH_WINE ${CMAKE_CURRENT_SOURCE_DIR}/wine/with_wine.sh ${KRIVKA_WINE_PREFIX})
set(KRIVKA_LINUX_BINARY "" CACHE FILEPATH
    "The Linux build's krivka, whose piped output the Windows build must match")

add_test(NAME wine_prefix
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/prepare_prefix.sh ${KRIVKA_WINE_PREFIX})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine SKIP_RETURN_CODE 77 TIMEOUT 300)

# Every unit test in one run: a wine process for each would take longer than the tests.
add_test(NAME unit_tests_under_wine COMMAND ${KRIVKA_WITH_WINE} $<TARGET_FILE:krivka_tests>)
set_tests_properties(unit_tests_under_wine PROPERTIES FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine SKIP_RETURN_CODE 77 TIMEOUT 300)

# The program itself through pipes and files, its bytes against the Linux build's.
add_test(NAME piped_dialogues_under_wine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/piped_dialogues.sh ${KRIVKA_WINE_PREFIX}
            $<TARGET_FILE:krivka> ${KRIVKA_LINUX_BINARY} ${PROJECT_SOURCE_DIR})
set_tests_properties(piped_dialogues_under_wine PROPERTIES FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine SKIP_RETURN_CODE 77 TIMEOUT 300)

# The program in a console that wine makes of a real terminal; skipped where tmux is missing.
add_test(NAME end_to_end_under_wine_in_tmux
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/tmux_session.sh ${KRIVKA_WINE_PREFIX}
            $<TARGET_FILE:krivka> ${PROJECT_SOURCE_DIR})
set_tests_properties(end_to_end_under_wine_in_tmux PROPERTIES FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine SKIP_RETURN_CODE 77 TIMEOUT 300)

# krivka.exe's window on an X server of the test's own, driven by the Linux build's window tests;
# skipped where wine, Xvfb or the Linux build is missing.
get_filename_component(KRIVKA_LINUX_BUILD "${KRIVKA_LINUX_BINARY}" DIRECTORY)
add_test(NAME window_under_wine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_under_wine.sh ${KRIVKA_WINE_PREFIX}
            $<TARGET_FILE:krivka> ${KRIVKA_LINUX_BUILD}/tests/krivka_wine_window_tests)
set_tests_properties(window_under_wine PROPERTIES FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine SKIP_RETURN_CODE 77 TIMEOUT 300)
