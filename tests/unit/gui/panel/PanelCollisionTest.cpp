// Spots where two drawings used to collide: the bottom strip's text under the corner screw, and
// the value boxes of knobs side by side running together into one bar.

#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"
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

TEST_F (PanelCollision, NothingIsWrittenAroundAnyScrew)
{
    // The surface alone at 200 %: the panels' codes and the maker's signature are the light
    // things near the corners. Text reaches a screw from the panel's inside, so the band beside
    // each screw on that side, a little taller than the text, must stay bare.
    constexpr float scale = 2.0f;
    const auto image = guitest::drawToImage (layout::panelWidth * 2, layout::panelHeight * 2, [] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        paintPanelBackground (g, {}, {}, 0);
    });

    std::vector<juce::Rectangle<int>> screwed;
    for (const auto& panel : layout::panels)
        screwed.push_back (panel.area);
    screwed.push_back (juce::Rectangle<int> (layout::panelWidth, layout::panelHeight).reduced (13));

    constexpr float clearance = 4.0f;   // pixels of bare plate between a screw's rim and any text
    for (const auto& area : screwed)
    {
        const auto a = area.toFloat().reduced (screwInset);
        for (const auto screw : { a.getTopLeft(), a.getTopRight(), a.getBottomLeft(), a.getBottomRight() })
        {
            SCOPED_TRACE (testing::Message() << "screw at " << screw.x << ", " << screw.y);
            const float inward = screw.x < a.getCentreX() ? 1.0f : -1.0f;
            int lit = 0;
            for (int row = static_cast<int> ((screw.y - 7.0f) * scale); row < static_cast<int> ((screw.y + 7.0f) * scale); ++row)
                for (float d = screwRadius + 1.0f; d < screwRadius + clearance; d += 0.5f)
                    if (brightness (image.getPixelAt (static_cast<int> ((screw.x + inward * d) * scale), row)) > brightness (Palette::plate) + 60)
                        ++lit;
            EXPECT_EQ (lit, 0);
        }
    }
}

TEST_F (PanelCollision, ValueBoxesOfNeighbouringKnobsStandApartInEveryPanel)
{
    auto window = guitest::openEditor (processor);
    auto& panel = guitest::panelOf (*window);
    const auto image = guitest::paintToImage (panel);

    // Each knob's value box as it is on the panel: the text box its slider made.
    std::array<juce::Rectangle<int>, layout::numKnobs> boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        auto& slider = panel.getKnob (static_cast<layout::KnobIndex> (i))->slider;
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                boxes[i] = panel.getLocalArea (box, box->getLocalBounds());
        ASSERT_FALSE (boxes[i].isEmpty()) << i;
    }

    // Every pair of knobs side by side in one panel, with their boxes on one line.
    int pairs = 0;
    for (size_t left = 0; left < boxes.size(); ++left)
    {
        for (size_t right = 0; right < boxes.size(); ++right)
        {
            const auto& a = layout::knobs[left];
            const auto& b = layout::knobs[right];
            if (left == right || b.getX() < a.getRight() || b.getX() - a.getRight() > 20 || std::abs (boxes[left].getY() - boxes[right].getY()) > 2)
                continue;
            ++pairs;
            SCOPED_TRACE (testing::Message() << "knobs " << left << " and " << right);
            const auto& boxA = boxes[left];
            const auto& boxB = boxes[right];
            const int y = boxA.getCentreY();
            EXPECT_GE (boxB.getX() - boxA.getRight(), 10);
            // Each box is its dark ground up to its edge; between them the panel shows.
            EXPECT_LE (guitest::channelDistance (image.getPixelAt (boxA.getRight() - 1, y), Palette::background), 2);
            EXPECT_LE (guitest::channelDistance (image.getPixelAt (boxB.getX() + 1, y), Palette::background), 2);
            const auto between = image.getPixelAt ((boxA.getRight() + boxB.getX()) / 2, y);
            EXPECT_GT (guitest::channelDistance (between, Palette::background), 6) << guitest::describe (between);
        }
    }
    // SPACE's five, SMART's STRENGTH and DUCK, TAIL EQ's LOW CUT and HIGH CUT.
    EXPECT_EQ (pairs, 7);
}
