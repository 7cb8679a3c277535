# Compiles through ccache when it is installed. The base folder is the checkout, so paths inside
# it are hashed relative to the build folder and a fresh clone elsewhere reuses the same objects.
find_program(TARNWELL_CCACHE ccache)
if(TARNWELL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(TARNWELL_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${TARNWELL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${TARNWELL_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TARNWELL_CCACHE_LAUNCHER})
endif()
