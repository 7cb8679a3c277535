#include "gui/access/ReadingOrder.h"

#include <algorithm>

namespace tarnwell
{
namespace
{
bool takesKeyboardFocus (const juce::Component& c)
{
    return c.getWantsKeyboardFocus() && c.isShowing() && c.isEnabled();
}

/** Walks a fixed list. A component inside an entry counts as at that entry, so a focused
    knob's text entry or a selector's row moves on to the entry after it. */
class ListTraverser : public juce::ComponentTraverser
{
public:
    explicit ListTraverser (std::vector<juce::Component*> entriesInOrder, bool keyboardOnly)
        : entries (std::move (entriesInOrder)), keyboard (keyboardOnly)
    {
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        const auto all = getAllComponents (parent);
        return all.empty() ? nullptr : all.front();
    }

    juce::Component* getNextComponent (juce::Component* current) override { return neighbour (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return neighbour (current, -1); }

    /** The targets inside parent (all of them for the panel): a selector clicked on gives the
        focus to its own row, never to the first control of the panel. */
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        std::vector<juce::Component*> result;
        for (auto* entry : entries)
            if (auto* target = targetOf (*entry); target != nullptr && (parent == nullptr || parent->isParentOf (target)))
                result.push_back (target);
        return result;
    }

private:
    juce::Component* targetOf (juce::Component& entry) const
    {
        if (! keyboard)
            return entry.isShowing() ? &entry : nullptr;
        return ReadingOrder::keyboardTarget (entry);
    }

    /** The next (or previous) target after the entry holding current; from outside the list
        (the panel itself has the focus) the first or the last. Past the end, JUCE wraps. */
    juce::Component* neighbour (juce::Component* current, int direction)
    {
        const auto holds = [current] (juce::Component* entry) { return entry == current || entry->isParentOf (current); };
        const auto found = std::find_if (entries.begin(), entries.end(), holds);
        const int count = static_cast<int> (entries.size());
        int index = found == entries.end() ? (direction > 0 ? -1 : count) : static_cast<int> (found - entries.begin());
        for (index += direction; index >= 0 && index < count; index += direction)
            if (auto* target = targetOf (*entries[static_cast<size_t> (index)]))
                return target;
        return nullptr;
    }

    std::vector<juce::Component*> entries;
    bool keyboard;
};

std::vector<juce::Component*> componentsOf (const std::vector<ReadingOrder::Entry>& entries, bool tabStopsOnly)
{
    std::vector<juce::Component*> result;
    for (const auto& entry : entries)
        if (entry.tabStop || ! tabStopsOnly)
            result.push_back (entry.component);
    return result;
}
} // namespace

juce::Component* ReadingOrder::keyboardTarget (juce::Component& stop)
{
    if (takesKeyboardFocus (stop))
        return &stop;
    if (! stop.isShowing() || ! stop.isEnabled())
        return nullptr;
    for (auto* child : stop.getChildren())
        if (auto* target = keyboardTarget (*child))
            return target;
    return nullptr;
}

std::unique_ptr<juce::ComponentTraverser> ReadingOrder::createKeyboardTraverser() const
{
    return std::make_unique<ListTraverser> (componentsOf (entries, true), true);
}

std::unique_ptr<juce::ComponentTraverser> ReadingOrder::createAccessibilityTraverser() const
{
    return std::make_unique<ListTraverser> (componentsOf (entries, false), false);
}

} // namespace tarnwell
