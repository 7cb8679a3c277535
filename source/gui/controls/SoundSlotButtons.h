#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

class SoundSlots;

/** The header's A/B pair and its copy button on the processor's sound slots. The active slot's
    button is lit; the copy button copies it into the other slot, and says which way. The panel
    places and shows the buttons. */
class SoundSlotButtons
{
public:
    explicit SoundSlotButtons (SoundSlots& slots);

    /** Shows the active slot; cheap enough for every poll. */
    void refresh();

    juce::TextButton aButton { "A" }, bButton { "B" }, copyButton;

private:
    SoundSlots& slots;
    int activeShown = -1;
};

} // namespace tarnwell
