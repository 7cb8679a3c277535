/*
 * Tests for three display components (TailView, EqResponseView and StereoMeter), each built on a
 * TarnwellAudioProcessor and painted to an image through the fixture's render. Values reach the
 * views in different ways: through setShownValues for TailView, through parameters or setCutoffs
 * for EqResponseView, and through the processor's meter fields plus refreshLevels for StereoMeter.
 * The paintprobe helpers then count or measure coloured pixels in fixed areas of the image. The
 * boolean setters are checked to report a change only when the picture would differ. The final
 * tests use displaytest::KeptPicture at four scales, including fractional ones, to compare the
 * picture built from the asked-for repaints against a full paint.
 */
#include "unit/gui/DisplayRepaints.h"
#include "unit/gui/PaintProbe.h"

#include "gui/displays/EqResponseView.h"
#include "gui/look/Palette.h"
#include "gui/displays/StereoMeter.h"
#include "gui/displays/TailView.h"

#include <cmath>
#include <vector>

namespace
{
using namespace paintprobe;

// The tail view in its layout slot: plot 198 x 141 from (10, 24).
constexpr int tailWidth = 236, tailHeight = 186;
// The plot spans x 10 to 208 and y 24 to 165, since 24 + 141 = 165. Tick positions and the label
// row below the plot are derived from these two numbers.
constexpr float plotWidth = 198.0f, plotBottom = 165.0f;

// Default display values for one TailView picture. values() lists the fields in the order the
// TailView::Values brace initialiser expects, so reordering fields here silently swaps values.
struct TailSettings
{
    float type = 1.0f, effectivePreDelayMs = 0.0f, decay = 2.0f, size = 0.5f, damping = 7000.0f, character = 0.5f,
          preDelay = 0.0f, smart = 0.0f;

    tarnwell::TailView::Values values() const
    {
        return { type, effectivePreDelayMs, decay, size, damping, character, preDelay, smart };
    }
};

class TailViewTest : public GuiFixture
{
protected:
    TarnwellAudioProcessor processor;

    // A fresh view per call keeps nothing over from an earlier render. The level -66 dB is what
    // wetLevelToDb gives for a wet level of 0, which is the bottom of its range.
    juce::Image renderTail (const TailSettings& settings)
    {
        tarnwell::TailView view (processor);
        view.setSize (tailWidth, tailHeight);
        view.setShownValues (settings.values(), -66.0f);
        return render (view);
    }
};

// Only raisedBySmart has an effective pre-delay above the chosen one (46 ms against 10 ms).
// chosenWithSmart has SMART on, but the chosen 46 ms already matches the effective value, so it
// must stay violet like chosen.
TEST_F (TailViewTest, PreDelayHatchingTurnsCyanOnlyWhenSmartRaisedIt)
{
    // Pre-delay 46 ms in every case, so the hatched strip covers the same pixels.
    TailSettings raisedBySmart;
    raisedBySmart.type = 0.0f;
    raisedBySmart.effectivePreDelayMs = 46.0f;
    raisedBySmart.preDelay = 10.0f;
    raisedBySmart.smart = 1.0f;
    auto chosen = raisedBySmart;
    chosen.preDelay = 46.0f;
    chosen.smart = 0.0f;
    auto chosenWithSmart = chosen;
    chosenWithSmart.smart = 1.0f;

    const auto cyanImage = renderTail (raisedBySmart);
    const juce::Rectangle<int> strip (13, 30, 18, 120);   // between the dry impulse and the decay line
    const juce::Rectangle<int> preLabel (10, 5, 150, 14);
    // Green minus red measures cyan-ness. The violet cases below must stay at 3 or less there and
    // show blue over green by at least 10 instead.
    EXPECT_GE (largest (cyanImage, strip, [] (juce::Colour c) { return green (c) - red (c); }), 10);
    EXPECT_GT (count (cyanImage, preLabel, isCyan), 10);

    for (const auto& settings : { chosen, chosenWithSmart })
    {
        const auto violetImage = renderTail (settings);
        EXPECT_LE (largest (violetImage, strip, [] (juce::Colour c) { return green (c) - red (c); }), 3);
        EXPECT_GE (largest (violetImage, strip, [] (juce::Colour c) { return blue (c) - green (c); }), 10);
        EXPECT_EQ (count (violetImage, preLabel, isCyan), 0);
    }
}

TEST_F (TailViewTest, TheHighsLineShowsOnlyWhileDampingShortensThem)
{
    struct Case
    {
        float dampingHz;
        bool highsShown;
    };
    // hf = (damping / 16000)^0.75 must stay below 0.97, i.e. damping below about 15360 Hz.
    const Case cases[] { { 1000.0f, true }, { 7000.0f, true }, { 15000.0f, true }, { 15400.0f, false }, { 20000.0f, false } };
    for (const auto& c : cases)
    {
        TailSettings settings;
        settings.damping = c.dampingHz;
        const auto image = renderTail (settings);
        // The counted area runs from x 0 to the plot's right edge at 10 + 198 = 208 over the full
        // height, so cyan right of the plot does not count.
        const int cyanPixels = count (image, { 0, 0, 10 + static_cast<int> (plotWidth), tailHeight }, isCyan);
        if (c.highsShown)
            EXPECT_GT (cyanPixels, 30) << c.dampingHz << " Hz";
        else
            EXPECT_EQ (cyanPixels, 0) << c.dampingHz << " Hz";
    }
}

TEST_F (TailViewTest, TheHighsLabelStaysReadableOverEveryAlgorithmsEarlyStructure)
{
    // SPRING's echo bars reach up through where the label sits: nothing of them may show in it,
    // only the label's cyan on its dark ground.
    for (const float type : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (type);
        TailSettings settings;
        settings.type = type;
        tarnwell::TailView view (processor);
        view.setSize (tailWidth, tailHeight);
        view.setShownValues (settings.values(), -66.0f);
        const auto image = render (view);
        // Insetting the label box by one pixel keeps antialiased border pixels out of the check.
        // The integer container then rounds the float area outwards to whole pixels.
        const auto label = view.getHighsLabelArea().reduced (1.0f).getSmallestIntegerContainer();
        ASSERT_FALSE (label.isEmpty());
        EXPECT_GT (count (image, label, isCyan), 10);
        // Any bright pixel that is not cyan inside the label means the echo bars or another trace
        // shows through it.
        EXPECT_EQ (count (image, label, [] (juce::Colour c) { return ! isCyan (c) && brightness (c) > 200; }), 0);
    }
}

TEST_F (TailViewTest, TimeTicksAtTwentySecondsKeepThirtyPixelsApart)
{
    TailSettings settings;
    settings.decay = 20.0f;
    settings.effectivePreDelayMs = 250.0f;
    settings.preDelay = 250.0f;
    const auto image = renderTail (settings);

    // Columns of the label row holding text, grouped into labels.
    std::vector<std::pair<int, int>> labels;
    // Each column of the 12-pixel row just below the plot bottom (y 166 to 177) counts as text
    // when any pixel in it is brighter than 150.
    for (int x = 0; x < tailWidth; ++x)
    {
        if (count (image, { x, static_cast<int> (plotBottom) + 1, 1, 12 }, [] (juce::Colour c) { return brightness (c) > 150; }) == 0)
            continue;
        // A lit column within 4 pixels of the previous lit one extends the current label, so gaps
        // between glyphs do not split one label into several.
        if (! labels.empty() && x - labels.back().second <= 4)
            labels.back().second = x;
        else
            labels.emplace_back (x, x);
    }

    // T = 0.25 + 20 × 1.08 s on a square-root axis: 10ms, 1.0s, 5.0s, 10s and 20s are drawn;
    // 20ms to 500ms and 2.0s fall within 30 pixels of a drawn tick.
    const double span = 0.25 + 20.0 * 1.08;
    const double drawnTicks[] { 0.01, 1.0, 5.0, 10.0, 20.0 };
    ASSERT_EQ (labels.size(), std::size (drawnTicks));
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // Square-root time axis: for the 1.0 s tick, the span is 21.85 s and sqrt(1 / 21.85) =
        // 0.214, which gives x = 10 + 198 × 0.214 ≈ 52.4.
        const double x = 10.0 + plotWidth * std::sqrt (drawnTicks[i] / span);
        // Columns are treated as pixel spans from first to last + 1. A label covering columns 50
        // to 54 therefore has its centre at 52.5.
        const double centre = (labels[i].first + labels[i].second + 1) / 2.0;
        EXPECT_NEAR (centre, x, 3.0) << drawnTicks[i] << " s";
    }
}

TEST_F (TailViewTest, StoresAndRepaintsOnlyOnChange)
{
    tarnwell::TailView view (processor);
    TailSettings settings;
    // setShownValues returns whether anything shown changed.
    EXPECT_TRUE (view.setShownValues (settings.values(), -30.0f));
    // A level 0.25 dB away counts as no change. The stored level stays at -30, so the next step is
    // measured from -30 and not from -30.25.
    EXPECT_FALSE (view.setShownValues (settings.values(), -30.25f));
    EXPECT_FLOAT_EQ (view.getLevelDb(), -30.0f);
    // This level is 0.35 dB from the stored -30, which is enough to count as a change.
    EXPECT_TRUE (view.setShownValues (settings.values(), -30.35f));
    settings.size = 0.51f;
    EXPECT_TRUE (view.setShownValues (settings.values(), -30.35f));

    EXPECT_FLOAT_EQ (tarnwell::TailView::wetLevelToDb (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (tarnwell::TailView::wetLevelToDb (0.0f), -66.0f);
    // A wet level of 0.1 maps to -20 dB, so the curve is 20·log10(level), with 0 giving the -66 dB
    // floor instead of minus infinity.
    EXPECT_NEAR (tarnwell::TailView::wetLevelToDb (0.1f), -20.0f, 1e-4f);
}

TEST_F (TailViewTest, KeepsWhatLiesBehindItAndRepaintsItsPictureWhenAValueChanges)
{
    // An opaque display shows its parent's paint in its rounded corners, kept from the first paint.
    struct RedPanel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    } panel;
    panel.setSize (300, 220);
    tarnwell::TailView view (processor);
    panel.addAndMakeVisible (view);
    view.setBounds (20, 10, tailWidth, tailHeight);
    // The view must report itself opaque, yet the red corner check below expects the parent's
    // paint to show through.
    ASSERT_TRUE (view.isOpaque());

    TailSettings settings;
    settings.damping = 20000.0f;
    view.setShownValues (settings.values(), -66.0f);
    const auto plain = render (panel);
    // Pixel (20, 10) is the view's own top-left corner, inside its rounded-corner cut-out, so it
    // must show the panel's pure red.
    EXPECT_EQ (distance (plain.getPixelAt (20, 10), juce::Colours::red), 0) << describe (plain.getPixelAt (20, 10));
    // The plot in panel coordinates: the view's x of 20 plus the plot's 10 gives 30.
    const juce::Rectangle<int> plot (30, 10, 198, tailHeight);
    EXPECT_EQ (count (plain, plot, isCyan), 0);

    // The kept picture follows the values: the HIGHS line appears, and goes again.
    settings.damping = 1000.0f;
    view.setShownValues (settings.values(), -66.0f);
    EXPECT_GT (count (render (panel), plot, isCyan), 30);
    settings.damping = 20000.0f;
    view.setShownValues (settings.values(), -66.0f);
    // Going back to damping 20000 must give exactly the first picture, so nothing of the HIGHS
    // line may stay in the kept image.
    EXPECT_EQ (largestDifference (render (panel), plain, plain.getBounds()), 0);
}

class EqResponseViewTest : public GuiFixture
{
protected:
    TarnwellAudioProcessor processor;

    /** The row where the curve crosses a column: the most violet pixel. */
    static int curveRow (const juce::Image& image, int x)
    {
        // Rows within 6 pixels of the top and bottom edges are skipped. The strict > keeps the
        // topmost row on ties, and -1 comes back only for images 12 or fewer pixels tall.
        int bestRow = -1, best = -1;
        for (int y = 6; y < image.getHeight() - 6; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            if (red (c) + blue (c) > best)
            {
                best = red (c) + blue (c);
                bestRow = y;
            }
        }
        return bestRow;
    }
};

TEST_F (EqResponseViewTest, KnobsAtTheirEndsDrawAFlatLine)
{
    tarnwell::EqResponseView view (processor);
    view.setSize (176, 96);
    // Both cuts at the ends of their range (20 Hz and 20 kHz) must leave the curve flat at 0 dB
    // across the plot.
    setParameter (processor, tarnwell::ids::lowCut, 20.0f);
    setParameter (processor, tarnwell::ids::highCut, 20000.0f);
    const auto flat = render (view);
    // 0 dB lies 12 % of the 84-pixel plot below its top: y = 16.1.
    for (const int x : { 8, 40, 88, 130, 168 })
        EXPECT_NEAR (curveRow (flat, x), 16, 1) << "x " << x;

    setParameter (processor, tarnwell::ids::lowCut, 200.0f);
    setParameter (processor, tarnwell::ids::highCut, 5000.0f);
    const auto shaped = render (view);
    // A 200 Hz low cut pulls the left end far below the 0 dB row, and a 5 kHz high cut pulls the
    // right end down. The middle column at x 88 stays within 2 pixels of 0 dB.
    EXPECT_GT (curveRow (shaped, 8), 60);
    EXPECT_GT (curveRow (shaped, 168), 40);
    EXPECT_NEAR (curveRow (shaped, 88), 16, 2);
}

TEST_F (EqResponseViewTest, ResponseIsTheTailEqsButterworthPair)
{
    struct Case
    {
        float hz, lowCut, highCut, db, tolerance;
    };
    // Each cut is a second-order Butterworth filter: |H|² = r⁴ / (1 + r⁴). At 50 Hz under a 100 Hz
    // low cut, r = 0.5 gives 10·log10(0.0625 / 1.0625) = -12.305 dB. At 20 kHz under a 1 kHz high
    // cut, 10·log10(1 / (1 + 20⁴)) = -52.04 dB. The rows with zero tolerance demand exactly 0 dB,
    // so cutoffs at or just inside 20 Hz and 20 kHz contribute nothing, even at their own
    // frequency.
    const Case cases[] {
        { 1000.0f, 20.0f, 20000.0f, 0.0f, 0.0f },      { 20.0f, 20.5f, 19900.0f, 0.0f, 0.0f },
        { 20000.0f, 20.0f, 19900.0f, 0.0f, 0.0f },     { 100.0f, 100.0f, 20000.0f, -3.0103f, 1e-3f },
        { 5000.0f, 20.0f, 5000.0f, -3.0103f, 1e-3f },  { 50.0f, 100.0f, 20000.0f, -12.305f, 0.02f },
        { 20.0f, 1000.0f, 20000.0f, -67.96f, 0.02f },  { 20000.0f, 1000.0f, 1000.0f, -52.04f, 0.02f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tarnwell::EqResponseView::responseDb (c.hz, c.lowCut, c.highCut), c.db, c.tolerance)
            << c.hz << " Hz, cuts " << c.lowCut << " / " << c.highCut;

    tarnwell::EqResponseView view (processor);
    // setCutoffs reports true only when a cutoff moves. Repeating the same pair returns false.
    EXPECT_TRUE (view.setCutoffs (120.0f, 11000.0f));
    EXPECT_FALSE (view.setCutoffs (120.0f, 11000.0f));
    EXPECT_TRUE (view.setCutoffs (121.0f, 11000.0f));
}

class StereoMeterTest : public GuiFixture
{
protected:
    TarnwellAudioProcessor processor;
};

TEST_F (StereoMeterTest, SegmentsLightUpToTheLevel)
{
    tarnwell::StereoMeter meter (processor);
    meter.setSize (24, 240);
    processor.meterLeft = 1.0f;    // 0 dBFS: all twenty
    processor.meterRight = 0.5f;   // about -6 dB: up to the -9 dB segment
    const auto image = render (meter);

    // 234 usable pixels shared by 20 segments gives a pitch of 11.7 pixels, each lit segment being
    // 2 pixels shorter than its pitch.
    const float pitch = (240.0f - 6.0f) / 20.0f;
    for (int i = 0; i < tarnwell::StereoMeter::numSegments; ++i)
    {
        // Samples the middle of segment i, counted from the bottom. For i = 0: 238 − 11.7 + 4.85 =
        // 231.15, which gives row 231.
        const int y = static_cast<int> (240.0f - 2.0f - static_cast<float> (i + 1) * pitch + (pitch - 2.0f) / 2.0f);
        const auto left = image.getPixelAt (6, y), right = image.getPixelAt (17, y);
        EXPECT_GT (brightness (left), 300) << "left segment " << i << " " << describe (left);
        // litSegments(0.5) is 17, so the right bar lights segments 0 to 16 only.
        if (i <= 16)
            EXPECT_GT (brightness (right), 300) << "right segment " << i << " " << describe (right);
        else
            EXPECT_LT (brightness (right), 200) << "right segment " << i << " " << describe (right);

        // The top two segments are red, segments 14 to 17 are accentLight, and the rest are
        // accent.
        const auto expected = i >= 18 ? tarnwell::Palette::red : i >= 14 ? tarnwell::Palette::accentLight : tarnwell::Palette::accent;
        EXPECT_LE (distance (left, expected), 2) << "segment " << i << " " << describe (left);
    }
}
} // namespace

namespace
{
TEST_F (StereoMeterTest, RepaintsOnlyWhenABarGainsOrLosesASegment)
{
    tarnwell::StereoMeter meter (processor);
    meter.setSize (24, 240);
    EXPECT_EQ (tarnwell::StereoMeter::litSegments (1.0f), 20);
    EXPECT_EQ (tarnwell::StereoMeter::litSegments (0.5f), 17);   // -6 dB: up to the -9 dB segment
    // Zero and NaN levels both light no segment.
    EXPECT_EQ (tarnwell::StereoMeter::litSegments (0.0f), 0);
    EXPECT_EQ (tarnwell::StereoMeter::litSegments (std::nanf ("")), 0);

    processor.meterLeft = 0.5f;
    processor.meterRight = 0.5f;
    // The first call after construction always reports a change, because no levels have been
    // painted yet.
    EXPECT_TRUE (meter.refreshLevels()) << "never painted";
    auto shown = render (meter);

    struct Step
    {
        float left, right;
        bool repaints;
    };
    const Step steps[] {
        { 0.46f, 0.49f, false },   // both still short of the -6 dB segment
        { 0.46f, 0.3f, true },     // the right bar loses a segment
        { 0.3f, 0.3f, true },
        { 0.31f, 0.29f, false },
        { 1.0f, 0.29f, true },
    };
    for (const auto& s : steps)
    {
        processor.meterLeft = s.left;
        processor.meterRight = s.right;
        EXPECT_EQ (meter.refreshLevels(), s.repaints) << s.left << " / " << s.right;
        // A level that does not repaint would not have changed the picture either.
        const auto fresh = render (meter);
        if (! s.repaints)
        {
            EXPECT_EQ (largestDifference (fresh, shown, fresh.getBounds()), 0) << s.left << " / " << s.right;
        }
        shown = fresh;
        EXPECT_FALSE (meter.refreshLevels()) << "just painted";
    }

    // A paint of part of the meter does not count as showing the levels.
    processor.meterLeft = 0.05f;
    // The clip keeps only the top 100 of 240 rows, so this paint must not mark the new levels as
    // shown.
    juce::Image part (juce::Image::ARGB, 24, 240, true);
    {
        juce::Graphics g (part);
        g.reduceClipRegion (0, 0, 24, 100);
        meter.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (meter.refreshLevels());
}
} // namespace

namespace
{
TEST_F (TailViewTest, RepaintingWhatEachChangeAsksForShowsTheWholeNewPicture)
{
    struct Step
    {
        float type, decay, damping, levelDb;
    };
    // The level alone moving a little, near the bottom (where the fill's corners shrink) and to
    // the empty bar repaints only part of the bar.
    const Step steps[] { { 1.0f, 2.0f, 7000.0f, -40.0f }, { 1.0f, 2.0f, 7000.0f, -12.0f }, { 1.0f, 2.0f, 7000.0f, -65.0f },
                         { 1.0f, 2.0f, 7000.0f, -64.4f }, { 1.0f, 2.0f, 7000.0f, -66.0f }, { 1.0f, 2.0f, 7000.0f, -64.9f },
                         { 1.0f, 2.0f, 7000.0f, -20.0f }, { 1.0f, 2.0f, 7000.0f, -20.5f }, { 1.0f, 2.0f, 7000.0f, -0.1f },
                         { 1.0f, 2.0f, 7000.0f, -0.5f }, { 0.0f, 2.0f, 7000.0f, -30.0f }, { 0.0f, 9.0f, 20000.0f, -30.0f },
                         { 2.0f, 9.0f, 1000.0f, -3.0f } };
    // The fractional scales 0.4 and 1.5 put repaint areas on non-integer device pixels, where
    // rounding could leave changed edges unrepainted.
    for (const float scale : { 1.0f, 2.0f, 0.4f, 1.5f })
    {
        tarnwell::TailView view (processor);
        view.setSize (tailWidth, tailHeight);
        TailSettings settings;
        view.setShownValues (settings.values(), -66.0f);
        displaytest::KeptPicture screen (view, scale);
        for (const auto& step : steps)
        {
            settings.type = step.type;
            settings.decay = step.decay;
            settings.damping = step.damping;
            view.setShownValues (settings.values(), step.levelDb);
            // The picture rebuilt from the repaints the view asked for is compared with a full
            // paint at the same scale. Any changed pixel outside the asked-for areas shows up as a
            // difference.
            const auto& shown = screen.update();
            EXPECT_EQ (largestDifference (shown, screen.paintWhole(), shown.getBounds()), 0)
                << step.type << " " << step.decay << " " << step.levelDb << " at " << scale;
        }
    }
}

TEST_F (StereoMeterTest, RepaintingWhatEachLevelAsksForShowsTheWholeNewPicture)
{
    // Jumps, and single segments on and off in one bar or both, at the top and the bottom.
    const std::pair<float, float> levels[] { { 0.5f, 0.5f },   { 0.45f, 0.52f },  { 0.2f, 0.9f },   { 1.0f, 0.0f },
                                             { 0.0f, 1.0f },   { 0.002f, 0.8f },  { 0.0015f, 0.7f }, { 0.0015f, 0.72f },
                                             { 0.95f, 0.05f }, { 0.75f, 0.05f }, { 0.0f, 0.0f } };
    for (const float scale : { 1.0f, 2.0f, 0.4f, 1.5f })
    {
        tarnwell::StereoMeter meter (processor);
        meter.setSize (24, 240);
        displaytest::KeptPicture screen (meter, scale);
        // The levels are chosen to turn single segments on and off at the top and bottom of each
        // bar, separately and together, alongside full-range jumps.
        for (const auto& [left, right] : levels)
        {
            processor.meterLeft = left;
            processor.meterRight = right;
            meter.refreshLevels();
            const auto& shown = screen.update();
            EXPECT_EQ (largestDifference (shown, screen.paintWhole(), shown.getBounds()), 0) << left << " / " << right << " at " << scale;
        }
    }
}
} // namespace
