# JUCE 7.0.5's VST3 wrapper trusts the length it finds in the trailer of a stored state: a
# damaged project sends its reads far outside the chunk and crashes the host. The wrapper is
# compiled from a patched copy in the build tree (cmake/JuceClientPatch.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/JuceClientPatch.cmake)
tarnwell_patch_juce_client(FORMAT VST3 FILE VST3/juce_VST3_Wrapper.cpp
    PATCH "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7.0.5-vst3-state-trailer.patch")
