# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix threads flavour).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KRIVKA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KRIVKA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRIVKA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KRIVKA_MINGW_TRIPLE}-windres)

# Libraries and headers come from the cross tree only (libz-mingw-w64-dev puts zlib there);
# the build machine's own programs are still found on its PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${KRIVKA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib, so that no DLL has to travel with krivka.exe.
set(ZLIB_USE_STATIC_LIBS ON)

# One krivka.exe without DLLs: libstdc++, libgcc and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# pkg-config looks only at the cross tree's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KRIVKA_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
