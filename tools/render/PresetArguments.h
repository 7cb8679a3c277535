#pragma once

#include "plugin/PluginProcessor.h"
#include "RenderOptions.h"

/** --preset / --preset-file: applied before the --set values. Empty string on success. */
juce::String applyPresetArguments (TarnwellAudioProcessor& processor, const RenderOptions& options);

/** --save-preset: stores the resulting settings as a user preset. Empty string on success. */
juce::String savePresetArgument (TarnwellAudioProcessor& processor, const RenderOptions& options);

/** --list-presets: factory banks and names, then the user presets. */
juce::String describePresets (const TarnwellAudioProcessor& processor);

/** Names among the candidates that look like a mistyped name, closest first. */
juce::StringArray findCloseNames (const juce::String& name, const juce::StringArray& candidates);
