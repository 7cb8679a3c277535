/*
 * Stateless routines for the panel's hardware look: plates, screws, headers, LEDs and display
 * glass. Each paints straight into the caller's Graphics using Palette colours, with alphas given
 * as 0..255 bytes through withAlphaByte. drawPlate and drawScreen clip to their rounded outline
 * inside a saved state, so the caller's clip is back in place once they return. Screws take a
 * seed, so repeated paints give identical slot angles.
 */
#include "gui/look/PanelDrawing.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"

#include <cmath>

namespace tarnwell
{
namespace
{
juce::Rectangle<float> circle (float cx, float cy, float radius)
{
    // Bounding box of a circle, as fillEllipse and drawEllipse expect.
    return { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius };
}
} // namespace

void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour base,
                float borderAlpha, float borderThickness)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    // The corner radius also shortens the edge highlight and shadow lines further down, so those
    // lines stop where the corners begin to curve.
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight(), c = cornerRadius;

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (area, c);
        // Clipping to the rounded outline lets the three plain rectangle fills that follow take
        // the plate's rounded corners.
        g.reduceClipRegion (outline);

        g.setColour (base);
        g.fillRect (area);
        // Sheen: white at alpha 13 along the top edge, fading to nothing halfway down.
        g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 13), x, y,
                                                 withAlphaByte (juce::Colours::white, 0), x, y + h / 2.0f, false));
        g.fillRect (area);

        // This is a radial gradient whose radius reaches the top-left corner, so the corners get
        // the full black at alpha 140. The stop at 0.6 keeps the inner 60% of that radius clear.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, area.getCentreX(), area.getCentreY(),
                                       withAlphaByte (juce::Colours::black, 140), x, y, true);
        vignette.addColour (0.6, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillRect (area);
    }

    // These lines are drawn after the saved state is restored, so they are not clipped. They span
    // only the straight run between the corner radii.
    g.setColour (withAlphaByte (juce::Colours::white, 41));
    g.drawLine (x + c, y + 1.0f, x + w - c, y + 1.0f, 1.2f);
    g.setColour (withAlphaByte (juce::Colours::black, 102));
    g.drawLine (x + c, y + h - 1.0f, x + w - c, y + h - 1.0f, 1.2f);

    // borderAlpha is 0..1 and is turned into a byte: 0.5 gives 128, anything at or below 0 gives
    // 0, and values above 1 are clamped to 255 by withAlphaByte.
    g.setColour (withAlphaByte (Palette::accent, borderAlpha <= 0.0f ? 0 : juce::roundToInt (borderAlpha * 255.0f)));
    // The border is inset 1 px. Its size is clamped at zero so plates under 2 px do not get a
    // negative rectangle.
    g.drawRoundedRectangle (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), c, borderThickness);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, int seed)
{
    const float cx = centre.x, cy = centre.y, r = radius;

    // The drop shadow has radius r+1 and is centred 1 px below the head, so it shows mostly under
    // the lower edge.
    g.setColour (withAlphaByte (juce::Colours::black, 153));
    g.fillEllipse (cx - r - 1.0f, cy - r, 2.0f * (r + 1.0f), 2.0f * (r + 1.0f));

    const auto head = circle (cx, cy, r);
    // A radial gradient lit from the upper left, from a light grey to a near-black grey.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a90a3), cx - 0.5f * r, cy - 0.5f * r,
                                             juce::Colour (0xff1d2029), cx + 0.7f * r, cy + 0.7f * r, true));
    g.fillEllipse (head);
    g.setColour (withAlphaByte (juce::Colours::black, 140));
    g.drawEllipse (head, 0.8f);

    // The fixed multiplier and offset make each seed start its own generator stream. The angle is
    // taken from [0, pi) because a slot turned by a half turn looks the same.
    juce::Random random (static_cast<juce::int64> (seed) * 7919 + 13);
    const float angle = random.nextFloat() * juce::MathConstants<float>::pi;
    const auto turn = juce::AffineTransform::rotation (angle, cx, cy);

    juce::Path slot;
    // The slot is 1.56r long and 0.32r tall, centred on the head. The thin strip just below it is
    // a highlight. Both use the same rotation, so they stay together.
    slot.addRectangle (cx - 0.78f * r, cy - 0.16f * r, 1.56f * r, 0.32f * r);
    g.setColour (withAlphaByte (juce::Colours::black, 217));
    g.fillPath (slot, turn);

    juce::Path slotEdge;
    slotEdge.addRectangle (cx - 0.78f * r, cy + 0.16f * r, 1.56f * r, 0.1f * r);
    g.setColour (withAlphaByte (juce::Colours::white, 46));
    g.fillPath (slotEdge, turn);
}

void drawScrews (juce::Graphics& g, juce::Rectangle<int> area, int firstSeed)
{
    const auto a = area.toFloat();
    // Seeds run clockwise from the top left and then the bottom row: top left +0, top right +1,
    // bottom left +2, bottom right +3.
    constexpr float radius = screwRadius, inset = screwInset;
    drawScrew (g, { a.getX() + inset, a.getY() + inset }, radius, firstSeed);
    drawScrew (g, { a.getRight() - inset, a.getY() + inset }, radius, firstSeed + 1);
    drawScrew (g, { a.getX() + inset, a.getBottom() - inset }, radius, firstSeed + 2);
    drawScrew (g, { a.getRight() - inset, a.getBottom() - inset }, radius, firstSeed + 3);
}

void drawPanelHeader (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title, const juce::String& code)
{
    const int x = panel.getX(), y = panel.getY(), w = panel.getWidth();

    g.setColour (Palette::accent);
    g.setFont (boldFont (13.0f));
    // The title box starts 16 px in and stops 60 px short of the right edge, which leaves room for
    // the code.
    g.drawText (title, juce::Rectangle<int> (x + 16, y + 7, w - 60, 16), juce::Justification::topLeft, true);

    g.setColour (withAlphaByte (Palette::ink, 76));
    g.setFont (stencilFont (10.0f));
    // The code ends a screw's width clear of the corner screw.
    const int codeRight = x + w - static_cast<int> (screwInset + screwRadius) - 8;
    g.drawText (code, juce::Rectangle<int> (codeRight - 34, y + 8, 34, 14), juce::Justification::centredRight, true);

    // The rule is inset 14 px on each side, so it is drawn only when the panel is wider than 28
    // px.
    if (x + w - 14 > x + 14)
    {
        g.setColour (withAlphaByte (Palette::accent, 56));
        g.fillRect (x + 14, y + 25, w - 28, 1);
    }
}

void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour lamp, float level)
{
    const float cx = centre.x, cy = centre.y, r = radius;
    // The level is clamped, so values outside 0..1 light the lamp no more than fully and no less
    // than off.
    const float lv = juce::jlimit (0.0f, 1.0f, level);

    g.setColour (withAlphaByte (juce::Colours::black, 178));
    // A shadow 1.5 px wider than the lens and 0.8 px lower, then a bezel ring at the same radius.
    g.fillEllipse (circle (cx, cy + 0.8f, r + 1.5f));
    g.setColour (juce::Colour (0xff30343f));
    g.drawEllipse (circle (cx, cy, r + 1.5f), 1.0f);

    // The glow reaches 3.2 times the lens radius. Its centre alpha is 0.45·level·255, which is 115
    // at full level.
    if (lv > 0.02f)
    {
        g.setGradientFill (juce::ColourGradient (withAlphaByte (lamp, juce::roundToInt (0.45f * lv * 255.0f)), cx, cy,
                                                 withAlphaByte (lamp, 0), cx + 3.2f * r, cy, true));
        g.fillEllipse (circle (cx, cy, 3.2f * r));
    }

    const juce::Colour off (0xff22252e);
    // Both lens colours blend from the unlit grey toward darker and brighter versions of the lamp
    // colour by level. At 0 the lens is plain grey, and at 1 it is fully the lamp colour.
    const auto c1 = off.interpolatedWith (lamp.darker (0.5f), lv);
    const auto c2 = off.interpolatedWith (lamp.brighter (0.25f), lv);
    g.setGradientFill (juce::ColourGradient (c2.brighter (0.35f), cx - 0.35f * r, cy - 0.4f * r,
                                             c1, cx + 0.6f * r, cy + 0.7f * r, true));
    g.fillEllipse (circle (cx, cy, r));

    // Specular spot alpha is (0.35·level + 0.2)·255, which is 51 when off and 140 at full.
    g.setColour (withAlphaByte (juce::Colours::white, juce::roundToInt ((0.35f * lv + 0.2f) * 255.0f)));
    g.fillEllipse (cx - 0.55f * r, cy - 0.7f * r, 0.7f * r, 0.45f * r);
}

void drawScreen (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight(), c = cornerRadius;

    g.setColour (Palette::background);
    // The unclipped rounded fill comes first, giving the glass its solid base. The clip set up
    // next then confines the shading and grid to it.
    g.fillRoundedRectangle (area, c);

    // This saved state lives to the end of the function, so the shade, the border and every grid
    // line stay inside the glass.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path glass;
    glass.addRoundedRectangle (area, c);
    g.reduceClipRegion (glass);

    // A radial shade dark at the top-left corner, fading out by the centre of the glass.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 153), x, y,
                                             juce::Colours::transparentBlack, x + w / 2.0f, y + h / 2.0f, true));
    g.fillRect (area);

    g.setColour (withAlphaByte (juce::Colours::black, 128));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), c, 1.4f);

    // The middle lines are brighter so the glass reads as a measuring grid.
    for (int i = 1; i <= 5; ++i)
    {
        g.setColour (withAlphaByte (Palette::ink, i == 3 ? 26 : 11));
        // Horizontal lines sit at sixths of the height, floored to whole pixels so each 1 px line
        // covers a single row. With y 0 and h 100, the rows are 16, 33, 50, 66 and 83.
        g.fillRect (juce::Rectangle<float> (x, std::floor (y + h * static_cast<float> (i) / 6.0f), w, 1.0f));
    }
    for (int i = 1; i <= 3; ++i)
    {
        g.setColour (withAlphaByte (Palette::ink, i == 2 ? 26 : 11));
        // Vertical lines sit at quarters of the width. A 200 px glass gets columns 50, 100 and
        // 150.
        g.fillRect (juce::Rectangle<float> (std::floor (x + w * static_cast<float> (i) / 4.0f), y, 1.0f, h));
    }
}

} // namespace tarnwell
