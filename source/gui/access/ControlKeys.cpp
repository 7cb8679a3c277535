/*
 * Maps plain Space or Return to the origin control's press action and Alt+Down to its showMenu
 * action. It returns true only when that action exists and runs, so every other key reaches the
 * control.
 */
#include "gui/access/ControlKeys.h"

namespace tarnwell
{

bool ControlKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // A missing or disabled control, or one with no accessibility handler, leaves the key
    // unclaimed.
    if (origin == nullptr || ! origin->isEnabled())
        return false;
    auto* handler = origin->getAccessibilityHandler();
    if (handler == nullptr)
        return false;

    const auto modifiers = key.getModifiers();
    const bool plain = ! modifiers.isAnyModifierKeyDown();
    const bool pressKey = plain && (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey));
    const bool openKey = key.isKeyCode (juce::KeyPress::downKey) && modifiers.isAltDown() && ! modifiers.isCommandDown()
                         && ! modifiers.isCtrlDown() && ! modifiers.isShiftDown();

    const auto& actions = handler->getActions();
    if (openKey)
        return actions.invoke (juce::AccessibilityActionType::showMenu);
    if (pressKey)
        return actions.invoke (juce::AccessibilityActionType::press);
    return false;
}

} // namespace tarnwell
