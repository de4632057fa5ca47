# The browser's program: krivka.js and krivka.wasm for the page in web/, which gives it its
# terminal. help.txt is built into the program's own file system, where it is opened as in a
# folder. The reads wait for keys through Asyncify, so the dialogue keeps its loop; each start
# of the program is a fresh instance (createKrivka), and its end runs the exit handlers.
target_link_options(krivka PRIVATE
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    -sEXIT_RUNTIME=1
    -sMODULARIZE=1
    -sEXPORT_NAME=createKrivka
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    "--embed-file=${PROJECT_SOURCE_DIR}/help.txt@/help.txt")
set_property(TARGET krivka APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/help.txt)
