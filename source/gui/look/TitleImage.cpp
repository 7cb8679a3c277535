/*
 * Renders a title as spray-painted lettering. It lays the text into a fixed box, turns the glyphs
 * into a path and flattens that path into a list of vertices. It then draws a soft halo, spray
 * dots scattered around the vertices, a dark outline, a gradient fill, speckles inside the letters
 * and drips off their lower edges, all in logical units under a scale transform. One seeded Random
 * feeds the dots, speckles and drips in that order.
 */
#include "gui/look/TitleImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarnwell
{
namespace
{
// With a tolerance of 0.36, the flattening iterator yields line segments. A segment's start point
// is stored only for the first segment of each sub-path, and each end point is stored, so every
// vertex appears once per sub-path.
std::vector<juce::Point<float>> flattenedVertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::PathFlatteningIterator it (path, {}, 0.36f);
    while (it.next())
    {
        if (it.subPathIndex == 0)
            points.emplace_back (it.x1, it.y1);
        points.emplace_back (it.x2, it.y2);
    }
    return points;
}

// Strokes the outline seven times, from width 17.8 (i = 7) down to 3.4 (i = 1), each at alpha
// 7/255. The overlaps stack up to seven layers near the letters, so the haze darkens towards them.
void sprayHalo (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (7)));
    for (int i = 7; i >= 1; --i)
        g.strokePath (path, juce::PathStrokeType (static_cast<float> (i) * 2.4f + 1.0f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
}

// The points list must not be empty, because nextInt is given its size. Raising to the 2.2 power
// packs dots near the outline, out to at most 20 units. The cube skews radii towards 0.35, with
// 2.15 as the largest.
void sprayDots (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, juce::Random& random)
{
    for (int i = 0; i < 420; ++i)
    {
        const auto p = points[static_cast<size_t> (random.nextInt (static_cast<int> (points.size())))];
        const float angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        const float distance = std::pow (random.nextFloat(), 2.2f) * 20.0f;
        const float radius = 0.35f + 1.8f * std::pow (random.nextFloat(), 3.0f);
        const float alpha = 0.25f + 0.6f * random.nextFloat();
        g.setColour (colour.withAlpha (alpha));
        const float cx = p.x + distance * std::cos (angle), cy = p.y + distance * std::sin (angle);
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }
}

// Only hits inside the path draw, and only hits use further random numbers, so the number of
// speckles depends on how much of the bounds the letters cover.
void speckle (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> bounds, juce::Random& random)
{
    for (int i = 0; i < 260; ++i)
    {
        const float x = bounds.getX() + random.nextFloat() * bounds.getWidth();
        const float y = bounds.getY() + random.nextFloat() * bounds.getHeight();
        if (! path.contains (x, y))
            continue;
        const float alpha = 0.1f + 0.22f * random.nextFloat();
        const float radius = 0.3f + 0.9f * random.nextFloat();
        g.setColour (juce::Colours::black.withAlpha (alpha));
        g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
    }
}

void drips (juce::Graphics& g, const juce::Path& path, const std::vector<juce::Point<float>>& points,
            juce::Rectangle<float> bounds, juce::Colour colour, juce::Random& random)
{
    // Paint runs off the lowest edges of the letters.
    std::vector<juce::Point<float>> candidates;
    // Candidates are vertices in the lowest 22% of the text bounds that have filled path 2 units
    // above them, which places them on the underside of a letter stroke.
    const float lowest = bounds.getBottom() - 0.22f * bounds.getHeight();
    for (const auto& p : points)
        if (p.y >= lowest && path.contains (p.x, p.y - 2.0f))
            candidates.push_back (p);
    // Sorting by x lets the spacing test below compare each candidate only with the last drip
    // drawn.
    std::stable_sort (candidates.begin(), candidates.end(), [] (auto a, auto b) { return a.x < b.x; });

    // Starting at -100 lets the first candidate pass the spacing check.
    float lastX = -100.0f;
    for (const auto& p : candidates)
    {
        // A drip needs at least 26 units of x clearance from the last drawn drip. A candidate that
        // passes spacing still has an 84% chance of being skipped, and lastX moves only when a
        // drip is drawn.
        if (p.x - lastX < 26.0f)
            continue;
        if (random.nextFloat() > 0.16f)
            continue;
        const float length = 9.0f + 22.0f * random.nextFloat();
        const float w = 1.7f + 1.6f * random.nextFloat();
        g.setColour (colour.darker (0.04f));
        // Each drip is a rounded run starting 2 units inside the letter, a blob at its foot and a
        // small white highlight on the blob.
        g.fillRoundedRectangle (p.x - w / 2.0f, p.y - 2.0f, w, length, w / 2.0f);
        g.fillEllipse (p.x - 0.95f * w, p.y + length - 1.1f * w, 1.9f * w, 2.3f * w);
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (56)));
        g.fillEllipse (p.x - 0.45f * w, p.y + length - 0.6f * w, 0.55f * w, 0.7f * w);
        lastX = p.x;
    }
}
} // namespace

juce::Image makeTitleImage (const juce::String& text, const juce::Font& font, juce::Colour colour,
                            int width, int height, float scale, int seed)
{
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt (scale * static_cast<float> (width))),
                       std::max (1, juce::roundToInt (scale * static_cast<float> (height))), true);

    juce::GlyphArrangement glyphs;
    // The text is fitted on one line into a fixed 284 x 64 box at (8, 6), whatever width and
    // height are passed in.
    glyphs.addFittedText (font, text, 8.0f, 6.0f, 284.0f, 64.0f, juce::Justification::centred, 1, 1.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();

    const auto points = flattenedVertices (path);
    // Text with no outline, such as an empty string, yields no vertices. Returning here leaves the
    // image transparent and keeps sprayDots from picking from an empty list.
    if (points.empty())
        return image;

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::Random random (seed);

    sprayHalo (g, path, colour);
    sprayDots (g, points, colour, random);

    // The 1.5-wide dark stroke comes before the fill, so the fill covers its inner half and leaves
    // a thin rim outside the letters.
    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (115)));
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The fill runs vertically across the text bounds, from slightly brighter at the top to
    // slightly darker at the bottom.
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.12f), 0.0f, bounds.getY(),
                                             colour.darker (0.1f), 0.0f, bounds.getBottom(), false));
    g.fillPath (path);

    speckle (g, path, bounds, random);
    drips (g, path, points, bounds, colour, random);
    return image;
}

} // namespace tarnwell
