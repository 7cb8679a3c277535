#include "unit/gui/PaintProbe.h"

#include "gui/controls/DonateButton.h"
#include "gui/controls/DonationPage.h"
#include "gui/look/Palette.h"
#include "gui/controls/SmartSwitch.h"
#include "gui/controls/TypeSelector.h"

#include <cmath>
#include <cstdlib>
#include <sys/wait.h>

namespace
{
using namespace paintprobe;

// The selector in its layout slot: rows (184 - 14) / 3 high, 7 pixels apart.
constexpr int selectorWidth = 216, selectorHeight = 184;
constexpr float rowHeight = (selectorHeight - 14) / 3.0f;

float rowTop (int row) { return (rowHeight + 7.0f) * static_cast<float> (row) + 0.5f; }
juce::Point<float> rowCentre (int row) { return { 100.0f, rowTop (row) + rowHeight / 2.0f }; }
juce::Point<float> ledCentre (int row) { return { selectorWidth - 0.5f - 15.0f, rowTop (row) + (rowHeight - 1.0f) / 2.0f }; }
juce::Colour ledPixel (const juce::Image& image, int row)
{
    return image.getPixelAt (static_cast<int> (ledCentre (row).x), static_cast<int> (ledCentre (row).y));
}

// Lamps are read at the centre of their lens, which is opaque: it shows the lamp alone. An
// unlit lens is a dim grey; a lit one moves from it toward the lamp's colour in proportion to
// its level. The blue channel measures how far: it is the strongest in both the accent and
// the cyan, and the grey's weakest lift.
bool isUnlit (juce::Colour lens)
{
    return std::max ({ red (lens), green (lens), blue (lens) }) < 100
        && std::max ({ red (lens), green (lens), blue (lens) }) - std::min ({ red (lens), green (lens), blue (lens) }) < 16;
}

float lift (juce::Colour lens, juce::Colour unlit, juce::Colour lamp)
{
    return static_cast<float> (blue (lens) - blue (unlit)) / static_cast<float> (blue (lamp) - blue (unlit));
}

// Two lamps' lifts compare as their levels, within the 8-bit rounding of the pixels (lamps at
// 0.55, 0.8 and 0.9 measure 0.55, 0.80 and 0.90 of a full one); 0.05 still tells the glow's
// steps apart.
constexpr float levelTolerance = 0.05f;
// A spot of row background clear of icon, text and lamp.
juce::Colour rowBackground (const juce::Image& image, int row)
{
    return image.getPixelAt (170, static_cast<int> (rowTop (row)) + 4);
}

class TypeSelectorTest : public GuiFixture
{
protected:
    TarnwellAudioProcessor processor;
    tarnwell::TypeSelector selector { processor };

    void SetUp() override { selector.setSize (selectorWidth, selectorHeight); }
};

TEST_F (TypeSelectorTest, RowsCoverTheirBandsAndTheGapsBelongToNone)
{
    struct Case
    {
        float x, y;
        int row;
    };
    const Case cases[] {
        { 100.0f, 0.0f, 0 },     { 100.0f, 56.5f, 0 },   { 100.0f, 58.0f, -1 }, { 100.0f, 63.5f, -1 },
        { 100.0f, 64.0f, 1 },    { 100.0f, 120.0f, 1 },  { 100.0f, 121.0f, -1 }, { 100.0f, 127.5f, 2 },
        { 100.0f, 183.9f, 2 },   { -0.5f, 30.0f, -1 },   { 216.0f, 30.0f, -1 },  { 215.9f, 30.0f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selector.rowAt ({ c.x, c.y }), c.row) << "at " << c.x << ", " << c.y;
}

TEST_F (TypeSelectorTest, AClickChangesTheParameterAndTheRowFollowsIt)
{
    setParameter (processor, tarnwell::ids::type, 0.0f);
    ASSERT_EQ (selector.getSelectedIndex(), 0);

    selector.clickAt ({ 100.0f, 58.0f });   // the gap between ROOM and PLATE
    EXPECT_EQ (valueOf (processor, tarnwell::ids::type), 0.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 0);

    selector.clickAt (rowCentre (2));
    EXPECT_EQ (valueOf (processor, tarnwell::ids::type), 2.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 2);

    // Automation and presets take the same road as a click.
    setParameter (processor, tarnwell::ids::type, 1.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 1);
}

TEST_F (TypeSelectorTest, TheSelectedRowIsDeepVioletWithACyanLamp)
{
    setParameter (processor, tarnwell::ids::type, 1.0f);
    const auto image = render (selector);
    for (int row = 0; row < 3; ++row)
    {
        const auto background = rowBackground (image, row);
        const auto led = ledPixel (image, row);
        if (row == 1)
        {
            EXPECT_GT (blue (background), green (background) + 40) << describe (background);
            EXPECT_TRUE (isCyan (led)) << describe (led);
        }
        else
        {
            EXPECT_TRUE (isDark (background)) << "row " << row << " " << describe (background);
            EXPECT_TRUE (isUnlit (led)) << "row " << row << " " << describe (led);
        }
    }
}

TEST_F (TypeSelectorTest, AnAlgorithmThatStillRingsKeepsAVioletLampUntilItStops)
{
    setParameter (processor, tarnwell::ids::type, 1.0f);
    const auto idle = render (selector);

    selector.setActiveMask (0b011);   // ROOM still rings out after switching to PLATE
    const auto ringing = render (selector);
    const auto roomLed = ledPixel (ringing, 0);
    EXPECT_GT (blue (roomLed), green (roomLed) + 40) << describe (roomLed);
    // Violet at 55 % of the selected lamp's full cyan, each from the unlit lens of its row.
    const float ringingLift = lift (roomLed, ledPixel (idle, 0), tarnwell::Palette::accent);
    const float fullLift = lift (ledPixel (ringing, 1), ledPixel (idle, 2), tarnwell::Palette::cyan);
    EXPECT_NEAR (ringingLift / fullLift, 0.55f, levelTolerance) << describe (roomLed);
    EXPECT_TRUE (isUnlit (ledPixel (ringing, 2))) << describe (ledPixel (ringing, 2));
    EXPECT_TRUE (isCyan (ledPixel (ringing, 1)));

    selector.setActiveMask (0b010);
    EXPECT_EQ (largestDifference (render (selector), idle, idle.getBounds()), 0);
}

TEST_F (TypeSelectorTest, HoverBrightensARowUntilTheMouseLeaves)
{
    setParameter (processor, tarnwell::ids::type, 1.0f);
    const auto before = render (selector);

    selector.hoverAt (rowCentre (2));
    EXPECT_EQ (selector.getHoveredIndex(), 2);
    const auto hovered = render (selector);
    EXPECT_GT (brightness (rowBackground (hovered, 2)), brightness (rowBackground (before, 2)) + 10);
    // The border is drawn at alpha 140 instead of 71.
    const int borderY = static_cast<int> (rowTop (2) + rowHeight / 2.0f);
    EXPECT_GT (brightness (hovered.getPixelAt (0, borderY)), brightness (before.getPixelAt (0, borderY)) + 20);
    EXPECT_EQ (largestDifference (hovered, before, { 0, 0, selectorWidth, 120 }), 0) << "other rows untouched";

    selector.hoverAt ({ 100.0f, 58.0f });
    EXPECT_EQ (selector.getHoveredIndex(), -1);
    selector.hoverAt (rowCentre (0));
    selector.clearHover();
    EXPECT_EQ (selector.getHoveredIndex(), -1);
    EXPECT_EQ (largestDifference (render (selector), before, before.getBounds()), 0);
}

class SmartSwitchTest : public GuiFixture
{
protected:
    tarnwell::SmartSwitch smartSwitch;

    void SetUp() override
    {
        smartSwitch.setButtonText ("SMART");
        smartSwitch.setSize (196, 52);
    }

    juce::Colour ledCentre (const juce::Image& image) const { return image.getPixelAt (23, 26); }
};

TEST_F (SmartSwitchTest, TheBadgeSitsInItsSlotOnAndOff)
{
    // 196 x 52: badge slot 40 wide at x = 151, the badge 36 x 18 at (153, 18).
    for (const bool on : { true, false })
    {
        smartSwitch.setToggleState (on, juce::dontSendNotification);
        const auto image = render (smartSwitch);
        const auto inBadge = image.getPixelAt (156, 27);
        const auto leftOfBadge = image.getPixelAt (150, 27);
        const auto belowBadge = image.getPixelAt (171, 37);
        if (on)
        {
            EXPECT_GT (brightness (inBadge), 650) << describe (inBadge);
            EXPECT_LT (brightness (leftOfBadge), 450) << describe (leftOfBadge);
            EXPECT_LT (brightness (belowBadge), 450) << describe (belowBadge);
        }
        else
        {
            EXPECT_LT (distance (inBadge, tarnwell::Palette::background), 12) << describe (inBadge);
            EXPECT_GT (distance (leftOfBadge, tarnwell::Palette::background), 12) << describe (leftOfBadge);
        }
    }
}

TEST_F (SmartSwitchTest, TheLampFollowsTheClashCutOnlyWhileOn)
{
    const auto lampAt = [this] (bool on, float cutDb) {
        smartSwitch.setToggleState (on, juce::dontSendNotification);
        smartSwitch.setActivity (tarnwell::SmartSwitch::activityForCut (cutDb));
        return ledCentre (render (smartSwitch));
    };
    const auto unlit = lampAt (false, -3.0f);
    EXPECT_EQ (smartSwitch.ledLevel(), 0.0f);
    EXPECT_TRUE (isUnlit (unlit)) << describe (unlit);

    // Full from 6 dB of cut: as bright as the selected type's lamp, the other full cyan lamp.
    const auto full = lampAt (true, -9.0f);
    EXPECT_FLOAT_EQ (smartSwitch.ledLevel(), 1.0f);
    EXPECT_TRUE (isCyan (full)) << describe (full);
    TarnwellAudioProcessor processor;
    tarnwell::TypeSelector selector { processor };
    selector.setSize (selectorWidth, selectorHeight);
    setParameter (processor, tarnwell::ids::type, 1.0f);
    const auto selectorImage = render (selector);
    EXPECT_NEAR (lift (full, unlit, tarnwell::Palette::cyan),
                 lift (ledPixel (selectorImage, 1), ledPixel (selectorImage, 0), tarnwell::Palette::cyan), levelTolerance)
        << describe (full);

    // Below that the lamp dims with the cut, to 80 % with none.
    struct Case
    {
        float cutDb, level;
    };
    for (const auto& c : { Case { 0.0f, 0.8f }, Case { -3.0f, 0.9f } })
    {
        const auto lamp = lampAt (true, c.cutDb);
        EXPECT_FLOAT_EQ (smartSwitch.ledLevel(), c.level) << c.cutDb << " dB";
        EXPECT_NEAR (lift (lamp, unlit, tarnwell::Palette::cyan) / lift (full, unlit, tarnwell::Palette::cyan), c.level, levelTolerance)
            << c.cutDb << " dB: " << describe (lamp);
    }
}

TEST_F (SmartSwitchTest, SmallGlowChangesAreNotStored)
{
    smartSwitch.setActivity (0.5f);
    smartSwitch.setActivity (0.515f);
    EXPECT_FLOAT_EQ (smartSwitch.getActivity(), 0.5f);
    smartSwitch.setActivity (0.53f);
    EXPECT_FLOAT_EQ (smartSwitch.getActivity(), 0.53f);
}

class DonateButtonTest : public GuiFixture
{
};

TEST_F (DonateButtonTest, OpensTheDonationPageThroughItsOpener)
{
    tarnwell::DonateButton button;
    juce::StringArray opened;
    button.setPageOpener ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    button.openDonationPage();
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], juce::String (tarnwell::donationPageAddress));
    EXPECT_TRUE (juce::URL (tarnwell::donationPageAddress).isWellFormed());
}

TEST_F (DonateButtonTest, OpeningThePageWhereNoBrowserStartsLeavesNoProcessBehind)
{
    // No opener on the path, so whatever is launched ends at once: a host must not be left with a
    // finished child it never reaps.
    while (waitpid (-1, nullptr, WNOHANG) > 0) {}
    const auto emptyFolder = juce::File::createTempFile ("no-browsers");
    ASSERT_TRUE (emptyFolder.createDirectory());
    const juce::String oldPath (std::getenv ("PATH"));
    ::setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);
    tarnwell::DonateButton::openInDefaultBrowser (juce::URL (tarnwell::donationPageAddress));
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    emptyFolder.deleteRecursively();

    juce::Thread::sleep (300);
    int leftBehind = 0;
    while (waitpid (-1, nullptr, WNOHANG) > 0)
        ++leftBehind;
    EXPECT_EQ (leftBehind, 0);
}

TEST_F (DonateButtonTest, DrawsTheCupAndTheTextOnTheViolet)
{
    tarnwell::DonateButton button;
    button.setPageOpener ({});
    button.setSize (108, 28);
    const auto image = render (button);
    const auto isDarkInk = [] (juce::Colour c) { return brightness (c) < 300; };

    // The cup is scaled by 0.62 × 27 / 24 from x = 11.5: its left wall near x = 13.6, its body
    // inside stays violet.
    const float s = 0.62f * 27.0f / 24.0f;
    const float top = 13.5f + 0.5f - 0.31f * 27.0f;
    EXPECT_TRUE (isDarkInk (image.getPixelAt (juce::roundToInt (11.5f + 3.0f * s - 0.5f), juce::roundToInt (top + 12.0f * s))));
    EXPECT_FALSE (isDarkInk (image.getPixelAt (juce::roundToInt (11.5f + 10.0f * s), juce::roundToInt (top + 13.0f * s))));
    EXPECT_EQ (distance (image.getPixelAt (4, 14), tarnwell::Palette::accent), 0);

    // "Donate" fills the rest of the pill: dark ink right of the cup, none past the text box.
    EXPECT_GT (count (image, { 32, 6, 64, 16 }, isDarkInk), 40);
    EXPECT_EQ (count (image, { 98, 8, 6, 12 }, isDarkInk), 0);
}
} // namespace
