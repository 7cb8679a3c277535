/*
 * Draws the undo and redo arrows of the header buttons. arrowPath builds a filled outline from a
 * stroked hook plus a triangular head, and mirrors it for redo. paintButton lays that outline over
 * the look and feel's usual button face, dimming it while the button is disabled.
 */
#include "gui/controls/HistoryArrowButton.h"

#include "gui/look/Palette.h"

namespace tarnwell
{

HistoryArrowButton::HistoryArrowButton (Direction d)
    : juce::Button (d == Direction::undo ? "Undo" : "Redo"), direction (d)
{
}

// The arrow's box is 0.56 by 0.5 of the shorter side, centred: a 50 by 30 button gives a 16.8 by
// 15 area.
juce::Path HistoryArrowButton::arrowPath (Direction d, juce::Rectangle<float> box)
{
    // Drawn as undo (a hook turning back to the left); redo is its mirror image.
    const auto area = box.withSizeKeepingCentre (std::min (box.getWidth(), box.getHeight()) * 0.56f,
                                                 std::min (box.getWidth(), box.getHeight()) * 0.5f);
    const float left = area.getX(), top = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path hook;
    hook.startNewSubPath (left + 0.25f * w, top + 0.3f * h);
    hook.lineTo (left + 0.6f * w, top + 0.3f * h);
    // The curve bulges out to 1.05 of the width, turning the top line down to the bottom line.
    hook.cubicTo (left + 1.05f * w, top + 0.3f * h, left + 1.05f * w, top + h, left + 0.6f * w, top + h);
    hook.lineTo (left + 0.3f * w, top + h);

    juce::Path arrow;
    // Stroking the hook into an outline lets the shaft and head be filled together; the stroke
    // never gets thinner than 1.5.
    juce::PathStrokeType (std::max (1.5f, 0.09f * w), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (arrow, hook);

    // The head at the hook's start, pointing left.
    const float headHalf = 0.22f * h;
    arrow.addTriangle (left, top + 0.3f * h, left + 0.32f * w, top + 0.3f * h - headHalf - 0.06f * h,
                       left + 0.32f * w, top + 0.3f * h + headHalf + 0.06f * h);

    // Mirroring about the box's centre keeps redo in the same place as undo.
    if (d == Direction::redo)
        arrow.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, box.getCentreX(), 0.0f));
    return arrow;
}

void HistoryArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted && isEnabled(), down);

    const auto ink = isEnabled() ? Palette::ink : withAlphaByte (Palette::inkDim, 110);
    g.setColour (ink);
    g.fillPath (arrowPath (direction, getLocalBounds().toFloat()));
}

} // namespace tarnwell
