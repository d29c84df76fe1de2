# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix).
# Both of Debian's thread models give <filesystem>; only the POSIX one gives std::thread,
# std::mutex and friends (GCC 12's win32 model lacks them), so the core may use them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMORA_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${LUMORA_MINGW_TRIPLE}-gcc-posix ${LUMORA_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LUMORA_MINGW_TRIPLE}-g++-posix ${LUMORA_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LUMORA_MINGW_TRIPLE}-windres)

# The compiler's own Windows libraries, and whatever the command line adds (a Qt built
# for Windows: -DCMAKE_FIND_ROOT_PATH=<its prefix>).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${LUMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
