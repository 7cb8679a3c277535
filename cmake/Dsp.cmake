# The DSP (source/dsp): plain C++ on the standard library, no JUCE. One static library that the
# plug-in library links, and that the DSP tests and benchmarks link alone.
file(GLOB_RECURSE TARNWELL_DSP_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/source/dsp/*.cpp ${PROJECT_SOURCE_DIR}/source/dsp/*.h)
add_library(tarnwell-dsp STATIC ${TARNWELL_DSP_SOURCES})
target_include_directories(tarnwell-dsp PUBLIC ${PROJECT_SOURCE_DIR}/source)
# It ends up inside the plug-in module: position-independent, and nothing of it exported.
set_target_properties(tarnwell-dsp PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
tarnwell_add_warnings(${TARNWELL_DSP_SOURCES})
# The DSP never enables floating-point traps, so comparisons may be turned into selects and
# the per-line loops vectorise. Unlike fast-math this changes no result and keeps NaN checks.
target_compile_options(tarnwell-dsp PRIVATE -fno-trapping-math)
# Delay-line runs copy a few dozen samples at a time: GCC would turn those loops into library
# calls that cost more than the copies themselves.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tarnwell-dsp PRIVATE -fno-tree-loop-distribute-patterns)
endif()
