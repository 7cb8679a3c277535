#include "PresetArguments.h"

juce::String applyPresetArguments (TarnwellAudioProcessor&, const RenderOptions& options)
{
    if (options.presetName.isNotEmpty() || options.presetFile.isNotEmpty())
        return "presets are not available in this build";
    return {};
}

juce::String savePresetArgument (TarnwellAudioProcessor&, const RenderOptions& options)
{
    if (options.savePresetName.isNotEmpty())
        return "presets are not available in this build";
    return {};
}

juce::String describePresets (const TarnwellAudioProcessor&)
{
    return {};
}
