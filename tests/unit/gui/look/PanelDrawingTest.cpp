// The panel's drawing routines, probed pixel by pixel in images they paint into.

#include "gui/look/PanelDrawing.h"
#include "gui/look/Palette.h"

#include "unit/gui/GuiTestSupport.h"

using namespace tarnwell;
using guitest::channelDistance;
using guitest::describe;

namespace
{
class PanelDrawing : public guitest::GuiTest {};

// Anti-aliasing and the sheen move colours a little; anything more is a different colour.
constexpr int colourTolerance = 10;
} // namespace

TEST_F (PanelDrawing, PlateShowsItsBaseInsideAndAVioletBorderAtTheEdge)
{
    const auto image = guitest::drawToImage (240, 236, [] (juce::Graphics& g) {
        drawPlate (g, { 0.0f, 0.0f, 240.0f, 236.0f }, 8.0f, Palette::panel, 0.5f, 1.4f);
    });

    // Half way down the middle the sheen is gone and the vignette has not started.
    const auto inside = image.getPixelAt (120, 130);
    EXPECT_LE (channelDistance (inside, Palette::panel), colourTolerance) << describe (inside);

    // The border runs one pixel in from the edge: accent at half alpha over the plate.
    const auto border = image.getPixelAt (1, 118);
    EXPECT_GT (border.getBlue(), inside.getBlue() + 60) << describe (border);
    EXPECT_GT (border.getRed(), border.getGreen()) << describe (border);

    // Outside the rounded corner nothing is drawn.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (PanelDrawing, EmptyAreasDrawNothing)
{
    struct Case { const char* name; std::function<void (juce::Graphics&)> draw; };
    const Case cases[] {
        { "plate of zero width", [] (juce::Graphics& g) { drawPlate (g, { 10.0f, 10.0f, 0.0f, 40.0f }, 8.0f, Palette::panel, 1.0f, 3.0f); } },
        { "plate of zero height", [] (juce::Graphics& g) { drawPlate (g, { 10.0f, 10.0f, 40.0f, 0.0f }, 8.0f, Palette::panel, 1.0f, 3.0f); } },
        { "screen of zero width", [] (juce::Graphics& g) { drawScreen (g, { 10.0f, 10.0f, 0.0f, 40.0f }, 5.0f); } },
    };
    for (const auto& c : cases)
    {
        const auto image = guitest::drawToImage (60, 60, c.draw);
        bool blank = true;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                blank = blank && image.getPixelAt (x, y).getAlpha() == 0;
        EXPECT_TRUE (blank) << c.name;
    }
}

TEST_F (PanelDrawing, ScrewSlotKeepsItsAngleForItsSeed)
{
    auto screw = [] (int seed) {
        return guitest::drawToImage (40, 40, [seed] (juce::Graphics& g) {
            // Large enough that the slot's direction shows in whole pixels.
            drawScrew (g, { 20.0f, 20.0f }, 16.0f, seed);
        }, Palette::panel);
    };

    EXPECT_TRUE (guitest::sameImages (screw (1), screw (1)));
    EXPECT_TRUE (guitest::sameImages (screw (99), screw (99)));
    EXPECT_FALSE (guitest::sameImages (screw (1), screw (2))) << "two seeds gave the same slot";
}

TEST_F (PanelDrawing, LedGlowsOnlyAboveTheThreshold)
{
    // The glow reaches 3.2 radii; two radii out there is nothing else to light the pixel.
    constexpr float radius = 6.0f;
    auto led = [] (float level) {
        return guitest::drawToImage (60, 60, [level] (juce::Graphics& g) {
            drawLed (g, { 30.0f, 30.0f }, radius, Palette::cyan, level);
        }, Palette::background);
    };
    struct Case { float level; bool glows; };
    const Case cases[] { { 0.0f, false }, { 0.01f, false }, { 0.03f, true }, { 1.0f, true } };
    for (const auto& c : cases)
    {
        const auto outside = led (c.level).getPixelAt (30 + static_cast<int> (2.0f * radius), 30);
        EXPECT_EQ (channelDistance (outside, Palette::background) > 0, c.glows)
            << "level " << c.level << ": " << describe (outside);
    }

    // A lit lens shows the lamp colour; a dark one stays grey.
    const auto lit = led (1.0f).getPixelAt (31, 31), dark = led (0.0f).getPixelAt (31, 31);
    EXPECT_GT (lit.getBlue(), lit.getRed() + 60) << describe (lit);
    EXPECT_LT (std::abs (dark.getBlue() - dark.getRed()), 30) << describe (dark);
}

TEST_F (PanelDrawing, ScreenMiddleGridLinesAreBrighterThanTheOthers)
{
    // No corner shade reaches the lower right quarter, where the lines are compared.
    const auto image = guitest::drawToImage (240, 180, [] (juce::Graphics& g) {
        drawScreen (g, { 0.0f, 0.0f, 240.0f, 180.0f }, 5.0f);
    });
    const int glass = static_cast<int> (image.getPixelAt (200, 160).getBrightness() * 1000);
    auto lift = [&] (int x, int y) { return static_cast<int> (image.getPixelAt (x, y).getBrightness() * 1000) - glass; };

    EXPECT_GT (lift (200, 90), 2 * lift (200, 150)) << "third horizontal line against the fifth";
    EXPECT_GT (lift (120, 160), 2 * lift (180, 160)) << "second vertical line against the third";
    EXPECT_GT (lift (200, 150), 0);
}
