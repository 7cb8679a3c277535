#pragma once

#include "dsp/core/ParameterTable.h"
#include "plugin/PreDelaySync.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

namespace tarnwell
{

/** Everything that makes up the sound: the fifteen parameters (as the host's normalised values)
    and the pre-delay's tempo-sync mode, which is no parameter but a property of the state tree.
    What undo, redo and the A/B slots store and bring back. Message thread only. */
struct SoundSettings
{
    /** The preset a sound came from, as the preset box names it (nothing for a sound that came
        from none, or from a session stored before sounds kept it), and whether a control has
        moved since. Kept with the sound, so that undo and A/B bring back the name with it. */
    struct Origin
    {
        juce::String bank, name;
        bool edited = false;

        bool operator== (const Origin& other) const noexcept { return bank == other.bank && name == other.name && edited == other.edited; }
        bool operator!= (const Origin& other) const noexcept { return ! operator== (other); }
    };

    std::array<float, numParameters> values {};
    juce::var preDelaySync;
    Origin origin;

    /** The state tree's property that holds the pre-delay's sync mode. The sound copies its
        text as it is, so it needs to know no more of the mode than where it lives. */
    static inline const juce::Identifier& preDelaySyncProperty = PreDelaySync::modeProperty;

    /** Where a tree (the state's root or a stored slot) keeps the origin; absent for none. */
    static const juce::Identifier presetBankProperty, presetNameProperty, presetEditedProperty;
    static Origin originIn (const juce::ValueTree& tree);
    static void storeOrigin (juce::ValueTree& tree, const Origin& origin);

    /** The sound that plays. The caller holds the processor's state lock. */
    static SoundSettings capture (const juce::AudioProcessorValueTreeState& parameters);

    /** Sets every field of `to` that differs from `from`; the rest of the plug-in keeps what it
        has, so a step that moved one knob gives back that knob alone. The processor follows the
        state's sync property whoever writes it, so the audio takes a mode brought back here. */
    static void applyDifference (const SoundSettings& from, const SoundSettings& to, juce::AudioProcessorValueTreeState& parameters);

    /** As attributes of a tree of that type, each value in its parameter's own units. */
    juce::ValueTree toValueTree (const juce::Identifier& type, const juce::AudioProcessorValueTreeState& parameters) const;

    /** Back from a tree that may come from a damaged session: a missing value or one that is no number takes the
        parameter's default, anything else is held inside its range. Nothing for an invalid tree. */
    static std::optional<SoundSettings> fromValueTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

    bool operator== (const SoundSettings& other) const noexcept
    {
        return values == other.values && preDelaySync == other.preDelaySync && origin == other.origin;
    }
    bool operator!= (const SoundSettings& other) const noexcept { return ! operator== (other); }
};

} // namespace tarnwell
