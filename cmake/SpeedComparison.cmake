# tarnwell-compare: the built VST3 bundle timed against the Dragonfly Room and Plate reverbs
# (LV2, Debian package dragonfly-reverb-lv2) in one hosted run. Run by hand; not a test.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(TARNWELL_COMPARE_SOURCES
    ${PROJECT_SOURCE_DIR}/tools/compare/Main.cpp
    ${PROJECT_SOURCE_DIR}/tools/compare/SpeedRun.cpp
    ${PROJECT_SOURCE_DIR}/tools/compare/SilenceRun.cpp)
# JUCE's LV2 hosting is compiled into this program alone (two files): the shared library's
# JUCE stays as it is, so turning it on rebuilds nothing else.
set(TARNWELL_COMPARE_LV2_SOURCES
    ${PROJECT_SOURCE_DIR}/tools/compare/Lv2Hosting.cpp
    ${PROJECT_SOURCE_DIR}/tools/compare/Lv2SupportLibs.cpp)
add_executable(tarnwell-compare ${TARNWELL_COMPARE_SOURCES} ${TARNWELL_COMPARE_LV2_SOURCES})
tarnwell_link_shared_code(tarnwell-compare)
target_link_libraries(tarnwell-compare PRIVATE juce_lilv_headers)
target_compile_definitions(tarnwell-compare PRIVATE JUCE_PLUGINHOST_LV2=1
    TARNWELL_VST3_BUNDLE="$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
add_dependencies(tarnwell-compare Tarnwell_VST3)
tarnwell_add_warnings(${TARNWELL_COMPARE_SOURCES})
