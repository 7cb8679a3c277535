/*
 * Captures, applies and serialises a whole sound. values[i] always pairs with parameterIds[i].
 * capture reads normalised values and the sync property as they are, and applyDifference writes
 * back only what differs. The tree form holds each value in its parameter's own units, and reading
 * it back turns missing or unreadable numbers into defaults.
 */
#include "plugin/SoundSettings.h"

#include "presets/XmlLimits.h"

#include <cmath>

namespace tarnwell
{

namespace
{
juce::RangedAudioParameter& parameterAt (const juce::AudioProcessorValueTreeState& parameters, size_t index)
{
    // Requires every id in parameterIds to name a parameter in the tree, since the result is
    // dereferenced unchecked.
    return *parameters.getParameter (parameterIds[index]);
}
} // namespace

SoundSettings SoundSettings::capture (const juce::AudioProcessorValueTreeState& parameters)
{
    SoundSettings sound;
    for (size_t i = 0; i < sound.values.size(); ++i)
        sound.values[i] = parameterAt (parameters, i).getValue();
    // This stays void when the state has never stored a mode, and that void is kept and compared
    // as "no property" rather than as milliseconds.
    sound.preDelaySync = parameters.state.getProperty (preDelaySyncProperty);
    return sound;
}

void SoundSettings::applyDifference (const SoundSettings& from, const SoundSettings& to, juce::AudioProcessorValueTreeState& parameters)
{
    // Unchanged values are skipped, so a host hears of, and records automation for, only the knobs
    // that really move.
    for (size_t i = 0; i < to.values.size(); ++i)
        if (from.values[i] != to.values[i])
            parameterAt (parameters, i).setValueNotifyingHost (to.values[i]);

    if (from.preDelaySync == to.preDelaySync)
        return;

    // A void target removes the property instead of writing an empty one, so the tree goes back to
    // holding none.
    if (to.preDelaySync.isVoid())
        parameters.state.removeProperty (preDelaySyncProperty, nullptr);
    else
        parameters.state.setProperty (preDelaySyncProperty, to.preDelaySync, nullptr);
}

juce::ValueTree SoundSettings::toValueTree (const juce::Identifier& type, const juce::AudioProcessorValueTreeState& parameters) const
{
    juce::ValueTree tree (type);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& parameter = parameterAt (parameters, i);
        // Stored in real units rather than 0..1, so the value still means the same thing if a
        // parameter's range mapping changes.
        tree.setProperty (parameterIds[i], parameter.convertFrom0to1 (values[i]), nullptr);
    }
    if (! preDelaySync.isVoid())
        tree.setProperty (preDelaySyncProperty, preDelaySync, nullptr);
    return tree;
}

std::optional<SoundSettings> SoundSettings::fromValueTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    // A missing slot child arrives here as an invalid tree and yields nothing, which lets callers
    // substitute the playing sound.
    if (! tree.isValid())
        return std::nullopt;

    SoundSettings sound;
    for (size_t i = 0; i < sound.values.size(); ++i)
    {
        const auto& parameter = parameterAt (parameters, i);
        const auto stored = tree.getProperty (parameterIds[i]);
        // A session stores the numbers as text; a text JUCE's number reader cannot take is bounded first.
        const auto value = stored.isVoid() ? std::nan ("") : withBoundedExponent (stored.toString()).getDoubleValue();
        // convertTo0to1 holds the value inside the range; only NaN would pass through it.
        sound.values[i] = std::isnan (value) ? parameter.getDefaultValue() : parameter.convertTo0to1 (static_cast<float> (value));
    }
    // Copied without checking. An unknown name later reads as milliseconds wherever the mode is
    // parsed.
    sound.preDelaySync = tree.getProperty (preDelaySyncProperty);
    return sound;
}

} // namespace tarnwell
