# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, whose
# C++ library is complete), linked -static so that an .exe needs no DLL beside it. The
# built programs run here under Wine, through tools/wine-run, in a prefix of this build
# directory's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZDR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZDR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZDR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZDR_MINGW_TRIPLE}-windres)

# Libraries and headers come from the cross sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZDR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread linked in: what is left to import is Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The Wine prefix and the server that tests share (tools/wine-server) live here.
set(ZDR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run ${ZDR_WINE_PREFIX})
