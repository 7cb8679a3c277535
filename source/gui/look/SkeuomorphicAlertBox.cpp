/*
 * Paints an AlertWindow: a rounded outline, a background, an optional icon badge and the message
 * text. The badge is a red rounded triangle marked "!" for warnings. For any other icon type it is
 * an accent circle marked "i" for info and "?" otherwise. The text moves right by the icon column
 * only when a badge is drawn.
 */
#include "gui/look/SkeuomorphicLookAndFeel.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"

namespace tarnwell
{
namespace
{
// JUCE's alert window lays its text out 80 pixels in from the left when there is an icon, and
// 30 pixels down; the badge sits in that column, level with the title.
constexpr int iconColumnWidth = 80;
constexpr int textTop = 30;
constexpr float badgeSize = 44.0f;
} // namespace

void SkeuomorphicLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                            juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is stroked on the full bounds first. The clip is then reduced by 1 px so the
    // background fill and all later drawing stay inside it.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    int iconSpaceUsed = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The badge is centred in the 80 px column: (80 − 44) / 2 puts it 18 px from the left
        // edge. Its top is at 26, 4 px above the text.
        const juce::Rectangle<float> badge (static_cast<float> (bounds.getX()) + (static_cast<float> (iconColumnWidth) - badgeSize) / 2.0f,
                                            static_cast<float> (textTop) - 4.0f, badgeSize, badgeSize);
        const bool warning = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;
        juce::Path shape;
        if (warning)
        {
            shape.addTriangle (badge.getCentreX(), badge.getY(), badge.getRight(), badge.getBottom(), badge.getX(), badge.getBottom());
            // The triangle is built first with sharp corners, then rebuilt with 4 px rounded ones.
            shape = shape.createPathWithRoundedCorners (4.0f);
        }
        else
        {
            shape.addEllipse (badge);
        }
        const auto colour = warning ? Palette::red : Palette::accent;
        // The same colour fills at 25% alpha and then strokes at full, so the shape reads as a
        // tinted badge with a solid rim.
        g.setColour (colour.withAlpha (0.25f));
        g.fillPath (shape);
        g.setColour (colour);
        g.strokePath (shape, juce::PathStrokeType (1.5f));

        const auto mark = warning ? "!" : alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        g.setFont (boldFont (badgeSize * 0.6f));
        // The "!" box is trimmed by a quarter of the badge (11 px) from the top, which centres the
        // mark in the wider lower part of the triangle.
        g.drawText (mark, warning ? badge.withTrimmedTop (badgeSize * 0.25f) : badge, juce::Justification::centred, false);
        iconSpaceUsed = iconColumnWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text height leaves the button row plus 20 px free at the bottom.
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, textTop, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

} // namespace tarnwell
