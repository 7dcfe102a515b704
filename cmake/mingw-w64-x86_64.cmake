# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix) and runs
# the results under Wine. The posix-threads flavour is the one whose libstdc++ has std::thread
# and std::mutex, which GoogleTest needs.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVANDRALIS_BUILD_GUI=OFF -DCMAKE_PREFIX_PATH=<GoogleTest built for Windows>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# Headers and libraries of the target only; programs (the compilers, Wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# CMAKE_PREFIX_PATH points at GoogleTest built for Windows, outside the root path.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Link the C++ runtime in, so the programs run under Wine (or on a bare Windows machine)
# without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest runs the tests, and gtest_discover_tests lists them, through Wine.
find_program(VANDRALIS_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT VANDRALIS_WINE)
  find_program(VANDRALIS_WINE NAMES wine64 wine)
endif()
if(VANDRALIS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANDRALIS_WINE})
endif()
