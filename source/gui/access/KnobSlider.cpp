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

void KnobSlider::moveTo (double newValue)
{
    if (newValue == getValue())
        return;
    // The host sees one gesture per key, as for a click.
    ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}

} // namespace tarnwell
