#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarnwell
{

/** What a screen reader is told of one of the panel's own drawn components. The title is the
    component's title (setTitle) and the help its tooltip, as for JUCE's own widgets. */
struct AccessibleDescription
{
    juce::AccessibilityRole role = juce::AccessibilityRole::unspecified;
    std::function<juce::String()> valueText;   // read-only value; none when empty
    juce::AccessibilityActions actions;
    std::function<bool()> checked;              // when set, the element is checkable
    std::function<bool()> expanded;             // when set, the element opens a list
};

std::unique_ptr<juce::AccessibilityHandler> makeDescribedHandler (juce::Component& component,
                                                                   AccessibleDescription description);

} // namespace tarnwell
