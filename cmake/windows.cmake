# The Windows program: help.txt beside krivka.exe, where the program looks for it, and the zip
# that holds both with the README and the licence.
add_custom_command(TARGET krivka POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/help.txt
            $<TARGET_FILE_DIR:krivka>/help.txt)

install(TARGETS krivka RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/help.txt ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME krivka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME krivka-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
