# Cross-builds the Windows programs (64-bit) on Debian with mingw-w64 and runs the built programs
# (tests, discovery) under Wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake
# The posix flavour of the compiler gives std::thread and std::mutex; the runtime is linked in
# statically so each .exe is one file with no DLLs of its own beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KELO_MINGW_PREFIX}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The 64-bit loader itself: /usr/bin/wine is a wrapper that prefers a 32-bit Wine and complains
# when there is none.
find_program(KELO_WINE_LOADER NAMES wine64 PATHS /usr/lib/wine /usr/lib/wine64 NO_DEFAULT_PATH)
if(NOT KELO_WINE_LOADER)
  find_program(KELO_WINE_LOADER NAMES wine64 wine)
endif()
if(KELO_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELO_WINE_LOADER})
endif()

# Libraries and headers come from the mingw-w64 tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
