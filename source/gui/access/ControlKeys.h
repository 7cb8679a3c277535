#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** The keys of the panel's buttons, switches and boxes, run through the same actions a
    screen reader uses: Space and Return press (a switch toggles, a box or chip opens its
    list), Alt+Down opens a list. Listened for before the control's own keys, so a JUCE
    button acts on Space as well as Return. A key the control has no action for, or a
    disabled control, leaves the key to the control, the panel and the host. */
class ControlKeys : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
};

} // namespace tarnwell
