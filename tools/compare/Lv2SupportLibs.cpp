// The LV2 support libraries (lilv, serd, sord, sratom) that JUCE bundles, built for this tool.
#include <juce_audio_processors/juce_audio_processors_lv2_libs.cpp>
