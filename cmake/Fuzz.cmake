# libFuzzer targets for the parsers that take outside bytes (scripts/fuzz.sh builds and runs
# them). Needs clang; the whole build gets coverage instrumentation and ASan + UBSan, so it
# lives in a build folder of its own (build-fuzz).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARNWELL_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
endif()

function(tarnwell_add_fuzzer target source)
    add_executable(${target} ${source})
    tarnwell_link_shared_code(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_compile_definitions(${target} PRIVATE
        TARNWELL_VST3_BUNDLE="$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    tarnwell_add_warnings(${source})
    if(ARGN)
        target_link_options(${target} PRIVATE ${ARGN})
    endif()
endfunction()

tarnwell_add_fuzzer(tarnwell-fuzz-state ${PROJECT_SOURCE_DIR}/fuzz/StateChunkFuzzer.cpp -fsanitize=fuzzer)
tarnwell_add_fuzzer(tarnwell-fuzz-preset ${PROJECT_SOURCE_DIR}/fuzz/PresetFileFuzzer.cpp -fsanitize=fuzzer)
tarnwell_add_fuzzer(tarnwell-fuzz-vst3-state ${PROJECT_SOURCE_DIR}/fuzz/Vst3StateFuzzer.cpp -fsanitize=fuzzer)
add_dependencies(tarnwell-fuzz-vst3-state Tarnwell_VST3)
tarnwell_add_fuzzer(tarnwell-fuzz-seeds ${PROJECT_SOURCE_DIR}/fuzz/MakeSeeds.cpp)
add_dependencies(tarnwell-fuzz-seeds Tarnwell_VST3)

# The module is built with the sanitizers too; their runtime comes from the fuzzer that loads
# it, so its own link must allow those symbols to stay open.
target_link_options(Tarnwell_VST3 PRIVATE -Wl,-z,undefs)
