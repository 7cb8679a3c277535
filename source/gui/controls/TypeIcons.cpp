/*
 * Line drawings for the algorithm selector's rows. drawTypeIcon insets the area by a pixel and
 * picks a drawer by index: a room in perspective with a bouncing ray, a plate hung on four zigzag
 * springs, or a coil between two end posts. Each drawer derives fainter tones from the colour it
 * is given through withAlphaFactor. drawZigzag is public and also draws the plate's springs.
 */
#include "gui/controls/TypeIcons.h"

#include "gui/look/Palette.h"

#include <cmath>

namespace tarnwell
{
namespace
{
juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::Colour withAlphaFactor (juce::Colour colour, float factor)
{
    // The colour's own alpha is scaled: 200 with factor 0.6 becomes 120.
    return withAlphaByte (colour, juce::roundToInt (static_cast<float> (colour.getAlpha()) * factor));
}

void drawRoomIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    // The back wall is 0.46 by 0.5 of the area, set 0.31 in from the left and 0.23 down, so the
    // perspective leans right.
    const auto back = juce::Rectangle<float> (r.getX() + 0.31f * r.getWidth(), r.getY() + 0.23f * r.getHeight(),
                                              0.46f * r.getWidth(), 0.5f * r.getHeight());
    juce::Path walls;
    walls.addRectangle (r);
    walls.addRectangle (back);
    // Four edges join matching corners of the outer and back rectangles to form the room's floor,
    // ceiling and side walls.
    const std::pair<juce::Point<float>, juce::Point<float>> edges[] {
        { r.getTopLeft(), back.getTopLeft() },
        { r.getTopRight(), back.getTopRight() },
        { r.getBottomLeft(), back.getBottomLeft() },
        { r.getBottomRight(), back.getBottomRight() },
    };
    for (const auto& [outer, inner] : edges)
    {
        walls.startNewSubPath (outer);
        walls.lineTo (inner);
    }
    g.setColour (colour);
    g.strokePath (walls, roundStroke (1.5f));

    // A sound ray bouncing off the back wall's top and right edges towards the listener.
    const juce::Point<float> start (r.getX() + 0.12f * r.getWidth(), r.getY() + 0.82f * r.getHeight());
    juce::Path ray;
    ray.startNewSubPath (start);
    ray.lineTo (back.getX() + 0.35f * back.getWidth(), back.getY());
    ray.lineTo (back.getRight(), back.getY() + 0.7f * back.getHeight());
    ray.lineTo (r.getX() + 0.9f * r.getWidth(), r.getY() + 0.9f * r.getHeight());
    g.setColour (withAlphaFactor (colour, 0.6f));
    g.strokePath (ray, juce::PathStrokeType (1.0f));

    g.setColour (colour);
    g.fillEllipse (start.x - 2.0f, start.y - 2.0f, 4.0f, 4.0f);
}

void drawPlateIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (withAlphaFactor (colour, 0.55f));
    g.drawRoundedRectangle (r, 2.0f, 1.1f);

    const auto plate = juce::Rectangle<float> (r.getX() + 0.2f * r.getWidth(), r.getY() + 0.22f * r.getHeight(),
                                               0.6f * r.getWidth(), 0.56f * r.getHeight());
    g.setColour (colour);
    g.fillRect (plate);

    // The wave lines use the background colour at alpha 153, so they read as grooves in the filled
    // plate.
    g.setColour (withAlphaByte (Palette::background, 153));
    for (int k = 1; k <= 3; ++k)
    {
        // For k from 1 to 3, the baselines sit at a quarter, a half and three quarters of the
        // plate's height.
        const float baseline = plate.getY() + static_cast<float> (k) * plate.getHeight() * 0.25f;
        juce::Path wave;
        for (float x = plate.getX() + 2.0f; x <= plate.getRight() - 2.0f; x += 1.0f)
        {
            // The wave is sampled every pixel from 2 pixels inside each side, with an amplitude of
            // 1.3. Adding k to the phase keeps the three lines out of step.
            const juce::Point<float> p (x, baseline + 1.3f * std::sin ((x - plate.getX()) * 0.45f + static_cast<float> (k)));
            // If the plate is narrower than 4 pixels, the loop never runs and an empty path is
            // stroked.
            if (wave.isEmpty())
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }
        g.strokePath (wave, juce::PathStrokeType (0.9f));
    }

    g.setColour (colour);
    drawZigzag (g, r.getTopLeft().translated (2.0f, 2.0f), plate.getTopLeft());
    drawZigzag (g, r.getTopRight().translated (-2.0f, 2.0f), plate.getTopRight());
    drawZigzag (g, r.getBottomLeft().translated (2.0f, -2.0f), plate.getBottomLeft());
    drawZigzag (g, r.getBottomRight().translated (-2.0f, -2.0f), plate.getBottomRight());
}

void drawSpringIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    const float x1 = r.getX(), w1 = r.getWidth(), h1 = r.getHeight();
    const float mid = r.getY() + h1 / 2.0f;

    g.setColour (colour);
    // The two end posts are 4 pixels wide and 0.64 of the height, flush with the left and right
    // edges.
    g.fillRoundedRectangle (x1, mid - 0.32f * h1, 4.0f, 0.64f * h1, 1.5f);
    g.fillRoundedRectangle (x1 + w1 - 4.0f, mid - 0.32f * h1, 4.0f, 0.64f * h1, 1.5f);

    // Seven turns of a coil seen from the side: the half facing us is drawn over the half behind.
    constexpr int numPoints = 121;
    constexpr float turns = 7.0f;
    juce::Path front, back;
    bool previousInFront = false;
    for (int i = 0; i < numPoints; ++i)
    {
        const float fraction = static_cast<float> (i) / static_cast<float> (numPoints - 1);
        const float a = fraction * turns * juce::MathConstants<float>::twoPi;
        // x moves evenly from 5 pixels in on the left to 5 pixels in on the right, with cos adding
        // 2.2 pixels of sideways lean. y swings 0.26 of the height about the middle.
        const juce::Point<float> p (x1 + 5.0f + (w1 - 10.0f) * fraction + 2.2f * std::cos (a),
                                    mid + 0.26f * h1 * std::sin (a));
        // Each turn gets about 120 / 7 ≈ 17 samples. Each switch between front and back starts a
        // new subpath, so the two halves are never joined across.
        const bool inFront = std::cos (a) > 0.0f;
        auto& path = inFront ? front : back;
        if (i > 0 && inFront == previousInFront)
            path.lineTo (p);
        else
            path.startNewSubPath (p);
        previousInFront = inFront;
    }
    // The back half is stroked first and fainter, so the front half covers it where they cross.
    g.setColour (withAlphaFactor (colour, 0.45f));
    g.strokePath (back, juce::PathStrokeType (1.1f));
    g.setColour (colour);
    g.strokePath (front, roundStroke (1.5f));
}
} // namespace

void drawTypeIcon (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour)
{
    // jmax keeps the inset area from a negative size when the area is under 2 pixels.
    const juce::Rectangle<float> inner (area.getX() + 1.0f, area.getY() + 1.0f,
                                        juce::jmax (area.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (area.getHeight() - 2.0f, 0.0f));
    switch (index)
    {
        case 0: drawRoomIcon (g, inner, colour); break;
        case 1: drawPlateIcon (g, inner, colour); break;
        case 2: drawSpringIcon (g, inner, colour); break;
        // Indexes outside 0..2 draw nothing.
        default: break;
    }
}

void drawZigzag (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b)
{
    // Each interior point is pushed 1.26 pixels off the line.
    constexpr float offset = 0.7f * 1.8f;
    juce::Path zigzag;
    zigzag.startNewSubPath (a);
    // The five points sit at sixths of the way from a to b. They move alternately left-down and
    // right-up along the same diagonal, whatever the direction from a to b.
    for (int k = 1; k <= 5; ++k)
    {
        const float d = (k % 2 == 1) ? -offset : offset;
        const auto along = a + (b - a) * (static_cast<float> (k) / 6.0f);
        zigzag.lineTo (along.x + d, along.y - d);
    }
    zigzag.lineTo (b);
    g.strokePath (zigzag, juce::PathStrokeType (1.0f));
}

} // namespace tarnwell
