# Checked builds for scripts/test-sanitizers.sh, each in a build folder of its own:
#   TARNWELL_SANITIZE=address,undefined   the whole suite under ASan and UBSan
#   TARNWELL_SANITIZE=thread              the analysis feed under TSan (tarnwell-feed-tests)
# TARNWELL_AVX2_COPIES=OFF leaves out the AVX2 copies of the hot loops, so that the baseline
# code, which machines without AVX2 run, is what the tests see.
set(TARNWELL_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined or thread); empty for none")
option(TARNWELL_AVX2_COPIES "Also build the hot loops for AVX2, chosen when the plug-in loads" ON)
option(TARNWELL_BUILD_FUZZERS "Build the libFuzzer targets (clang only; see cmake/Fuzz.cmake)" OFF)

if(TARNWELL_BUILD_FUZZERS)
    # Coverage for libFuzzer everywhere; the fuzz targets themselves link its driver.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(TARNWELL_SANITIZE)
    # Every report fails the run; frame pointers make the stacks readable.
    set(TARNWELL_SANITIZER_FLAGS -fsanitize=${TARNWELL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
    add_compile_options(${TARNWELL_SANITIZER_FLAGS})
    add_link_options(${TARNWELL_SANITIZER_FLAGS})
endif()

if(NOT TARNWELL_AVX2_COPIES)
    add_compile_definitions(TARNWELL_NO_AVX2_COPIES=1)
endif()

# TARNWELL_ASSERTIONS=ON keeps assert() in our own sources (source, tests, tools, bench, fuzz)
# in any build type, so that the checked leg runs the debug-only checks without a Debug build.
# JUCE's modules and the other libraries keep their release settings. It runs once every
# target exists, after the per-file warning options have been set.
option(TARNWELL_ASSERTIONS "Keep assert() in our own sources in any build type" OFF)

function(tarnwell_keep_assertions_in_own_sources)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(sourceDir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE file)
            if(file MATCHES "^${PROJECT_SOURCE_DIR}/(source|tests|tools|bench|fuzz)/.*\\.(c|cc|cpp|cxx|mm)$")
                # After the -DNDEBUG of the build type and of JUCE's definitions on the command line.
                set_property(SOURCE ${file} APPEND PROPERTY COMPILE_OPTIONS -UNDEBUG)
            endif()
        endforeach()
    endforeach()
endfunction()

if(TARNWELL_ASSERTIONS)
    cmake_language(DEFER CALL tarnwell_keep_assertions_in_own_sources)
endif()
