#pragma once

#include "plugin/session/EditHistory.h"
#include "plugin/session/SoundSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tarnwell
{

/** The A/B pair. The active slot's sound is the one playing (the parameters); the other slot
    holds its stored sound. Switching stores what plays in the slot it leaves and brings back the
    other's, as one undo step; a slot never stored yet starts as the sound that plays. Both slots
    live in the state tree, so they are saved and restored with the session; every access holds
    the processor's state lock. Message thread only. */
class SoundSlots
{
public:
    enum Slot { slotA = 0, slotB = 1 };

    /** `stateLock` is the processor's lock over the state tree (see TarnwellAudioProcessor). */
    SoundSlots (juce::AudioProcessorValueTreeState& parameters, EditHistory& history, const juce::CriticalSection& stateLock);

    Slot activeSlot() const;
    void switchTo (Slot slot);

    /** Copies the sound that plays into the other slot (A to B while A is active, B to A while B
        is), as one undo step that gives the other slot back what it held. */
    void copyActiveToOther();

    /** The sound a slot holds: for the active slot the one that plays. */
    SoundSettings soundIn (Slot slot) const;

    static const juce::Identifier slotsType, activeProperty;

private:
    void switchUnrecorded (Slot slot);
    void store (Slot slot, const std::optional<SoundSettings>& sound);
    std::optional<SoundSettings> stored (Slot slot) const;
    juce::ValueTree slotsTree (bool create) const;

    juce::AudioProcessorValueTreeState& parameters;
    EditHistory& history;
    const juce::CriticalSection& stateLock;

    JUCE_DECLARE_NON_COPYABLE (SoundSlots)
};

} // namespace tarnwell
