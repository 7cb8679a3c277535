#include "gui/access/FocusMark.h"

#include "gui/look/Palette.h"

namespace tarnwell
{
namespace
{
constexpr float ringGap = 3.0f;      // between the control and the ring
constexpr float ringCorner = 6.0f;
constexpr float glowWidth = 4.0f;
constexpr float lineWidth = 1.6f;
} // namespace

FocusMark::FocusMark (juce::Component& panelToMark) : panel (panelToMark)
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    panel.addChildComponent (this);
    // Clicks anywhere in the panel, on any control, come here too.
    panel.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusMark::~FocusMark()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    panel.removeMouseListener (this);
}

void FocusMark::keyboardNavigationUsed() { setShowing (true); }

void FocusMark::mouseDown (const juce::MouseEvent&) { setShowing (false); }

void FocusMark::setShowing (bool shouldShow)
{
    showing = shouldShow;
    place();
}

void FocusMark::follow (juce::Component* focused)
{
    markedArea = areaFor (focused);
    place();
}

void FocusMark::place()
{
    const bool visible = showing && ! markedArea.isEmpty();
    if (visible)
    {
        setBounds (ringAround (markedArea).expanded (glowWidth).getSmallestIntegerContainer());
        toFront (false);
    }
    setVisible (visible);
}

juce::Rectangle<int> FocusMark::areaFor (juce::Component* focused) const
{
    if (focused == nullptr || focused == &panel || ! panel.isParentOf (focused))
        return {};
    // Up to the control that holds it: a knob's slider or text entry rings the whole knob,
    // while a row of a selector (a focus container) is ringed alone.
    auto* control = focused;
    for (auto* parent = control->getParentComponent(); parent != &panel && ! parent->isFocusContainer();
         parent = control->getParentComponent())
        control = parent;
    return panel.getLocalArea (control->getParentComponent(), control->getBounds());
}

juce::Rectangle<float> FocusMark::ringAround (juce::Rectangle<int> area)
{
    return area.toFloat().expanded (ringGap);
}

void FocusMark::paint (juce::Graphics& g)
{
    if (! showing || markedArea.isEmpty())
        return;
    const auto ring = ringAround (markedArea) - getPosition().toFloat();
    // A glow of the deep violet under a bright line, as the selected algorithm row is edged.
    g.setColour (Palette::accentDeep.withAlpha (0.45f));
    g.drawRoundedRectangle (ring, ringCorner, glowWidth);
    g.setColour (Palette::accentLight);
    g.drawRoundedRectangle (ring, ringCorner, lineWidth);
}

} // namespace tarnwell
