# JUCE 7.0.5's VST3 wrapper trusts the length it finds in the trailer of a stored state: a
# damaged project sends its reads far outside the chunk and crashes the host. The wrapper is
# compiled from a copy in the build tree with a small fix applied (cmake/patches), instead of
# the stock file. Nothing else of JUCE is copied.

set(TARNWELL_VST3_WRAPPER_PATCH "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7.0.5-vst3-state-trailer.patch")

get_target_property(tarnwell_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER tarnwell_vst3_client_sources INCLUDE REGEX "juce_audio_plugin_client_VST3\\.cpp$")
list(LENGTH tarnwell_vst3_client_sources tarnwell_vst3_client_count)
if(NOT tarnwell_vst3_client_count EQUAL 1)
    message(FATAL_ERROR "VST3 wrapper patch: JUCE's VST3 client source not found")
endif()
get_filename_component(tarnwell_vst3_client_dir "${tarnwell_vst3_client_sources}" DIRECTORY)

find_program(TARNWELL_PATCH_PROGRAM patch REQUIRED)
set(tarnwell_patched_dir "${PROJECT_BINARY_DIR}/juce-patched")
set(tarnwell_staging_dir "${PROJECT_BINARY_DIR}/juce-patched-staging")
file(REMOVE_RECURSE "${tarnwell_staging_dir}")
file(COPY "${tarnwell_vst3_client_dir}/VST3/juce_VST3_Wrapper.cpp" DESTINATION "${tarnwell_staging_dir}/VST3")
execute_process(
    COMMAND "${TARNWELL_PATCH_PROGRAM}" --forward --batch --silent -p1 -i "${TARNWELL_VST3_WRAPPER_PATCH}"
    WORKING_DIRECTORY "${tarnwell_staging_dir}"
    RESULT_VARIABLE tarnwell_patch_result
    OUTPUT_VARIABLE tarnwell_patch_output
    ERROR_VARIABLE tarnwell_patch_output)
if(NOT tarnwell_patch_result EQUAL 0)
    message(FATAL_ERROR "VST3 wrapper patch does not apply to ${tarnwell_vst3_client_dir} "
        "(made for JUCE 7.0.5):\n${tarnwell_patch_output}")
endif()
# Copied on only when it changed, so that configuring again rebuilds nothing.
configure_file("${tarnwell_staging_dir}/VST3/juce_VST3_Wrapper.cpp" "${tarnwell_patched_dir}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
file(REMOVE_RECURSE "${tarnwell_staging_dir}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${TARNWELL_VST3_WRAPPER_PATCH}" "${tarnwell_vst3_client_dir}/VST3/juce_VST3_Wrapper.cpp")

# The stock unit is one line that includes the wrapper; ours includes the patched copy, whose own
# relative includes ("../utility/...") are found through the stock VST3 folder.
set(tarnwell_patched_unit "${tarnwell_patched_dir}/juce_audio_plugin_client_VST3.cpp")
file(CONFIGURE OUTPUT "${tarnwell_patched_unit}" CONTENT "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")
set_source_files_properties("${tarnwell_patched_unit}" PROPERTIES
    INCLUDE_DIRECTORIES "${tarnwell_vst3_client_dir}/VST3")

get_target_property(tarnwell_vst3_all_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM tarnwell_vst3_all_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${tarnwell_patched_unit}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${tarnwell_vst3_all_sources}")
