// JUCE's LV2 hosting, compiled for this tool alone: the shared library's copy of
// juce_audio_processors is built without it, so the plug-in and the other programs do not
// carry a second plug-in format, and JUCE is not compiled twice just to turn it on.
// This stands in for the few lines of juce_audio_processors.cpp that the LV2 format needs.

#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <juce_audio_processors/format_types/juce_LV2PluginFormat.cpp>
