/*
 * Moves a sound between three forms: the live parameters with the root's sync and origin
 * properties, a SoundSettings value, and a child tree that a slot keeps. capture reads normalised
 * values and both properties; applyDifference writes back only the fields that differ. toValueTree
 * and fromValueTree convert each value between normalised and the parameter's own units, and all
 * of them read and write the origin's three properties as one set through originIn and
 * storeOrigin.
 */
#include "plugin/session/SoundSettings.h"

#include "presets/StoredValue.h"

namespace tarnwell
{

namespace
{
// The index follows parameterIds, and the parameter is dereferenced unchecked, so every ID there
// must name a parameter of the tree.
juce::RangedAudioParameter& parameterAt (const juce::AudioProcessorValueTreeState& parameters, size_t index)
{
    return *parameters.getParameter (parameterIds[index]);
}
} // namespace

const juce::Identifier SoundSettings::presetBankProperty { "presetBank" };
const juce::Identifier SoundSettings::presetNameProperty { "presetName" };
const juce::Identifier SoundSettings::presetEditedProperty { "presetEdited" };

SoundSettings::Origin SoundSettings::originIn (const juce::ValueTree& tree)
{
    Origin origin;
    origin.bank = tree.getProperty (presetBankProperty).toString();
    origin.name = tree.getProperty (presetNameProperty).toString();
    // A flag without a name counts for nothing: a tree holding presetEdited true but no presetName
    // gives edited false.
    origin.edited = origin.name.isNotEmpty() && static_cast<bool> (tree.getProperty (presetEditedProperty, false));
    return origin;
}

void SoundSettings::storeOrigin (juce::ValueTree& tree, const Origin& origin)
{
    // An empty name removes all three properties, the bank with them, so a tree holds either a
    // full origin or none.
    if (origin.name.isEmpty())
    {
        for (const auto* property : { &presetBankProperty, &presetNameProperty, &presetEditedProperty })
            tree.removeProperty (*property, nullptr);
        return;
    }
    tree.setProperty (presetBankProperty, origin.bank, nullptr);
    tree.setProperty (presetNameProperty, origin.name, nullptr);
    tree.setProperty (presetEditedProperty, origin.edited, nullptr);
}

SoundSettings SoundSettings::capture (const juce::AudioProcessorValueTreeState& parameters)
{
    SoundSettings sound;
    for (size_t i = 0; i < sound.values.size(); ++i)
        sound.values[i] = parameterAt (parameters, i).getValue();
    sound.preDelaySync = parameters.state.getProperty (preDelaySyncProperty);
    sound.origin = originIn (parameters.state);
    return sound;
}

void SoundSettings::applyDifference (const SoundSettings& from, const SoundSettings& to, juce::AudioProcessorValueTreeState& parameters)
{
    for (size_t i = 0; i < to.values.size(); ++i)
        if (from.values[i] != to.values[i])
            parameterAt (parameters, i).setValueNotifyingHost (to.values[i]);

    if (from.origin != to.origin)
        storeOrigin (parameters.state, to.origin);

    if (from.preDelaySync == to.preDelaySync)
        return;

    // A void mode stands for an absent property, so it is removed rather than set, and a sound
    // that had none gets none back.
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
        // Slot trees keep real units, not normalised values.
        tree.setProperty (parameterIds[i], parameter.convertFrom0to1 (values[i]), nullptr);
    }
    if (! preDelaySync.isVoid())
        tree.setProperty (preDelaySyncProperty, preDelaySync, nullptr);
    storeOrigin (tree, origin);
    return tree;
}

std::optional<SoundSettings> SoundSettings::fromValueTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    // A missing slot child is an invalid tree, which gives nullopt here.
    if (! tree.isValid())
        return std::nullopt;

    SoundSettings sound;
    for (size_t i = 0; i < sound.values.size(); ++i)
    {
        const auto& parameter = parameterAt (parameters, i);
        sound.values[i] = parameter.convertTo0to1 (storedValueFor (parameter, tree.getProperty (parameterIds[i])));
    }
    // An absent property gives a void var, which applyDifference later turns into removing it.
    sound.preDelaySync = tree.getProperty (preDelaySyncProperty);
    sound.origin = originIn (tree);
    return sound;
}

} // namespace tarnwell
