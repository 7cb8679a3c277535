#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** What the command line asked for. */
struct RenderOptions
{
    juce::String inputPath;                 // empty with --demo
    juce::String outputPath;
    bool demo = false;
    std::vector<std::pair<juce::String, juce::String>> settings;   // --set id=value, in order
    std::optional<double> tailSeconds;
    int blockSize = 512;

    // The host's tempo the renderer plays, and the pre-delay's note mode ("1/16", "1/8d", "ms").
    std::optional<double> tempoBpm;
    std::optional<int> preDelaySyncMode;

    // Presets: applied before the --set values.
    juce::String presetName;
    juce::String presetFile;
    juce::String savePresetName;
    bool listPresets = false;
};

/** Parses argv; on failure returns nothing and fills error with a one-line message. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, juce::String& error);

juce::String renderUsage();
