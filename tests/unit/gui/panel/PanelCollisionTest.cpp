// Spots where two drawings used to collide: the bottom strip's text under the corner screw, and
// the SPACE panel's value boxes running together into one bar.

#include "gui/look/Palette.h"
#include "gui/panel/EditorLayout.h"
#include "gui/panel/PanelBackground.h"

#include "unit/gui/EditorTestSupport.h"

using namespace tarnwell;

namespace
{
class PanelCollision : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;
};

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST_F (PanelCollision, TheStripTextStartsClearOfTheCornerScrew)
{
    // The surface alone, without the wear texture, at 200 %: the strip's ink is the only light
    // thing on the plate around the screw.
    constexpr float scale = 2.0f;
    const auto image = guitest::drawToImage (layout::panelWidth * 2, layout::panelHeight * 2, [] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        paintPanelBackground (g, {}, {}, 0);
    });

    // The bottom-left screw: 13 + 9 pixels in from the corner, 3.4 pixels in radius.
    const float screwX = 22.0f, screwY = static_cast<float> (layout::panelHeight) - 22.0f;
    auto inkIn = [&] (float fromX, float toX) {
        int lit = 0;
        for (int y = static_cast<int> (layout::strip.getY() * scale); y < static_cast<int> (layout::strip.getBottom() * scale); ++y)
            for (int x = static_cast<int> (fromX * scale); x < static_cast<int> (toX * scale); ++x)
                if (juce::Point<float> (static_cast<float> (x) / scale, static_cast<float> (y) / scale).getDistanceFrom ({ screwX, screwY }) > 5.0f
                    && brightness (image.getPixelAt (x, y)) > brightness (Palette::plate) + 60)
                    ++lit;
        return lit;
    };
    // Nothing written on the screw's shoulder; the "B" a few pixels after it.
    EXPECT_EQ (inkIn (screwX - 6.0f, screwX + 8.0f), 0);
    EXPECT_GT (inkIn (screwX + 8.0f, screwX + 18.0f), 10);
}

TEST_F (PanelCollision, SpaceValueBoxesStandApartLikeTheOthers)
{
    auto window = guitest::openEditor (processor);
    const auto image = guitest::paintToImage (guitest::panelOf (*window));
    const int row = layout::knobs[layout::sizeKnob].getBottom() - 7;   // through the first row's value boxes
    const int lowerRow = layout::knobs[layout::dampingKnob].getBottom() - 7;

    struct Gap { const char* between; int leftEdge, rightEdge, y; };
    const Gap gaps[] {
        { "DECAY and SIZE", layout::knobs[layout::decayKnob].getRight(), layout::knobs[layout::sizeKnob].getX(), layout::knobs[layout::decayKnob].getBottom() - 7 },
        { "SIZE and PRE-DELAY", layout::knobs[layout::sizeKnob].getRight(), layout::knobs[layout::preDelayKnob].getX(), row },
        { "PRE-DELAY and DIFFUSION", layout::knobs[layout::preDelayKnob].getRight(), layout::knobs[layout::characterKnob].getX(), row },
        { "DAMPING and MODULATION", layout::knobs[layout::dampingKnob].getRight(), layout::knobs[layout::modulationKnob].getX(), lowerRow },
        { "MODULATION and WIDTH", layout::knobs[layout::modulationKnob].getRight(), layout::knobs[layout::widthKnob].getX(), lowerRow },
    };
    for (const auto& gap : gaps)
    {
        SCOPED_TRACE (gap.between);
        EXPECT_GE (gap.rightEdge - gap.leftEdge, 10);
        // Each box is the value box's dark ground up to its edge; between them the panel shows.
        EXPECT_LE (guitest::channelDistance (image.getPixelAt (gap.leftEdge - 1, gap.y), Palette::background), 2);
        EXPECT_LE (guitest::channelDistance (image.getPixelAt (gap.rightEdge + 1, gap.y), Palette::background), 2);
        const auto between = image.getPixelAt ((gap.leftEdge + gap.rightEdge) / 2, gap.y);
        EXPECT_GT (guitest::channelDistance (between, Palette::background), 6) << guitest::describe (between);
    }
}
