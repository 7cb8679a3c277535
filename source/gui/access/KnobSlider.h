#pragma once

#include "gui/access/KnobSteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** A knob's rotary slider that the keyboard can turn. Focused, the arrow keys move it by a
    small step and Page Up / Page Down by a large one, in its parameter's units; Home and End
    go to the ends; a digit, sign or decimal point opens the value box with that character
    typed. Every move is one gesture for the host. Keys with Ctrl, Alt or Cmd, and any other
    key, are left for the panel and the host.

    A screen reader meets a slider named by its title, whose value is the value box's text and
    whose help is the tooltip; it can set the value (as a number or as text the box would take)
    and steps it by the keys' small step. */
class KnobSlider : public juce::Slider
{
public:
    KnobSlider();

    void setKeyboardSteps (KnobSteps newSteps) noexcept { steps = newSteps; }
    const KnobSteps& getKeyboardSteps() const noexcept { return steps; }

    bool keyPressed (const juce::KeyPress& key) override;

    /** Opens the value box for typing, holding firstCharacter; false when it cannot open. */
    bool openTextEntry (juce::juce_wchar firstCharacter);

    void childrenChanged() override;

private:
    class Accessibility;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void moveTo (double newValue);

    KnobSteps steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};

} // namespace tarnwell
