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
    std::array<float, numParameters> values {};
    juce::var preDelaySync;

    /** The state tree's property that holds the pre-delay's sync mode. The sound copies its
        text as it is, so it needs to know no more of the mode than where it lives. */
    static inline const juce::Identifier& preDelaySyncProperty = PreDelaySync::modeProperty;

    static SoundSettings capture (const juce::AudioProcessorValueTreeState& parameters);

    /** Sets every field of `to` that differs from `from`; the rest of the plug-in keeps what it
        has, so a step that moved one knob gives back that knob alone. The processor follows the
        state's sync property whoever writes it, so the audio takes a mode brought back here. */
    static void applyDifference (const SoundSettings& from, const SoundSettings& to, juce::AudioProcessorValueTreeState& parameters);

    /** As attributes of a tree of that type, each value in its parameter's own units. */
    juce::ValueTree toValueTree (const juce::Identifier& type, const juce::AudioProcessorValueTreeState& parameters) const;

    /** Back from a tree that may come from a damaged session: a missing or NaN value takes the
        parameter's default, anything else is held inside its range. Nothing for an invalid tree. */
    static std::optional<SoundSettings> fromValueTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

    bool operator== (const SoundSettings& other) const noexcept { return values == other.values && preDelaySync == other.preDelaySync; }
    bool operator!= (const SoundSettings& other) const noexcept { return ! operator== (other); }
};

} // namespace tarnwell
