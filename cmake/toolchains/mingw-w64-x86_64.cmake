# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix-threads variant: the
# win32-threads one lacks std::thread and std::mutex, which JUCE needs).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DTARNWELL_WIN_DEPS=<prefix holding the static libpng and libjpeg>
#
# JUCE itself comes from the build machine: its CMake package and juceaide (a Linux
# program that runs during the build) are found there, its module sources are plain text.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TARNWELL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TARNWELL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWELL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TARNWELL_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${TARNWELL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${TARNWELL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP        ${TARNWELL_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP      ${TARNWELL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Where the cross-built static image libraries live (see scripts/build-windows.sh).
if(NOT TARNWELL_WIN_DEPS AND DEFINED ENV{TARNWELL_WIN_DEPS})
    set(TARNWELL_WIN_DEPS "$ENV{TARNWELL_WIN_DEPS}")
endif()
set(TARNWELL_WIN_DEPS "${TARNWELL_WIN_DEPS}" CACHE PATH "Prefix of the cross-built libpng and libjpeg")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWELL_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNWELL_MINGW_TRIPLE} ${TARNWELL_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target root holds no JUCE package, so point at the build machine's one.
if(NOT JUCE_DIR)
    file(GLOB TARNWELL_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
    if(TARNWELL_HOST_JUCE_DIRS)
        list(GET TARNWELL_HOST_JUCE_DIRS 0 TARNWELL_HOST_JUCE_DIR)
        set(JUCE_DIR "${TARNWELL_HOST_JUCE_DIR}" CACHE PATH "JUCE's CMake package on the build machine")
    endif()
endif()
