/*
 * Paints the mix lock as a padlock drawn from the toggle state alone: a filled body, a stroked
 * shackle above it and a round keyhole in the background colour. The pressed flag is ignored, and
 * hover only brightens the colour.
 */
#include "gui/controls/MixLockButton.h"

#include "gui/look/Palette.h"

namespace tarnwell
{

MixLockButton::MixLockButton() : juce::ToggleButton ("Mix lock") {}

void MixLockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool locked = getToggleState();
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    const float w = area.getWidth(), h = area.getHeight();

    // The body in the lower half; the shackle above it, swung open to the right when unlocked.
    const juce::Rectangle<float> body (area.getX() + 0.12f * w, area.getY() + 0.45f * h, 0.76f * w, 0.55f * h);
    const float shackleWidth = 0.5f * w;
    // Unlocked, the shackle moves right by 0.3 of the width and rises 0.05 of the height. Its left
    // leg starts 0.12 of the height above the body, so it looks lifted out.
    const float shackleX = body.getCentreX() - shackleWidth / 2.0f + (locked ? 0.0f : 0.3f * w);
    const float shackleTop = area.getY() + (locked ? 0.05f : 0.0f) * h;

    juce::Path shackle;
    shackle.startNewSubPath (shackleX, body.getY() + (locked ? 0.0f : -0.12f * h));
    shackle.lineTo (shackleX, shackleTop + shackleWidth / 2.0f);
    // The arc runs from the left over the top to the right, joining the left leg, so the leg and
    // the curve stroke as one line.
    shackle.addArc (shackleX, shackleTop, shackleWidth, shackleWidth, -juce::MathConstants<float>::halfPi,
                    juce::MathConstants<float>::halfPi);
    shackle.startNewSubPath (shackleX + shackleWidth, shackleTop + shackleWidth / 2.0f);
    shackle.lineTo (shackleX + shackleWidth, body.getY());

    auto colour = locked ? Palette::accent.brighter (0.25f) : Palette::inkDim;
    if (highlighted)
        colour = colour.brighter (0.3f);
    g.setColour (colour);
    g.strokePath (shackle, juce::PathStrokeType (std::max (1.2f, 0.12f * w)));
    g.fillRoundedRectangle (body, 1.5f);

    // A keyhole in the body's face.
    g.setColour (Palette::background);
    // The keyhole's diameter is 0.16 of the width, centred on the body.
    g.fillEllipse (juce::Rectangle<float> (0.16f * w, 0.16f * w).withCentre (body.getCentre()));
}

} // namespace tarnwell
