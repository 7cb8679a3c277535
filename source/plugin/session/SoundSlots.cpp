/*
 * Keeps the A/B pair in the state tree: a SOUND_SLOTS child of the root holds the active slot's
 * number and a SOUND_A or SOUND_B child for each stored sound. switchTo and copyActiveToOther do
 * not change the tree themselves; they hand closures to EditHistory, which runs them now and again
 * on undo and redo. Every method takes the state lock, and JUCE's CriticalSection lets a thread
 * take it again, so the calls nested through the history do not block.
 */
#include "plugin/session/SoundSlots.h"

namespace tarnwell
{

const juce::Identifier SoundSlots::slotsType { "SOUND_SLOTS" };
const juce::Identifier SoundSlots::activeProperty { "active" };

namespace
{
// Indexed by Slot, whose values are 0 and 1.
const juce::Identifier slotTypes[] { "SOUND_A", "SOUND_B" };

SoundSlots::Slot otherSlot (SoundSlots::Slot slot)
{
    return slot == SoundSlots::slotA ? SoundSlots::slotB : SoundSlots::slotA;
}
} // namespace

SoundSlots::SoundSlots (juce::AudioProcessorValueTreeState& parameterTree, EditHistory& editHistory, const juce::CriticalSection& lock)
    : parameters (parameterTree), history (editHistory), stateLock (lock)
{
}

// With create false a missing child stays an invalid tree, whose reads give defaults and whose
// children are invalid.
juce::ValueTree SoundSlots::slotsTree (bool create) const
{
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
    const juce::ScopedLock stateLocked (stateLock);
    // A missing property reads as 0 and a stored 5 is not B, so both give A.
    return static_cast<int> (slotsTree (false).getProperty (activeProperty, 0)) == slotB ? slotB : slotA;
}

void SoundSlots::switchTo (Slot slot)
{
    const juce::ScopedLock stateLocked (stateLock);
    const auto from = activeSlot();
    if (slot == from)
        return;
    // The history runs this with slot now and with from or slot on undo and redo; the int is
    // mapped back to a Slot.
    history.recordSlotSwitch (from, slot, [this] (int target) { switchUnrecorded (target == slotB ? slotB : slotA); });
}

void SoundSlots::switchUnrecorded (Slot slot)
{
    const juce::ScopedLock stateLocked (stateLock);
    const auto from = activeSlot();
    // On undo or redo the target may already be active, and then nothing changes.
    if (slot == from)
        return;

    const auto playing = SoundSettings::capture (parameters);
    // A slot never stored yields the playing sound, so the values do not change and only the
    // active slot moves.
    const auto target = stored (slot).value_or (playing);
    // The leaving slot is written before the new sound is applied, so it keeps what played.
    store (from, playing);
    slotsTree (true).setProperty (activeProperty, static_cast<int> (slot), nullptr);
    history.applyDifference (playing, target);
}

void SoundSlots::copyActiveToOther()
{
    const juce::ScopedLock stateLocked (stateLock);
    const auto other = otherSlot (activeSlot());
    // Taken before the copy so undo can give it back; nullopt makes undo remove the child again.
    const auto overwritten = stored (other);
    const auto copied = SoundSettings::capture (parameters);
    history.recordStoredChange ([this, other, copied] { store (other, copied); },
                                [this, other, overwritten] { store (other, overwritten); });
}

SoundSettings SoundSlots::soundIn (Slot slot) const
{
    const juce::ScopedLock stateLocked (stateLock);
    const auto playing = SoundSettings::capture (parameters);
    return slot == activeSlot() ? playing : stored (slot).value_or (playing);
}

void SoundSlots::store (Slot slot, const std::optional<SoundSettings>& sound)
{
    const juce::ScopedLock stateLocked (stateLock);
    auto tree = slotsTree (true);
    const auto& type = slotTypes[slot];
    // Nothing stored: the slot goes back to never having been stored.
    if (! sound.has_value())
    {
        tree.removeChild (tree.getChildWithName (type), nullptr);
        return;
    }
    auto fresh = sound->toValueTree (type, parameters);
    // copyPropertiesFrom replaces every property of the old child, so one that fresh lacks, such
    // as an absent sync mode or origin, goes too.
    if (auto old = tree.getChildWithName (type); old.isValid())
        old.copyPropertiesFrom (fresh, nullptr);
    else
        tree.appendChild (fresh, nullptr);
}

std::optional<SoundSettings> SoundSlots::stored (Slot slot) const
{
    const juce::ScopedLock stateLocked (stateLock);
    // With no slots tree the child lookup is invalid as well, and the slot reads as never stored.
    return SoundSettings::fromValueTree (slotsTree (false).getChildWithName (slotTypes[slot]), parameters);
}

} // namespace tarnwell
