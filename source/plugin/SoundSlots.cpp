/*
 * Holds the A/B pair as children of a SOUND_SLOTS child of the state root. The active slot's live
 * sound is the parameters themselves, and only the slot left behind is written to its child tree.
 * A switch stores the playing sound into the slot it leaves, marks the other active, and moves the
 * parameters there by difference through the edit history. switchTo wraps this as an undoable step
 * that replays through switchUnrecorded.
 */
#include "plugin/SoundSlots.h"

namespace tarnwell
{

const juce::Identifier SoundSlots::slotsType { "SOUND_SLOTS" };
const juce::Identifier SoundSlots::activeProperty { "active" };

namespace
{
const juce::Identifier slotTypes[] { "SOUND_A", "SOUND_B" };

SoundSlots::Slot otherSlot (SoundSlots::Slot slot)
{
    return slot == SoundSlots::slotA ? SoundSlots::slotB : SoundSlots::slotA;
}
} // namespace

SoundSlots::SoundSlots (juce::AudioProcessorValueTreeState& parameterTree, EditHistory& editHistory)
    : parameters (parameterTree), history (editHistory)
{
}

juce::ValueTree SoundSlots::slotsTree (bool create) const
{
    // Reads pass false, so looking at the slots never adds a child to the state.
    auto tree = parameters.state.getChildWithName (slotsType);
    if (! tree.isValid() && create)
    {
        tree = juce::ValueTree (slotsType);
        parameters.state.appendChild (tree, nullptr);
    }
    return tree;
}

SoundSlots::Slot SoundSlots::activeSlot() const
{
    // Anything but B, as a damaged session may hold, counts as A.
    return static_cast<int> (slotsTree (false).getProperty (activeProperty, 0)) == slotB ? slotB : slotA;
}

void SoundSlots::switchTo (Slot slot)
{
    const auto from = activeSlot();
    if (slot == from)
        return;
    // The history hands back an int, and anything but B maps to A.
    history.recordSlotSwitch (from, slot, [this] (int target) { switchUnrecorded (target == slotB ? slotB : slotA); });
}

void SoundSlots::switchUnrecorded (Slot slot)
{
    const auto from = activeSlot();
    if (slot == from)
        return;

    const auto playing = SoundSettings::capture (parameters);
    // A slot never stored takes the playing sound. So the first switch from A to B stores A, makes
    // B active and applies no change, leaving B a copy of A.
    const auto target = stored (slot).value_or (playing);
    // The playing sound is captured before the parameters move, so the slot being left keeps what
    // was heard.
    store (from, playing);
    slotsTree (true).setProperty (activeProperty, static_cast<int> (slot), nullptr);
    history.applyDifference (playing, target);
}

void SoundSlots::copyActiveToOther()
{
    store (otherSlot (activeSlot()), SoundSettings::capture (parameters));
}

SoundSettings SoundSlots::soundIn (Slot slot) const
{
    const auto playing = SoundSettings::capture (parameters);
    // The active slot's child may be stale, so its sound is read from the parameters instead.
    return slot == activeSlot() ? playing : stored (slot).value_or (playing);
}

void SoundSlots::store (Slot slot, const SoundSettings& sound)
{
    auto tree = slotsTree (true);
    const auto& type = slotTypes[slot];
    auto fresh = sound.toValueTree (type, parameters);
    // Reusing the existing child keeps its identity. copyPropertiesFrom also drops properties the
    // fresh tree lacks, such as a sync mode that is now void.
    if (auto old = tree.getChildWithName (type); old.isValid())
        old.copyPropertiesFrom (fresh, nullptr);
    else
        tree.appendChild (fresh, nullptr);
}

std::optional<SoundSettings> SoundSlots::stored (Slot slot) const
{
    // A slot with no child gives nothing, through fromValueTree's invalid-tree case.
    return SoundSettings::fromValueTree (slotsTree (false).getChildWithName (slotTypes[slot]), parameters);
}

} // namespace tarnwell
