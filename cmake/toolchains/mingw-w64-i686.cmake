# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-i686), tests run under Wine:
#
#   cmake -S . -B build-win32 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
#
# The posix thread variant of the compiler is the one whose libstdc++ has
# std::thread and std::mutex. The C++ runtime is linked as DLLs, and
# TesselWindowsRuntime.cmake puts them next to the built programs: one
# unwinder and one libstdc++ for the whole process, so that an exception
# leaves the module and reaches its host as it does on other systems.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TESSEL_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSEL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests start every Windows program through Wine.
find_program(TESSEL_WINE NAMES wine)
if(TESSEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSEL_WINE})
endif()

# Runs after each project() call: copies the MinGW runtime DLLs into the
# build's bin folder once the compiler is known.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../TesselWindowsRuntime.cmake)
