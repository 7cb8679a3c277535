find_package(benchmark CONFIG REQUIRED)

# The benchmarks that need JUCE (the editor's cost, JUCE's FFT as a yardstick) link the plug-in
# library; all the others measure the DSP alone and link only the DSP library.
set(TARNWELL_JUCE_BENCH_SOURCES
    ${PROJECT_SOURCE_DIR}/bench/EditorBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/JuceFftBench.cpp)
file(GLOB TARNWELL_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
list(REMOVE_ITEM TARNWELL_BENCH_SOURCES ${TARNWELL_JUCE_BENCH_SOURCES})

add_executable(tarnwell-bench ${TARNWELL_BENCH_SOURCES})
target_link_libraries(tarnwell-bench PRIVATE tarnwell-dsp benchmark::benchmark benchmark::benchmark_main)
target_include_directories(tarnwell-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
tarnwell_add_warnings(${TARNWELL_BENCH_SOURCES})

add_executable(tarnwell-juce-bench ${TARNWELL_JUCE_BENCH_SOURCES})
tarnwell_link_shared_code(tarnwell-juce-bench)
target_link_libraries(tarnwell-juce-bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
target_include_directories(tarnwell-juce-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
tarnwell_add_warnings(${TARNWELL_JUCE_BENCH_SOURCES})
