/*
 * Builds a JUCE accessibility handler from an AccessibleDescription through makeDescribedHandler.
 * The role and actions go to the base class, and a valueText callback becomes a read-only text
 * value. The checked and expanded callbacks, when set, are asked afresh each time the state is
 * read. Help comes from the component's tooltip when the component is a tooltip client.
 */
#include "gui/access/DescribedHandler.h"

namespace tarnwell
{
namespace
{
class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> textToRead) : text (std::move (textToRead)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    // Writes are dropped: the value shown is whatever the callback returns.
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

class DescribedHandler : public juce::AccessibilityHandler
{
public:
    DescribedHandler (juce::Component& described, AccessibleDescription description)
        : juce::AccessibilityHandler (described, description.role, description.actions, interfacesFor (description)),
          owner (described),
          checked (std::move (description.checked)),
          expanded (std::move (description.expanded))
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();
        if (checked)
        {
            state = state.withCheckable();
            if (checked())
                state = state.withChecked();
        }
        if (expanded)
            state = expanded() ? state.withExpandable().withExpanded() : state.withExpandable().withCollapsed();
        return state;
    }

    juce::String getHelp() const override
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*> (&owner))
            return client->getTooltip();
        return juce::AccessibilityHandler::getHelp();
    }

private:
    static Interfaces interfacesFor (const AccessibleDescription& description)
    {
        if (description.valueText)
            return { std::make_unique<ReadOnlyText> (description.valueText) };
        return {};
    }

    juce::Component& owner;
    std::function<bool()> checked, expanded;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> makeDescribedHandler (juce::Component& component,
                                                                   AccessibleDescription description)
{
    return std::make_unique<DescribedHandler> (component, std::move (description));
}

} // namespace tarnwell
