#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** The small padlock beside the DRY / WET caption: closed and lit while the mix is locked, open
    and dim while it is not. A click toggles it; the owner keeps the lock in the state. A toggle
    button, so that a screen reader calls it a switch and says whether it is on. */
class MixLockButton : public juce::ToggleButton
{
public:
    MixLockButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

} // namespace tarnwell
