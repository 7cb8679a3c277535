#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** The small padlock beside the DRY / WET caption: closed and lit while the mix is locked, open
    and dim while it is not. A click toggles it; the owner keeps the lock in the state. */
class MixLockButton : public juce::Button
{
public:
    MixLockButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

} // namespace tarnwell
