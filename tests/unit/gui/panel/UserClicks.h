#pragma once

// Mouse clicks, drags and key presses as a user makes them: the editor window goes on the
// desktop and the events enter through its peer, so JUCE finds the component under the pointer,
// hands out the keyboard focus and routes the keys as it does on screen.

#include "unit/gui/GuiTestSupport.h"

namespace guitest
{

class UserInput
{
public:
    explicit UserInput (juce::Component& windowToUse) : window (windowToUse)
    {
        window.setVisible (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    ~UserInput() { window.removeFromDesktop(); }

    /** A left click at a point of `component`, in its own coordinates. */
    void click (juce::Component& component, juce::Point<int> where)
    {
        const auto at = inPeer (component, where);
        send (at, {});
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, {});
        // Far apart in time, so that the next click is never taken for a double click.
        time += 1000;
    }

    void clickCentre (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    /** Presses at `from`, moves in steps by `offset` and lets go: one drag. */
    void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> offset, int steps = 8)
    {
        send (inPeer (component, from), {});
        send (inPeer (component, from), juce::ModifierKeys::leftButtonModifier);
        for (int i = 1; i <= steps; ++i)
            send (inPeer (component, from + offset * i / steps), juce::ModifierKeys::leftButtonModifier);
        send (inPeer (component, from + offset), {});
        time += 1000;
    }

    /** A key with modifiers, as the window's peer receives it: it goes to the focused component. */
    bool press (const juce::KeyPress& key) { return window.getPeer()->handleKeyPress (key); }

private:
    juce::Point<float> inPeer (juce::Component& component, juce::Point<int> where) const
    {
        return window.getLocalPoint (&component, where.toFloat());
    }

    void send (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        time += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace guitest
