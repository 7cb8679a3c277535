# The shipped Windows module is the VST3 alone; the LV2 and the Standalone are built on Linux only.
if(WIN32)
    set(TARNWELL_PLUGIN_FORMATS VST3)
else()
    set(TARNWELL_PLUGIN_FORMATS VST3 LV2 Standalone)
    # Debian's JUCE ships its LV2 turtle writer ready-built (juce::juce_lv2_helper), but the LV2
    # format looks for a target of the plain name and would otherwise try to make one with the
    # same alias; naming the installed program here has it used as it is.
    if(TARGET juce::juce_lv2_helper AND NOT TARGET juce_lv2_helper)
        if(TARNWELL_SANITIZE)
            # A sanitized bundle loads only into a sanitized program: the sanitizer builds make
            # the writer from JUCE's own source, with the same flags as everything else.
            get_target_property(tarnwell_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
            add_executable(juce_lv2_helper
                "${tarnwell_juce_modules}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp")
            target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
            target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} pthread)
        else()
            add_executable(juce_lv2_helper ALIAS juce::juce_lv2_helper)
        endif()
    endif()
    # JUCE 7.0.5's LV2 wrapper writes the scale points of a choice (Type) in 0..1 while the
    # parameter's range is in its own units (0..2), so hosts would label 1 "Spring", which plays
    # Plate; it lists a sole program as a preset that does nothing, and files two UI features
    # under the wrong LV2 property. The patch fixes the turtle it writes.
    tarnwell_patch_juce_client(FORMAT LV2 FILE LV2/juce_LV2_Client.cpp
        PATCH "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7.0.5-lv2-turtle.patch")
endif()

# Hosts store the LV2 URI in their sessions: it never changes.
set(TARNWELL_LV2_URI "urn:brindlewood:tarnwell")

# The plug-in. juce_add_plugin makes "Tarnwell" the static library that holds the product's
# code outside the DSP and the JUCE modules, and links the DSP library (cmake/Dsp.cmake); the
# VST3, the Standalone, the tools and the tests and benchmarks that need JUCE all link it, so
# nothing is compiled twice.
juce_add_plugin(Tarnwell
    PRODUCT_NAME "TARNWELL"
    PLUGIN_NAME "TARNWELL"
    COMPANY_NAME "Brindlewood"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Brwd
    PLUGIN_CODE Trnw
    VERSION ${PROJECT_VERSION}
    DESCRIPTION "TARNWELL"
    FORMATS ${TARNWELL_PLUGIN_FORMATS}
    VST3_CATEGORIES Fx Reverb
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_COPY_DIR "$ENV{HOME}/.vst3"
    # JUCE warns that this is not an http address; any URI is valid in LV2, and this one
    # promises no web page.
    LV2URI "${TARNWELL_LV2_URI}")

file(GLOB_RECURSE TARNWELL_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/source/*.cpp ${PROJECT_SOURCE_DIR}/source/*.h)
# Platform layers: one file per concern, chosen here instead of #ifdefs in the code.
list(FILTER TARNWELL_SOURCES EXCLUDE REGEX ".*/platform/(linux|windows)/.*")
list(FILTER TARNWELL_SOURCES EXCLUDE REGEX ".*/source/dsp/.*")
if(WIN32)
    file(GLOB TARNWELL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/source/platform/windows/*.cpp)
else()
    file(GLOB TARNWELL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/source/platform/linux/*.cpp)
endif()
list(APPEND TARNWELL_SOURCES ${TARNWELL_PLATFORM_SOURCES})
target_sources(Tarnwell PRIVATE ${TARNWELL_SOURCES})
tarnwell_add_warnings(${TARNWELL_SOURCES})
target_include_directories(Tarnwell PUBLIC ${PROJECT_SOURCE_DIR}/source)

target_compile_definitions(Tarnwell PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    # WAV and AIFF are all the renderer reads; no codec libraries to link on any platform.
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    # The host-side test loads the built bundle through JUCE's own VST3 hosting.
    JUCE_PLUGINHOST_VST3=1
    # Debian's JUCE replaces a URI not defined before its settings check with the bare product
    # name, which is no URI at all; JUCE's own header comes too late for that check.
    JucePlugin_LV2URI="${TARNWELL_LV2_URI}")

target_link_libraries(Tarnwell
    PUBLIC
        tarnwell-dsp
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)

# Consumers of the library (tools, tests, benchmarks) see the module headers the
# same way the plug-in wrappers do.
function(tarnwell_link_shared_code target)
    target_link_libraries(${target} PRIVATE Tarnwell)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Tarnwell,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
    if(NOT WIN32)
        target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS} pthread)
    endif()
endfunction()

if(NOT WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/Lv2Bundle.cmake)
endif()
