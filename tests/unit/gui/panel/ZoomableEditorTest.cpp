// Opening the window at a zoom that fits the screen, and storing the zoom the user picks.

#include "unit/gui/EditorTestSupport.h"

using namespace tarnwell;
using guitest::openEditor;
using guitest::panelOf;
using guitest::storedZoom;

namespace
{
// Each test builds its own processor, so a zoom stored by one test never reaches another; within a
// test, every openEditor call shares it.
class Zoom : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;
};
} // namespace

// Each case sets what is stored and gives the screen's user area. A stored percent is clamped to
// 40..200 and reduced to the fit, but never below 40. A stored value that is not a number counts
// as nothing. With no display, or an empty area, nothing limits the zoom.
TEST_F (Zoom, OpensAtAZoomThatFitsTheScreen)
{
    struct Case
    {
        const char* name;
        std::optional<juce::Rectangle<int>> userArea;
        juce::var stored;   // void: nothing stored
        int expectedPercent;
    };
    const Case cases[] {
        // floor(min(930 / 690, 1660 / 1100) * 20) * 5 = 130: a first opening stays at 100.
        { "first opening, 1920 x 1080 with taskbar", juce::Rectangle<int> (0, 0, 1920, 1040), {}, 100 },
        // floor(min(610 / 690, 1020 / 1100) * 20) * 5 = 85.
        { "first opening, 1280 x 720", juce::Rectangle<int> (0, 0, 1280, 720), {}, 85 },
        // floor(min(860 / 690, 1600 / 1100) * 20) * 5 = 120: a stored zoom is reduced to fit.
        { "stored 150 on 1600 x 900", juce::Rectangle<int> (0, 0, 1600, 900), 150, 120 },
        { "stored 150 on a large screen", juce::Rectangle<int> (0, 0, 3840, 2160), 150, 150 },
        { "stored above 200", juce::Rectangle<int> (0, 0, 3840, 2160), 350, 200 },
        { "stored below 40", juce::Rectangle<int> (0, 0, 3840, 2160), 12, 40 },
        { "stored but not a number", juce::Rectangle<int> (0, 0, 3840, 2160), "large", 100 },
        { "no display", std::nullopt, 150, 150 },
        { "display without a user area", juce::Rectangle<int> (0, 0, 0, 0), {}, 100 },
        { "tiny display", juce::Rectangle<int> (0, 0, 300, 200), {}, 40 },
    };
    for (const auto& c : cases)
    {
        auto& state = processor.getParameterTree().state;
        // A void var removes "uiScale", so no case inherits the previous case's value; any other
        // var is stored as is, including the string "large".
        if (c.stored.isVoid())
            state.removeProperty ("uiScale", nullptr);
        else
            state.setProperty ("uiScale", c.stored, nullptr);

        auto window = openEditor (processor, c.userArea);
        // Sizes are the 1100 x 690 panel times the percent in integer arithmetic: 85 gives 1100 *
        // 85 / 100 = 935 and 690 * 85 / 100 = 586.
        EXPECT_EQ (window->getWidth(), c.expectedPercent * 1100 / 100) << c.name;
        EXPECT_EQ (window->getHeight(), c.expectedPercent * 690 / 100) << c.name;
        EXPECT_EQ (panelOf (*window).getZoomBox().getText(), juce::String (c.expectedPercent) + "%") << c.name;
        // What was applied while opening is not written back.
        EXPECT_TRUE (storedZoom (processor).equalsWithSameType (c.stored) || (c.stored.isVoid() && storedZoom (processor).isVoid()))
            << c.name << ": " << storedZoom (processor).toString();
        // The panel keeps its size and is scaled as a whole.
        EXPECT_EQ (window->getContent()->getBounds(), juce::Rectangle<int> (0, 0, 1100, 690)) << c.name;
    }
}

TEST_F (Zoom, HostResizeScalesThePanelAndStoresThePercent)
{
    struct Case { int width, height, expectedPercent, boxId; };
    const Case cases[] {
        { 1375, 863, 125, 9 },     // 1.25 and 1.2507: within a pixel, the larger wins
        { 1650, 1035, 150, 10 },
        { 935, 586, 85, 0 },       // not in the list: the box shows the text
        { 1375, 700, 101, 0 },     // factors a long way apart: the smaller wins
        { 2200, 1380, 200, 12 },
    };
    for (const auto& c : cases)
    {
        auto window = openEditor (processor);
        // Setting the size as a host would must both store a percent and rescale the content; the
        // percent comes from the factors width / 1100 and height / 690.
        window->setSize (c.width, c.height);
        EXPECT_EQ (static_cast<int> (storedZoom (processor)), c.expectedPercent) << c.width << " x " << c.height;
        // mat00 and mat11 are the transform's horizontal and vertical scale; equal values mean the
        // panel is scaled uniformly.
        const auto scale = window->getContent()->getTransform().mat00;
        EXPECT_NEAR (scale * 100.0f, static_cast<float> (c.expectedPercent), 0.5f);
        EXPECT_EQ (window->getContent()->getTransform().mat11, scale);
        auto& box = panelOf (*window).getZoomBox();
        EXPECT_EQ (box.getSelectedId(), c.boxId) << c.width << " x " << c.height;
        EXPECT_EQ (box.getText(), juce::String (c.expectedPercent) + "%");
    }
}

TEST_F (Zoom, ZoomBoxResizesTheWindow)
{
    auto window = openEditor (processor);
    auto& box = panelOf (*window).getZoomBox();
    // sendNotificationSync runs the box's change handler at once, so the window is already resized
    // when the checks run; item index 9 is the one whose id the host-resize cases give as 10.
    box.setSelectedItemIndex (9, juce::sendNotificationSync);   // 150 %
    EXPECT_EQ (window->getWidth(), 1650);
    EXPECT_EQ (window->getHeight(), 1035);
    EXPECT_EQ (static_cast<int> (storedZoom (processor)), 150);

    box.setSelectedItemIndex (0, juce::sendNotificationSync);   // 50 %
    EXPECT_EQ (window->getWidth(), 550);
    EXPECT_EQ (window->getHeight(), 345);
}

TEST_F (Zoom, SetZoomPercentClampsAndTheHostSeesFixedLimits)
{
    auto window = openEditor (processor);
    // Out-of-range requests are clamped to 40..200: 20 gives 40 % and 440 pixels wide, and 500
    // gives 200 % and 2200.
    window->setZoomPercent (20);
    EXPECT_EQ (window->getWidth(), 440);
    window->setZoomPercent (500);
    EXPECT_EQ (window->getWidth(), 2200);

    // The host reads the same limits from the constrainer: 690 * 40 / 100 = 276 is the least
    // height, with the panel's aspect ratio fixed.
    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 440);
    EXPECT_EQ (constrainer->getMinimumHeight(), 276);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1380);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / 690.0);
    EXPECT_TRUE (window->isResizable());
}

TEST_F (Zoom, ZoomTravelsWithTheHostState)
{
    {
        // The window lives only in this scope, so the stored 150 must outlast it before the state
        // is written.
        auto window = openEditor (processor);
        window->setSize (1650, 1035);
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // A second processor takes the state as a host would on reloading; 2560 x 1400 fits more than
    // 150, so the stored zoom opens unreduced.
    TarnwellAudioProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (static_cast<int> (storedZoom (restored)), 150);
    auto window = openEditor (restored, juce::Rectangle<int> (0, 0, 2560, 1400));
    EXPECT_EQ (window->getWidth(), 1650);
}

TEST_F (Zoom, FitFollowsTheFormula)
{
    struct Case { int width, height, horizontalMargin, verticalMargin, expected; };
    // Margins are subtracted before dividing by the panel. The result is floor(min(factors) * 20)
    // * 5, clamped to 40..200, or -1 when the width or height is not positive. 1600 x 900 gives
    // min(1600 / 1100, 860 / 690) = 1.246, which becomes 24 * 5 = 120. 5000 x 5000 gives 450
    // before the clamp.
    const Case cases[] {
        { 1920, 1040, 260, 110, 130 },
        { 1280, 720, 260, 110, 85 },
        { 1600, 900, 0, 40, 120 },
        { 5000, 5000, 0, 40, 200 },
        { 100, 100, 0, 40, 40 },
        { 0, 900, 0, 40, -1 },
        { 1600, -5, 0, 40, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZoomableEditor::fitZoomPercentForArea ({ 0, 0, c.width, c.height }, 1100, 690, c.horizontalMargin,
                                                          c.verticalMargin),
                   c.expected)
            << c.width << " x " << c.height;
}
