#pragma once

#include "gui/access/ChangeAnnouncer.h"
#include "gui/access/ControlKeys.h"
#include "gui/access/FocusMark.h"
#include "gui/access/ReadingOrder.h"

namespace tarnwell
{

/** Everything that makes the panel usable by keyboard and screen reader, set up over its
    finished controls: their titles, the reading order that Tab and a screen reader follow,
    the keys of buttons and boxes, the focus mark and the spoken news of preset and sound.
    The panel owns it after all of its controls, so it lets go of them first. */
class PanelAccessibility : private juce::KeyListener
{
public:
    PanelAccessibility (juce::Component& panel, ReadingOrder order);
    ~PanelAccessibility() override;

    const ReadingOrder& getReadingOrder() const noexcept { return readingOrder; }
    FocusMark& getFocusMark() noexcept { return focusMark; }
    ChangeAnnouncer& getAnnouncer() noexcept { return announcer; }

    /** For the panel's overrides of the same names. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() const { return readingOrder.createKeyboardTraverser(); }
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() const { return readingOrder.createAccessibilityTraverser(); }
    static std::unique_ptr<juce::AccessibilityHandler> createPanelHandler (juce::Component& panel);

private:
    // Tab reaches the panel on its way to moving the focus: from then on the focus is shown.
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    juce::Component& panel;
    ReadingOrder readingOrder;
    ControlKeys controlKeys;
    FocusMark focusMark;
    ChangeAnnouncer announcer;
};

} // namespace tarnwell
