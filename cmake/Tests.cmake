find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

# One test program for everything that runs in-process (DSP, processor, presets, tools).
file(GLOB_RECURSE TARNWELL_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(tarnwell-tests ${TARNWELL_TEST_SOURCES})
tarnwell_link_shared_code(tarnwell-tests)
target_link_libraries(tarnwell-tests PRIVATE GTest::gtest GTest::gtest_main)
target_include_directories(tarnwell-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(tarnwell-tests PRIVATE
    TARNWELL_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TARNWELL_RENDER_TOOL="$<TARGET_FILE:tarnwell-render>")
tarnwell_add_warnings(${TARNWELL_TEST_SOURCES})
add_dependencies(tarnwell-tests tarnwell-render)
gtest_discover_tests(tarnwell-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)

# Loads the built VST3 bundle through JUCE's own VST3 hosting, as a DAW would.
add_executable(tarnwell-host-test ${PROJECT_SOURCE_DIR}/tests/host/HostTest.cpp)
tarnwell_link_shared_code(tarnwell-host-test)
target_link_libraries(tarnwell-host-test PRIVATE GTest::gtest)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tests/host/HostTest.cpp)
add_dependencies(tarnwell-host-test Tarnwell_VST3)
target_compile_definitions(tarnwell-host-test PRIVATE
    TARNWELL_VST3_BUNDLE="$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
target_include_directories(tarnwell-host-test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The editor goes on screen like in a DAW: on a virtual 1920 x 1080 display where there is one.
find_program(TARNWELL_XVFB_RUN xvfb-run)
if(TARNWELL_XVFB_RUN)
    set_property(TARGET tarnwell-host-test PROPERTY CROSSCOMPILING_EMULATOR
        ${TARNWELL_XVFB_RUN} -a -s "-screen 0 1920x1080x24 -noreset")
endif()
gtest_discover_tests(tarnwell-host-test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS host)
