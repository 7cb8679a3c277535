/*
 * Wires the header's A, B and copy buttons to SoundSlots. A and B switch slots and then call
 * refresh, which makes the lit button, copy label, title and tooltip match activeSlot(). The copy
 * button copies without refreshing, because the active slot stays the same.
 */
#include "gui/controls/SoundSlotButtons.h"

#include "plugin/session/SoundSlots.h"
#include "gui/look/Palette.h"

namespace tarnwell
{

SoundSlotButtons::SoundSlotButtons (SoundSlots& soundSlots) : slots (soundSlots)
{
    const juce::String compare (" A and B each keep a whole sound, so you can compare two settings; switching can be undone.");
    aButton.setTooltip ("Switch to sound A." + compare);
    bButton.setTooltip ("Switch to sound B." + compare);
    // A pair of radio buttons to a screen reader: "Sound A, radio button, checked".
    constexpr int slotGroup = 1;
    aButton.setTitle ("Sound A");
    bButton.setTitle ("Sound B");
    for (auto* button : { &aButton, &bButton })
    {
        button->setColour (juce::TextButton::buttonOnColourId, Palette::accentDeep);
        button->setToggleable (true);
        button->setRadioGroupId (slotGroup);
    }

    // The switch comes first so that refresh reads the new active slot.
    aButton.onClick = [this] { slots.switchTo (SoundSlots::slotA); refresh(); };
    bButton.onClick = [this] { slots.switchTo (SoundSlots::slotB); refresh(); };
    copyButton.onClick = [this] { slots.copyActiveToOther(); };
    refresh();
}

void SoundSlotButtons::refresh()
{
    const int active = slots.activeSlot();
    const bool aActive = active == SoundSlots::slotA;
    // A screen reader's toggle can switch the active button off; it is lit again here.
    if (active == activeShown && aButton.getToggleState() == aActive && bButton.getToggleState() != aActive)
        return;
    activeShown = active;

    // Without notification, setting the states does not fire onClick again.
    aButton.setToggleState (aActive, juce::dontSendNotification);
    bButton.setToggleState (! aActive, juce::dontSendNotification);
    copyButton.setButtonText (aActive ? "A>B" : "B>A");
    copyButton.setTitle (aActive ? "Copy A to B" : "Copy B to A");
    copyButton.setTooltip (aActive ? "Copy the sound of A into B." : "Copy the sound of B into A.");
}

} // namespace tarnwell
