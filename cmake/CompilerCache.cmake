# Compiles through ccache when it is installed. The base folder is the checkout, so paths inside
# it are hashed relative to the build folder and a fresh clone elsewhere reuses the same objects.
# Builds with debug info (the sanitizer and fuzz builds) would still hash the build folder itself;
# NOHASHDIR lets those share objects across clones too, at the price of debug info that names the
# first clone's folder (source paths stay relative, so stack traces read the same).
find_program(TARNWELL_CCACHE ccache)
if(TARNWELL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(TARNWELL_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${TARNWELL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${TARNWELL_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TARNWELL_CCACHE_LAUNCHER})
endif()
