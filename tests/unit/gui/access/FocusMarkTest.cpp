// The keyboard focus as a sighted user sees it: a ring drawn around the focused control at
// every zoom, shown once Tab moves the focus and gone after a mouse click.

#include "LiveEditor.h"

#include "gui/access/FocusMark.h"
#include "gui/look/Palette.h"
#include "gui/panel/EditorLayout.h"

using namespace tarnwell;
using juce::KeyPress;

namespace
{
class FocusMarkTest : public guitest::LiveEditor
{
protected:
    /** How close the band just above a control comes to the ring's colour with the window at
        a zoom: the smallest channel distance of any of its pixels. */
    int closestToRing (juce::Rectangle<int> control, int zoomPercent)
    {
        window->setZoomPercent (zoomPercent);
        const auto image = guitest::paintToImage (*window);
        const float scale = static_cast<float> (zoomPercent) / 100.0f;
        const auto ring = FocusMark::ringAround (control);
        const auto band = juce::Rectangle<float> (ring.getX() + 8.0f, ring.getY() - 2.0f, ring.getWidth() - 16.0f, 4.0f)
                              .transformedBy (juce::AffineTransform::scale (scale))
                              .getSmallestIntegerContainer();
        int closest = 255;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                closest = std::min (closest, guitest::channelDistance (image.getPixelAt (x, y), Palette::accentLight));
        return closest;
    }
};

// Anti-aliasing blends the 1.6-pixel line with the glow under it at 100 % (0.8 pixels at 50 %);
// at 200 % it covers whole pixels.
constexpr int ringTolerance = 40;
} // namespace

TEST_F (FocusMarkTest, TabRingsTheFocusedKnobAtEveryZoom)
{
    const auto decay = layout::knobs[layout::decayKnob];
    for (const int zoom : { 100, 200 })
        EXPECT_GT (closestToRing (decay, zoom), ringTolerance) << "no ring before the keyboard is used, zoom " << zoom;

    tabTo ("Decay");
    settle();
    EXPECT_EQ (panel().getAccessibility().getFocusMark().getMarkedArea(), decay) << "the whole knob, caption to value box";
    for (const int zoom : { 50, 100, 200 })
        EXPECT_LE (closestToRing (decay, zoom), ringTolerance) << "zoom " << zoom;
}

TEST_F (FocusMarkTest, TheRingFollowsTabAndRingsASelectorRowAlone)
{
    tabTo ("Plate");
    settle();
    const auto row = panel().getLocalArea (&panel().getTypeSelector(), panel().getTypeSelector().getRows().getRow (1).getBounds());
    EXPECT_EQ (panel().getAccessibility().getFocusMark().getMarkedArea(), row);
    EXPECT_LE (closestToRing (row, 200), ringTolerance);

    press (KeyPress::tabKey);
    settle();
    EXPECT_EQ (panel().getAccessibility().getFocusMark().getMarkedArea(), layout::knobs[layout::decayKnob]);
}

TEST_F (FocusMarkTest, AMouseClickPutsTheRingAway)
{
    tabTo ("Decay");
    settle();
    input->clickCentre (panel().getSmartSwitch());
    settle();
    EXPECT_TRUE (panel().getAccessibility().getFocusMark().getMarkedArea().isEmpty());
    EXPECT_GT (closestToRing (layout::smartSwitch, 100), ringTolerance);

    press (KeyPress::tabKey);
    settle();
    EXPECT_EQ (panel().getAccessibility().getFocusMark().getMarkedArea(), layout::knobs[layout::strengthKnob])
        << "Tab from the clicked switch shows the ring again";
}
