/*
 * Sets up the panel for keyboard and screen reader from a reading order. It titles the panel and
 * its entries and makes the panel a keyboard focus container. It listens for Tab on the panel and
 * adds the shared control keys to plain tab-stop controls. The destructor removes the control keys
 * from every entry and then its own listener from the panel.
 */
#include "gui/access/PanelAccessibility.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/KnobSlider.h"

namespace tarnwell
{

PanelAccessibility::PanelAccessibility (juce::Component& panelToServe, ReadingOrder order)
    : panel (panelToServe), readingOrder (std::move (order)), focusMark (panelToServe)
{
    panel.setTitle ("TARNWELL");
    // The panel's own traversers (through its overrides) decide the order inside it.
    panel.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    panel.addKeyListener (this);
    for (const auto& entry : readingOrder.getEntries())
    {
        if (entry.title.isNotEmpty())
            entry.component->setTitle (entry.title);
        // Knobs and selectors have keys of their own; the rest act through their actions.
        if (entry.tabStop && dynamic_cast<KnobSlider*> (entry.component) == nullptr && ! entry.component->isFocusContainer())
            entry.component->addKeyListener (&controlKeys);
    }
}

PanelAccessibility::~PanelAccessibility()
{
    for (const auto& entry : readingOrder.getEntries())
        entry.component->removeKeyListener (&controlKeys);
    panel.removeKeyListener (this);
}

bool PanelAccessibility::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false lets Tab still move the focus as usual; this only turns the focus mark on.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        focusMark.keyboardNavigationUsed();
    return false;
}

std::unique_ptr<juce::AccessibilityHandler> PanelAccessibility::createPanelHandler (juce::Component& panel)
{
    // A group with no value, actions, checkable state or expansion.
    return makeDescribedHandler (panel, { juce::AccessibilityRole::group, {}, {}, {}, {} });
}

} // namespace tarnwell
