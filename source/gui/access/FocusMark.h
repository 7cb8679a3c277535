#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** The visible mark of the keyboard focus: a violet ring with a soft glow around the focused
    control, drawn by a transparent child of the panel laid over the control, on top of the
    others and taking no clicks. It lives in the panel's pixels, so the zoom scales it with
    everything else; while no ring shows it is hidden.

    As in a web browser, it shows once the keyboard moves the focus (Tab) and hides on a
    mouse click: clicking a knob focuses it for the arrow keys without ringing it. A knob is
    ringed whole (caption, knob and value box); a selector's row alone. */
class FocusMark : public juce::Component, private juce::FocusChangeListener
{
public:
    explicit FocusMark (juce::Component& panel);
    ~FocusMark() override;

    /** Tab was pressed in the panel: show the mark from now on. */
    void keyboardNavigationUsed();

    /** Rings the control that holds focused (or nothing, outside the panel). */
    void follow (juce::Component* focused);

    /** The control ringed now, in panel pixels; empty when none is. */
    juce::Rectangle<int> getMarkedArea() const noexcept { return showing ? markedArea : juce::Rectangle<int>(); }

    /** The ring's rectangle around a control's bounds. */
    static juce::Rectangle<float> ringAround (juce::Rectangle<int> area);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void globalFocusChanged (juce::Component* focused) override { follow (focused); }
    void setShowing (bool shouldShow);
    void place();
    juce::Rectangle<int> areaFor (juce::Component* focused) const;

    juce::Component& panel;
    juce::Rectangle<int> markedArea;
    bool showing = false;
};

} // namespace tarnwell
