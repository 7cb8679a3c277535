# Compiles one of JUCE's plug-in format wrappers from a copy in the build tree with a small fix
# of ours applied (cmake/patches), instead of the stock file. Nothing else of JUCE is copied.
#
#   tarnwell_patch_juce_client(FORMAT VST3 FILE VST3/juce_VST3_Wrapper.cpp PATCH <file>)
#
# FILE is the wrapper's path inside juce_audio_plugin_client; the patch is made against it with
# a/ and b/ prefixes. Configuring stops if the patch does not apply to the installed JUCE.

find_program(TARNWELL_PATCH_PROGRAM patch REQUIRED)

function(tarnwell_patch_juce_client)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "FORMAT;FILE;PATCH" "")
    set(client_target juce_audio_plugin_client_${arg_FORMAT})
    set(unit_name juce_audio_plugin_client_${arg_FORMAT}.cpp)

    get_target_property(client_sources ${client_target} INTERFACE_SOURCES)
    list(FILTER client_sources INCLUDE REGEX "/${unit_name}$")
    list(LENGTH client_sources client_count)
    if(NOT client_count EQUAL 1)
        message(FATAL_ERROR "${arg_FORMAT} wrapper patch: JUCE's ${arg_FORMAT} client source not found")
    endif()
    get_filename_component(client_dir "${client_sources}" DIRECTORY)
    get_filename_component(file_dir "${arg_FILE}" DIRECTORY)

    set(patched_dir "${PROJECT_BINARY_DIR}/juce-patched")
    set(staging_dir "${PROJECT_BINARY_DIR}/juce-patched-staging")
    file(REMOVE_RECURSE "${staging_dir}")
    file(COPY "${client_dir}/${arg_FILE}" DESTINATION "${staging_dir}/${file_dir}")
    execute_process(
        COMMAND "${TARNWELL_PATCH_PROGRAM}" --forward --batch --silent -p1 -i "${arg_PATCH}"
        WORKING_DIRECTORY "${staging_dir}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)
    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "${arg_FORMAT} wrapper patch ${arg_PATCH} does not apply to ${client_dir} "
            "(made for JUCE 7.0.5):\n${patch_output}")
    endif()
    # Copied on only when it changed, so that configuring again rebuilds nothing.
    configure_file("${staging_dir}/${arg_FILE}" "${patched_dir}/${arg_FILE}" COPYONLY)
    file(REMOVE_RECURSE "${staging_dir}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_PATCH}" "${client_dir}/${arg_FILE}")

    # The stock unit is one line that includes the wrapper; ours includes the patched copy, whose
    # own relative includes ("../utility/...") are found through the stock folder.
    set(patched_unit "${patched_dir}/${unit_name}")
    file(CONFIGURE OUTPUT "${patched_unit}" CONTENT "#include \"${arg_FILE}\"\n")
    set_source_files_properties("${patched_unit}" PROPERTIES INCLUDE_DIRECTORIES "${client_dir}/${file_dir}")

    get_target_property(all_sources ${client_target} INTERFACE_SOURCES)
    list(TRANSFORM all_sources REPLACE ".*/${unit_name}$" "${patched_unit}")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${all_sources}")
endfunction()
