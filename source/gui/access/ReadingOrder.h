#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tarnwell
{

/** The panel's controls and displays in the order a reader takes them in: header, then the
    panels ALGORITHM, SPACE, TAIL, SMART, TAIL EQ and OUTPUT, each top to bottom and left to
    right. Tab walks its controls; a screen reader finds controls and displays alike. */
class ReadingOrder
{
public:
    struct Entry
    {
        juce::Component* component;
        juce::String title;   // what a screen reader calls it; empty keeps the component's own
        bool tabStop;         // false for a display: read, but not a stop of Tab
    };

    explicit ReadingOrder (std::vector<Entry> entriesInOrder) : entries (std::move (entriesInOrder)) {}

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** Tab and Shift+Tab: the stops in order, skipping hidden and disabled ones. A stop that
        takes no focus itself (a selector) is reached through the child of it that does. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardTraverser() const;

    /** The children a screen reader lists for the panel: every entry that is showing. */
    std::unique_ptr<juce::ComponentTraverser> createAccessibilityTraverser() const;

    /** Where the keyboard focus goes for a stop: itself, or its first descendant that takes it. */
    static juce::Component* keyboardTarget (juce::Component& stop);

private:
    std::vector<Entry> entries;
};

} // namespace tarnwell
