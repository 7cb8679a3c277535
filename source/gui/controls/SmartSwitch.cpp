/*
 * Paints the large SMART toggle and drives its lamp. activityForCut maps a clash cut in decibels
 * to 0..1, and setActivity stores it and repaints only the lamp's square. paintButton draws the
 * backdrop, shadow, gradient body, outline, lamp, title, subtitle and ON/OFF badge. The layout is
 * in fixed pixels from the left, with the text and badge sharing what width is left.
 */
#include "gui/controls/SmartSwitch.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <cmath>

namespace tarnwell
{
namespace
{
constexpr float corner = 9.0f;
constexpr float ledX = 23.0f;
constexpr float ledRadius = 6.0f;
} // namespace

SmartSwitch::SmartSwitch()
{
    setOpaque (true);
}
SmartSwitch::~SmartSwitch() = default;

float SmartSwitch::activityForCut (float clashCutDb) noexcept
{
    // The cut is negative dB: -3 gives 0.5, -6 or deeper gives 1, and zero or positive gives 0.
    return juce::jlimit (0.0f, 1.0f, -clashCutDb / 6.0f);
}

void SmartSwitch::setActivity (float newActivity)
{
    // Steps of 0.02 or less are dropped, so a jittering meter does not repaint every tick; the
    // stored value may lag by that much.
    if (std::abs (newActivity - activity) <= 0.02f)
        return;
    activity = newActivity;
    // Only the lamp and its glow (3.2 radii around it) change.
    repaint (juce::Rectangle<float> (0.0f, 0.0f, 46.0f, 46.0f)
                 .withCentre ({ ledX, juce::jmax (static_cast<float> (getHeight()) - 2.0f, 0.0f) / 2.0f + 1.0f })
                 .getSmallestIntegerContainer());
}

float SmartSwitch::ledLevel() const noexcept
{
    // Activity 0.5 gives 0.9 when on; when off the lamp is dark whatever the activity.
    return getToggleState() ? 0.8f + 0.2f * activity : 0.0f;
}

void SmartSwitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The body is inset one pixel on each side; jmax keeps a tiny button from going negative.
    const float w1 = juce::jmax (static_cast<float> (getWidth()) - 2.0f, 0.0f);
    const float h1 = juce::jmax (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    const bool on = getToggleState();
    const juce::Rectangle<float> body (1.0f, 1.0f, w1, h1);
    backdrop.draw (g, *this, [] (juce::Graphics&) {});

    g.setColour (withAlphaByte (juce::Colours::black, 128));
    // The shadow is the body shifted 2 pixels down in half-transparent black, then covered by the
    // body itself.
    g.fillRoundedRectangle (body.translated (0.0f, 2.0f), corner);

    g.setGradientFill (on ? juce::ColourGradient::vertical (Palette::accentDeep.brighter (0.2f), 1.0f,
                                                            Palette::accentDeep.darker (0.45f), h1 + 1.0f)
                          : juce::ColourGradient::vertical (Palette::panel.brighter (0.08f), 1.0f,
                                                            Palette::background, h1 + 1.0f));
    g.fillRoundedRectangle (body, corner);
    if (down)
    {
        g.setColour (withAlphaByte (juce::Colours::black, 46));
        g.fillRoundedRectangle (body, corner);
    }

    // The sheen runs from x 10 to 9 pixels short of the right edge; the test keeps its width
    // positive.
    if (w1 + 1.0f - corner > 10.0f)
    {
        g.setColour (withAlphaByte (juce::Colours::white, on ? 71 : 20));
        g.fillRect (10.0f, 2.0f, w1 + 1.0f - 19.0f, 1.0f);
    }

    if (on)
    {
        g.setColour (Palette::accent.brighter (0.3f));
        g.drawRoundedRectangle (body, corner, 1.6f);
    }
    else
    {
        g.setColour (withAlphaByte (Palette::inkDim, highlighted ? 178 : 102));
        g.drawRoundedRectangle (body, corner, 1.1f);
    }

    drawLed (g, { ledX, h1 / 2.0f + 1.0f }, ledRadius, Palette::cyan, ledLevel());

    // Text on the left, the ON/OFF badge in a slot of up to 40 pixels on the right.
    const float column = juce::jmax (juce::jmax (w1 + 1.0f - 41.0f, 0.0f) - 8.0f, 0.0f);
    const float badgeSlot = juce::jmin (column, 40.0f);
    const float badgeX = column + 45.0f - badgeSlot;
    const float textWidth = column - badgeSlot;

    g.setFont (boldFont (22.0f));
    g.setColour (on ? juce::Colours::white : withAlphaByte (Palette::ink, 178));
    g.drawText (getButtonText(), juce::Rectangle<float> (45.0f, 1.0f, textWidth, 0.68f * h1),
                juce::Justification::bottomLeft, true);

    const float subtitleTop = 0.64f * h1 + 1.0f;
    g.setFont (stencilFont (8.5f));
    g.setColour (on ? withAlphaByte (juce::Colours::white, 191) : Palette::inkDim);
    g.drawText ("HARMONIC CLEAN-UP",
                juce::Rectangle<float> (45.0f, subtitleTop, textWidth, juce::jmax (h1 + 1.0f - subtitleTop, 0.0f)),
                juce::Justification::topLeft, true);

    // The badge is centred in its slot and overhangs to the left when the slot is narrower than
    // 36.
    const juce::Rectangle<float> badge (badgeX + (badgeSlot - 36.0f) / 2.0f, (h1 - 18.0f) / 2.0f + 1.0f, 36.0f, 18.0f);
    g.setColour (on ? withAlphaByte (juce::Colours::white, 235) : Palette::background);
    g.fillRoundedRectangle (badge, corner);
    g.setFont (boldFont (11.0f));
    g.setColour (on ? Palette::accentDeep.darker (0.3f) : Palette::inkDim);
    g.drawText (on ? "ON" : "OFF", badge, juce::Justification::centred, false);
}

} // namespace tarnwell
