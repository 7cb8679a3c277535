#include "gui/access/KnobSlider.h"

namespace tarnwell
{
namespace
{
bool startsAValue (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isDigit (c) || c == '.' || c == ',' || c == '-' || c == '+';
}
} // namespace

KnobSlider::KnobSlider()
{
    // JUCE's slider takes no focus of its own; a knob must, to be reached by Tab.
    setWantsKeyboardFocus (true);
}

bool KnobSlider::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (! isEnabled() || modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    if (! modifiers.isShiftDown())
    {
        const int code = key.getKeyCode();
        const bool small = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey
                           || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
        const bool large = code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey;
        if (small || large)
        {
            const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::pageUpKey;
            moveTo (steps.stepped (getValue(), up ? 1 : -1, large, getMinimum(), getMaximum()));
            return true;
        }
        if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        {
            moveTo (code == juce::KeyPress::homeKey ? getMinimum() : getMaximum());
            return true;
        }
    }

    // Shift is allowed here: "+" needs it on many keyboards.
    const auto typed = key.getTextCharacter();
    return startsAValue (typed) && openTextEntry (typed);
}

bool KnobSlider::openTextEntry (juce::juce_wchar firstCharacter)
{
    if (! isTextBoxEditable())
        return false;
    showTextBox();
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            if (auto* editor = box->getCurrentTextEditor())
            {
                // The box opens with its text selected: typing replaces it, as the next keys will.
                editor->insertTextAtCaret (juce::String::charToString (firstCharacter));
                return true;
            }
    return false;
}

void KnobSlider::childrenChanged()
{
    juce::Slider::childrenChanged();
    // The value box's text entry gives the focus away as it closes (Return, Escape), which
    // would leave Tab and the arrows with nowhere to go: the knob takes it back, unless the
    // entry closed because the focus went elsewhere.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->onEditorHide = [self = juce::Component::SafePointer<KnobSlider> (this)]
            {
                juce::MessageManager::callAsync ([self] {
                    if (self != nullptr && self->isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr)
                        self->grabKeyboardFocus();
                });
            };
}

/** JUCE's slider handler, but with the keys' step: JUCE's own offers the parameter's snapping
    interval (a hundredth of a second, a tenth of a millisecond, one hertz) as the step a
    screen reader's "increase" takes, which barely moves a knob. */
class KnobSlider::Accessibility : public juce::AccessibilityHandler
{
public:
    explicit Accessibility (KnobSlider& sliderToWrap)
        : juce::AccessibilityHandler (sliderToWrap, juce::AccessibilityRole::slider, {},
                                      Interfaces { std::make_unique<Value> (sliderToWrap) }),
          slider (sliderToWrap)
    {
    }

    juce::String getHelp() const override { return slider.getTooltip(); }

private:
    class Value : public juce::AccessibilityValueInterface
    {
    public:
        explicit Value (KnobSlider& sliderToWrap) : knob (sliderToWrap) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.getValue(); }
        void setValue (double newValue) override { knob.moveTo (newValue); }
        juce::String getCurrentValueAsString() const override { return knob.getTextFromValue (knob.getValue()); }
        void setValueAsString (const juce::String& text) override { knob.moveTo (knob.getValueFromText (text)); }

        AccessibleValueRange getRange() const override
        {
            return { { knob.getMinimum(), knob.getMaximum() }, knob.steps.smallChangeAt (knob.getValue()) };
        }

    private:
        KnobSlider& knob;
    };

    KnobSlider& slider;
};

std::unique_ptr<juce::AccessibilityHandler> KnobSlider::createAccessibilityHandler()
{
    return std::make_unique<Accessibility> (*this);
}

void KnobSlider::moveTo (double newValue)
{
    newValue = juce::jlimit (getMinimum(), getMaximum(), newValue);
    if (newValue == getValue())
        return;
    // The host sees one gesture per key, as for a click.
    ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}

} // namespace tarnwell
