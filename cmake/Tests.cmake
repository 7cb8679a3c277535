find_package(GTest CONFIG REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

# The DSP's tests (tests/unit/dsp and its sub-folders) need no JUCE: they link the DSP library
# and GoogleTest alone, so a JUCE include that creeps into the DSP fails their build.
file(GLOB_RECURSE TARNWELL_DSP_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/dsp/*.cpp)
add_executable(tarnwell-dsp-tests ${TARNWELL_DSP_TEST_SOURCES})
target_link_libraries(tarnwell-dsp-tests PRIVATE tarnwell-dsp GTest::gtest GTest::gtest_main Threads::Threads)
target_include_directories(tarnwell-dsp-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
tarnwell_add_warnings(${TARNWELL_DSP_TEST_SOURCES})
gtest_discover_tests(tarnwell-dsp-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)

# One test program for everything else that runs in-process (processor, editor, presets, tools).
file(GLOB_RECURSE TARNWELL_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
list(REMOVE_ITEM TARNWELL_TEST_SOURCES ${TARNWELL_DSP_TEST_SOURCES})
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
    TARNWELL_VST3_BUNDLE="$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    TARNWELL_VERSION="${PROJECT_VERSION}")
target_include_directories(tarnwell-host-test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The editor goes on screen like in a DAW: on a virtual 1920 x 1080 display where there is one.
find_program(TARNWELL_XVFB_RUN xvfb-run)
if(TARNWELL_XVFB_RUN)
    set_property(TARGET tarnwell-host-test PROPERTY CROSSCOMPILING_EMULATOR
        ${TARNWELL_XVFB_RUN} -a -s "-screen 0 1920x1080x24 -noreset")
endif()
gtest_discover_tests(tarnwell-host-test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS host)

# Loads the built LV2 bundle through JUCE's LV2 hosting (compiled into this program alone, as for
# tarnwell-compare), and plays it against tarnwell-render.
if(TARGET Tarnwell_LV2)
    set(TARNWELL_LV2_HOST_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/host/Lv2HostTest.cpp)
    add_executable(tarnwell-lv2-host-test ${TARNWELL_LV2_HOST_TEST_SOURCES}
        ${PROJECT_SOURCE_DIR}/tools/compare/Lv2Hosting.cpp ${PROJECT_SOURCE_DIR}/tools/compare/Lv2SupportLibs.cpp)
    tarnwell_link_shared_code(tarnwell-lv2-host-test)
    target_link_libraries(tarnwell-lv2-host-test PRIVATE GTest::gtest juce_lilv_headers)
    tarnwell_add_warnings(${TARNWELL_LV2_HOST_TEST_SOURCES})
    add_dependencies(tarnwell-lv2-host-test Tarnwell_LV2 tarnwell-render)
    target_compile_definitions(tarnwell-lv2-host-test PRIVATE JUCE_PLUGINHOST_LV2=1
        TARNWELL_LV2_BUNDLE="$<TARGET_FILE_DIR:Tarnwell_LV2>"
        TARNWELL_RENDER_TOOL="$<TARGET_FILE:tarnwell-render>")
    target_include_directories(tarnwell-lv2-host-test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(TARNWELL_XVFB_RUN)
        set_property(TARGET tarnwell-lv2-host-test PROPERTY CROSSCOMPILING_EMULATOR
            ${TARNWELL_XVFB_RUN} -a -s "-screen 0 1920x1080x24 -noreset")
    endif()
    gtest_discover_tests(tarnwell-lv2-host-test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS host)

    # The bundle's turtle against the LV2 specification (lv2_validate, from lv2-dev and sordi).
    add_test(NAME Lv2Bundle.TurtleValidates
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/lv2/validate-bundle.sh "$<TARGET_FILE_DIR:Tarnwell_LV2>")
endif()

# The manual's pictures: scripts/manual-images.sh makes each one the docs show, at its size
# (from the plain build the pictures come from; the sanitizer builds have their own checks).
if(TARGET tarnwell-manual-shots AND NOT TARNWELL_SANITIZE)
    add_test(NAME ManualImages.ComeOutAtTheirSizes
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/docs/check-manual-images.sh "${PROJECT_BINARY_DIR}/manual-images")
    set_tests_properties(ManualImages.ComeOutAtTheirSizes PROPERTIES
        ENVIRONMENT "TARNWELL_BUILD_DIR=${PROJECT_BINARY_DIR}" LABELS docs TIMEOUT 300)
endif()

# The ThreadSanitizer leg: the analysis feed with a real reader thread. It needs the DSP only,
# so it is built alone instead of a second checked copy of JUCE.
if(TARNWELL_SANITIZE MATCHES "thread")
    set(TARNWELL_FEED_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/unit/dsp/smart/AnalysisFeedThreadTest.cpp)
    add_executable(tarnwell-feed-tests ${TARNWELL_FEED_TEST_SOURCES})
    target_include_directories(tarnwell-feed-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tarnwell-feed-tests PRIVATE tarnwell-dsp GTest::gtest GTest::gtest_main Threads::Threads)
    gtest_discover_tests(tarnwell-feed-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS threads)

    # The state tree saved and restored on a worker while the message thread edits it. It needs
    # the whole shared library (JUCE included) built a third time, about 13 minutes on two cores,
    # so the leg builds it only when asked (TARNWELL_TSAN_STATE=1).
    set(TARNWELL_STATE_THREAD_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/unit/plugin/session/StateThreadsTest.cpp)
    add_executable(tarnwell-state-thread-tests EXCLUDE_FROM_ALL ${TARNWELL_STATE_THREAD_TEST_SOURCES})
    tarnwell_link_shared_code(tarnwell-state-thread-tests)
    target_include_directories(tarnwell-state-thread-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tarnwell-state-thread-tests PRIVATE GTest::gtest GTest::gtest_main)
endif()

# SMART on sampled instruments: every change the scorecard plays is held to its group's goal;
# the changes listed in known-short.txt fall short of it still, and are reported, not failed.
# Not in the sanitizer builds: the figures are the same there, the DSP tests and the stress
# test check SMART's memory, and its hundreds of renders would only slow those legs.
if(TARGET tarnwell-scorecard AND NOT TARNWELL_SANITIZE)
    add_test(NAME SmartScorecard.Goals
        COMMAND tarnwell-scorecard --check --jobs 2 --known-short ${PROJECT_SOURCE_DIR}/tools/scorecard/known-short.txt)
    set_tests_properties(SmartScorecard.Goals PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
endif()
