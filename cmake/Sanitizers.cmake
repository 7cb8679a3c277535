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
