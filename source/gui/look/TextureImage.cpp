/*
 * Builds a seeded, worn-metal surface image. It allocates an ARGB image at scale times the logical
 * size and writes brushed grain and specks straight into its pixels through BitmapData. It then
 * draws a bottom shade, stains, scratches, edge wear and dings through Graphics under a scale
 * transform, so those passes work in logical units. A single Random made from the seed is used by
 * each pass in turn, so adding, removing or reordering any draw changes every mark that comes
 * after it.
 */
#include "gui/look/TextureImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarnwell
{
namespace
{
// Turns a grey level and a 0..1 alpha into a premultiplied pixel, with colour channels scaled by
// alpha and rounded. For example, grey 255 at alpha 0.075 gives a = round(19.125) = 19 and level =
// (255 * 19 + 127) / 255 = 19; grey 0 always gives level 0.
juce::PixelARGB premultiplied (juce::uint8 grey, float alpha)
{
    const auto a = static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
    const auto level = static_cast<juce::uint8> ((grey * a + 127) / 255);
    return juce::PixelARGB (a, level, level, level);
}

// Horizontal streaks whose rows drift slowly, like brushed metal.
void brushedGrain (juce::Image::BitmapData& pixels, juce::Random& random)
{
    const int columns = pixels.width, rows = pixels.height;
    // Each row offset is fresh noise in plus or minus 0.45 added to 0.85 times the previous row's
    // offset, so neighbouring rows stay correlated and drift slowly instead of jumping.
    std::vector<float> rowOffset (static_cast<size_t> (rows));
    float previous = 0.0f;
    for (auto& r : rowOffset)
        previous = r = (random.nextFloat() - 0.5f) * 0.9f + 0.85f * previous;

    for (int j = 0; j < rows; ++j)
    {
        // The in-row noise restarts at each row; its 0.9 carry-over stretches variation along x
        // into horizontal streaks.
        float h = 0.0f;
        for (int k = 0; k < columns; ++k)
        {
            h = (random.nextFloat() - 0.5f) * 0.6f + 0.9f * h;
            const float u = 0.55f * rowOffset[static_cast<size_t> (j)] + 0.75f * h;
            // Alpha grows with the size of u and is capped at 0.075; u = 0.5 gives 0.0275.
            // Positive u draws a light streak, and negative u draws a dark one at 1.6 times that
            // alpha, up to 0.12.
            const float a = std::min (std::abs (u) * 0.055f, 0.075f);
            // Casting to PixelARGB relies on the image being ARGB, which makeTextureImage
            // guarantees.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (k, j));
            *pixel = u > 0.0f ? premultiplied (255, a) : premultiplied (0, 1.6f * a);
        }
    }
}

void specks (juce::Image::BitmapData& pixels, juce::Random& random)
{
    const int columns = pixels.width, rows = pixels.height;
    // One speck per 700 pixels, using integer division: 1100 x 690 at scale 1 gives 759000 / 700 =
    // 1084, and images under 700 pixels get none.
    const int count = columns * rows / 700;
    for (int i = 0; i < count; ++i)
    {
        const int k = random.nextInt (columns);
        const int j = random.nextInt (rows);
        const float v = random.nextFloat();
        // The same v chooses both alpha and colour: 70% of specks are black at alpha 0.35 to 0.65,
        // and the rest are white at 0.08 to 0.18.
        const float alpha = v < 0.7f ? 0.35f + 0.3f * random.nextFloat() : 0.08f + 0.1f * random.nextFloat();
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (k, j));
        *pixel = premultiplied (v < 0.7f ? 0 : 255, alpha);
    }
}

// The gradient starts transparent at 62% of the height, so the strip from 60% to 62% of the filled
// rectangle stays clear and the darkening grows towards the bottom edge.
void bottomShade (juce::Graphics& g, float w, float h)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, h * 0.62f,
                                             juce::Colour (0x6b05060a), 0.0f, h, false));
    g.fillRect (0.0f, h * 0.6f, w, h * 0.4f);
}

// Draws fourteen soft radial blotches with radius v from 25 to 115 logical units. The ellipse is
// only 1.5v tall, so the circular fade is cut off above and below the centre.
void stains (juce::Graphics& g, float w, float h, juce::Random& random)
{
    for (int i = 0; i < 14; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * h;
        const float v = 25.0f + 90.0f * random.nextFloat();
        const auto colour = random.nextBool() ? juce::Colour (0xff3a2a8a) : juce::Colours::black;
        const float alpha = 0.04f + 0.06f * random.nextFloat();
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alpha), x, y, colour.withAlpha (0.0f), x + v, y, true));
        g.fillEllipse (x - v, y - 0.75f * v, 2.0f * v, 1.5f * v);
    }
}

void scratches (juce::Graphics& g, float w, float h, juce::Random& random)
{
    for (int i = 0; i < 140; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * h;
        const float f3 = random.nextFloat();
        const float f4 = random.nextFloat();
        // Multiplying two uniform numbers skews lengths towards the short end while still allowing
        // up to 272 units.
        const float length = 12.0f + 260.0f * f3 * f4;
        const float f5 = random.nextFloat();
        const float f6 = random.nextFloat();
        // Most scratches lie within about 0.45 rad of horizontal; a quarter of them get an extra
        // 1.4 rad and run steeply.
        const float angle = (f6 - 0.5f) * 0.9f + (f5 < 0.25f ? 1.4f : 0.0f);
        const bool light = random.nextFloat() < 0.65f;
        const auto colour = light ? juce::Colours::white.withAlpha (0.045f + 0.1f * random.nextFloat())
                                  : juce::Colours::black.withAlpha (0.25f);
        const float thickness = 0.5f + 0.5f * random.nextFloat();
        const float s = random.nextFloat();

        const juce::Line<float> line (x, y, x + length * std::cos (angle), y + length * std::sin (angle));
        g.setColour (colour);
        g.drawLine (line, thickness);
        // About 30% of scratches get a 0.5-wide dark copy drawn 0.9 units lower.
        if (s < 0.3f)
        {
            // A thin shadow just below the scratch.
            g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (56)));
            g.drawLine (line.getStartX(), line.getStartY() + 0.9f, line.getEndX(), line.getEndY() + 0.9f, 0.5f);
        }
    }
}

// Draws ninety short marks in a band 10 to 14 units in from one of the four edges. Marks along the
// top or bottom lie horizontally, marks along the sides lie vertically, and p sets the position
// along that edge.
void edgeWear (juce::Graphics& g, float w, float h, juce::Random& random)
{
    for (int i = 0; i < 90; ++i)
    {
        const bool alongTopOrBottom = random.nextBool();
        const float p = random.nextFloat();
        const float margin = 10.0f + 4.0f * random.nextFloat();
        const bool firstSide = random.nextBool();
        const float length = 1.5f + 7.0f * random.nextFloat();
        const float breadth = 0.8f + 1.8f * random.nextFloat();
        const float alpha = 0.1f + 0.18f * random.nextFloat();
        g.setColour (juce::Colour (0xff8e95ad).withAlpha (alpha));
        if (alongTopOrBottom)
            g.fillRect (p * w, firstSide ? margin : h - margin, length, breadth);
        else
            g.fillRect (firstSide ? margin : w - margin, p * h, breadth, length);
    }
}

// Draws eighteen dents in any direction, each a dark 1.3-wide stroke with a faint light stroke
// offset by (0.7, 0.9) to suggest a raised lip.
void dings (juce::Graphics& g, float w, float h, juce::Random& random)
{
    for (int i = 0; i < 18; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * h;
        const float length = 6.0f + 22.0f * random.nextFloat();
        const float angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        const float dx = length * std::cos (angle), dy = length * std::sin (angle);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (115)));
        g.drawLine (x, y, x + dx, y + dy, 1.3f);
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (33)));
        g.drawLine (x + 0.7f, y + 0.9f, x + dx + 0.7f, y + dy + 0.9f, 0.6f);
    }
}
} // namespace

juce::Image makeTextureImage (int width, int height, float scale, int seed)
{
    // Rounds the pixel size and keeps it at least 1; for example, 1100 at scale 1.5 gives 1650.
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt (scale * static_cast<float> (width))),
                       std::max (1, juce::roundToInt (scale * static_cast<float> (height))), true);
    juce::Random random (seed);
    {
        // The block ends the BitmapData before Graphics starts drawing into the same image, so the
        // direct pixel writes come first.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        brushedGrain (pixels, random);
        specks (pixels, random);
    }

    juce::Graphics g (image);
    // After this transform, the remaining passes take logical width and height; the image's pixel
    // size would be wrong for them.
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    bottomShade (g, w, h);
    stains (g, w, h, random);
    scratches (g, w, h, random);
    edgeWear (g, w, h, random);
    dings (g, w, h, random);
    return image;
}

} // namespace tarnwell
