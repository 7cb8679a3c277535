#pragma once

// A live editor window on the desktop, as a user meets it, for the keyboard and screen reader
// tests: keys go in through the window's peer, and the accessibility handlers are JUCE's own,
// which a system screen reader reaches through the platform's bridge.

#include "unit/gui/EditorTestSupport.h"
#include "unit/gui/panel/UserClicks.h"

#include <vector>

namespace guitest
{

class LiveEditor : public GuiTest
{
protected:
    void SetUp() override
    {
        if (! prepareDesktopWindows())
            GTEST_SKIP() << "no display: run under xvfb-run";
        window = openEditor (processor);
        input = std::make_unique<UserInput> (*window);
        // The window system hands the new window its focus a moment later: not in mid-test.
        settle();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        input.reset();
        window.reset();
    }

    TarnwellAudioProcessorEditor& panel() { return panelOf (*window); }
    float valueOf (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }

    /** Lets JUCE deliver what it posted: a button's click, the focus listeners. */
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar character = 0)
    {
        return input->press (juce::KeyPress (keyCode, modifiers, character));
    }

    bool typeCharacter (juce::juce_wchar character) { return press (static_cast<int> (character), {}, character); }

    static juce::String titleOf (juce::Component* component)
    {
        if (component == nullptr)
            return "(nothing)";
        if (auto* handler = component->getAccessibilityHandler())
            return handler->getTitle();
        return "(no handler)";
    }

    juce::String focusedTitle() { return titleOf (juce::Component::getCurrentlyFocusedComponent()); }

    /** Tab until the control of that title has the focus; fails after a full round. */
    void tabTo (const juce::String& title)
    {
        // The window starts with nothing focused; a click on the panel gives it the focus.
        if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
            panel().grabKeyboardFocus();
        for (int i = 0; i < 60; ++i)
        {
            if (focusedTitle() == title)
                return;
            press (juce::KeyPress::tabKey);
        }
        FAIL() << "Tab never reached " << title;
    }

    /** Every handler under the window, depth first, as a screen reader walks the tree. */
    std::vector<juce::AccessibilityHandler*> handlerTree()
    {
        std::vector<juce::AccessibilityHandler*> all;
        std::function<void (juce::AccessibilityHandler&)> walk = [&] (juce::AccessibilityHandler& handler) {
            for (auto* child : handler.getChildren())
            {
                all.push_back (child);
                walk (*child);
            }
        };
        walk (*window->getAccessibilityHandler());
        return all;
    }

    juce::AccessibilityHandler& handlerTitled (const juce::String& title)
    {
        for (auto* handler : handlerTree())
            if (handler->getTitle() == title)
                return *handler;
        throw std::runtime_error ("no handler titled " + title.toStdString());
    }

    TarnwellAudioProcessor processor;
    std::unique_ptr<tarnwell::ZoomableEditor> window;
    std::unique_ptr<UserInput> input;
};

} // namespace guitest
