/*
 * Tests for HarmonicScope and NoteReadout. Helper functions build SmartSnapshot analysis frames: a
 * quiet base frame, an appended partial, and two deterministic frame sequences. The scope and
 * readout are painted through the fixture's render and probed for colours in known layout areas.
 * setSnapshot is checked for how it holds the tail and smooths the cut across frame counters.
 * NoteReadout::readingFrom is checked for note names, cents, text and dimming. setReading and
 * showAnalysis are checked to report a change only when the shown reading changes. KeptPicture
 * runs at four scales confirm that asked-for repaints rebuild the whole new picture.
 */
#include "unit/gui/DisplayRepaints.h"
#include "unit/gui/PaintProbe.h"

#include "gui/displays/HarmonicScope.h"
#include "gui/displays/NoteReadout.h"
#include "gui/look/Palette.h"

#include <cmath>

namespace
{
using namespace paintprobe;
using tarnwell::SmartSnapshot;

// The scope in its layout slot: plot 384 x 189 from (10, 24), 50 Hz to 12 kHz.
constexpr int scopeWidth = 404, scopeHeight = 234;
// The plot bottom is 24 + 189 = 213.
constexpr float plotWidth = 384.0f, plotBottom = 213.0f;

// Log frequency axis: 12000 / 50 = 240, so log(240) spans the full plot width. For 1000 Hz: ln 20
// / ln 240 = 0.547, which gives x ≈ 10 + 384 × 0.547 ≈ 219.9.
float scopeX (float hz) { return 10.0f + plotWidth * std::log (hz / 50.0f) / std::log (240.0f); }

// Every band sits at -140 dB and no partial is added, with SMART on and frame counter 1, so the
// frame has a counter to compare against.
SmartSnapshot quietSnapshot()
{
    SmartSnapshot s;
    s.tailDb.fill (-140.0f);
    s.smartOn = true;
    s.frameCounter = 1;
    return s;
}

// Appends one partial at index numPartials. Callers must keep the count below the size of the
// partial arrays.
SmartSnapshot withPartial (SmartSnapshot s, float hz, float weight = 1.0f)
{
    s.partialHz[static_cast<size_t> (s.numPartials)] = hz;
    s.partialWeight[static_cast<size_t> (s.numPartials)] = weight;
    ++s.numPartials;
    return s;
}

class HarmonicScopeTest : public GuiFixture
{
protected:
    TarnwellAudioProcessor processor;

    juce::Image renderScope (const SmartSnapshot& snapshot)
    {
        tarnwell::HarmonicScope scope (processor);
        scope.setSize (scopeWidth, scopeHeight);
        scope.setSnapshot (snapshot);
        return render (scope);
    }
};

TEST_F (HarmonicScopeTest, PartialsAreDrawnFromFiftyHertzToTwelveKilohertz)
{
    const auto baseline = renderScope (quietSnapshot());
    struct Case
    {
        float hz;
        bool drawn;
    };
    // 49 Hz and 12001 Hz fall just outside the 50 Hz to 12 kHz axis and must leave the picture
    // identical to the quiet baseline.
    const Case cases[] { { 49.0f, false }, { 50.0f, true }, { 1000.0f, true }, { 12000.0f, true }, { 12001.0f, false } };
    for (const auto& c : cases)
    {
        const auto image = renderScope (withPartial (quietSnapshot(), c.hz));
        if (! c.drawn)
        {
            EXPECT_EQ (largestDifference (image, baseline, image.getBounds()), 0) << c.hz << " Hz";
            continue;
        }
        // A bar of 0.38 of the plot height rising from the bottom at x(f), the right edge for 12 kHz.
        const int x = static_cast<int> (std::floor (scopeX (c.hz)));
        // Two columns around x, from 60 to 10 pixels above the plot bottom (rows 153 to 202).
        const juce::Rectangle<int> bar (x - 1, static_cast<int> (plotBottom) - 60, 2, 50);
        EXPECT_GE (count (image, bar, isCyan), 40) << c.hz << " Hz";
        // Everything from 4 pixels right of the bar onwards must match the baseline. For 12 kHz, x
        // = 394, so only columns 398 and beyond are compared.
        EXPECT_EQ (largestDifference (image, baseline, image.getBounds().withTrimmedLeft (x + 4)), 0) << c.hz << " Hz";
    }
}

TEST_F (HarmonicScopeTest, TheNoteMarkerNeedsAValidPitchAboveFiftyHertz)
{
    const auto baseline = renderScope (quietSnapshot());
    struct Case
    {
        bool pitchValid;
        float noteHz;
        bool marked;
    };
    // 50 Hz exactly is not marked, so the marker needs a valid pitch strictly above 50 Hz.
    const Case cases[] { { true, 49.0f, false }, { true, 50.0f, false }, { true, 55.0f, true }, { true, 440.0f, true },
                         { false, 440.0f, false } };
    for (const auto& c : cases)
    {
        auto snapshot = quietSnapshot();
        snapshot.pitchValid = c.pitchValid;
        snapshot.noteHz = c.noteHz;
        const auto image = renderScope (snapshot);
        if (c.marked)
        {
            const int x = static_cast<int> (scopeX (c.noteHz));
            // The marker is looked for in a 7 × 5 box at the top edge of the plot (y 24) around
            // the note's x.
            EXPECT_GT (count (image, { x - 3, 24, 7, 5 }, isCyan), 8) << c.noteHz << " Hz";
        }
        else
        {
            EXPECT_EQ (largestDifference (image, baseline, image.getBounds()), 0) << c.noteHz << " Hz";
        }
    }
}

TEST_F (HarmonicScopeTest, SmartOffShadesThePlotAndSaysSoButKeepsItVisible)
{
    auto on = withPartial (quietSnapshot(), 1000.0f);
    on.tailDb.fill (-40.0f);   // a tail filling the lower part of the plot
    auto off = on;
    off.smartOn = false;
    auto offWithoutPartial = off;
    offWithoutPartial.numPartials = 0;

    const auto onImage = renderScope (on), offImage = renderScope (off);
    const juce::Rectangle<int> textBand (60, 110, 290, 18);
    const auto isText = [] (juce::Colour c) { return brightness (c) > 350; };
    EXPECT_GT (count (offImage, textBand, isText), 30);
    EXPECT_EQ (count (onImage, textBand, isText), 0);

    // The tail's fill shows through the shade, darker.
    const auto tailOn = onImage.getPixelAt (120, 160), tailOff = offImage.getPixelAt (120, 160);
    EXPECT_LT (brightness (tailOff), brightness (tailOn) - 20) << describe (tailOn) << " " << describe (tailOff);
    EXPECT_GT (brightness (tailOff), brightness (tarnwell::Palette::background) + 5) << describe (tailOff);

    const int partialX = static_cast<int> (scopeX (1000.0f));
    // The partial's bar must still differ by more than 40 from the same frame without it, so the
    // shade dims but does not hide it.
    EXPECT_GT (largestDifference (offImage, renderScope (offWithoutPartial), { partialX - 1, 150, 3, 60 }), 40);
}

TEST_F (HarmonicScopeTest, NewFramesHoldTheTailAndHalveTheCut)
{
    tarnwell::HarmonicScope scope (processor);
    auto snapshot = quietSnapshot();
    // Sets band 0's tail and cut, then returns whether setSnapshot took the frame.
    const auto step = [&] (uint32_t counter, float tailDb, float removedDb)
    {
        snapshot.frameCounter = counter;
        snapshot.tailDb[0] = tailDb;
        snapshot.removedDb[0] = removedDb;
        return scope.setSnapshot (snapshot);
    };

    struct Step
    {
        uint32_t counter;
        float tailDb, removedDb;
        bool taken;
        float heldDb, smoothedDb;
    };
    // In these steps the held tail falls 2.5 dB per new frame while the incoming tail is lower,
    // and jumps straight to a louder one. The cut moves halfway to its new value each frame: -2.5
    // towards -6 gives -4.25.
    const Step steps[] {
        { 5, -20.0f, -10.0f, true, -20.0f, -10.0f },   // the first frame is shown as it is
        { 5, -80.0f, 0.0f, false, -20.0f, -10.0f },    // same frame counter: nothing moves
        { 6, -40.0f, 0.0f, true, -22.5f, -5.0f },
        { 7, -40.0f, 0.0f, true, -25.0f, -2.5f },
        { 8, -10.0f, -6.0f, true, -10.0f, -4.25f },    // a louder tail shows at once
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ (step (s.counter, s.tailDb, s.removedDb), s.taken) << "frame " << s.counter;
        EXPECT_FLOAT_EQ (scope.getHeldTailDb()[0], s.heldDb) << "frame " << s.counter;
        EXPECT_FLOAT_EQ (scope.getSmoothedRemovedDb()[0], s.smoothedDb) << "frame " << s.counter;
    }
}

/** A run of analysis frames that moves everything the scope draws: a tail that rises and
    falls, a cut, partials that come, drift and go, a note that moves and drops out, SMART
    switched off and on again. */
SmartSnapshot movingFrame (int n)
{
    // Seeding with the frame number makes every frame repeatable, so frame 13 can be rebuilt
    // identically.
    juce::Random random (77 + n);
    SmartSnapshot s;
    // The tail falls 8 dB per frame from -20 to -60 at n = 5, then climbs 10 dB per frame from -80
    // at n = 6 to -10 at n = 13.
    const float level = n < 6 ? -20.0f - 8.0f * static_cast<float> (n) : -80.0f + 10.0f * static_cast<float> (n - 6);
    for (size_t k = 0; k < static_cast<size_t> (SmartSnapshot::numBands); ++k)
    {
        s.tailDb[k] = level - 0.3f * static_cast<float> (k) + random.nextFloat() * 12.0f;
        // Bands with k % 7 equal to 0 or 1 get a cut of up to 15 dB, and the other bands get none.
        s.removedDb[k] = k % 7 < 2 ? -random.nextFloat() * 15.0f : 0.0f;
    }
    // Frames 4 and 9 have no partials. The others have 3 to 6, as harmonics of the moving note.
    s.numPartials = n % 5 == 4 ? 0 : 3 + n % 4;
    for (size_t i = 0; i < static_cast<size_t> (s.numPartials); ++i)
    {
        s.partialHz[i] = (180.0f + 15.0f * static_cast<float> (n)) * static_cast<float> (i + 1);
        s.partialWeight[i] = random.nextFloat();
    }
    s.noteHz = 180.0f + 15.0f * static_cast<float> (n);
    // Pitch is invalid at n = 2, 5, 8 and 11, and SMART is off for n = 7 and 8.
    s.pitchValid = n % 3 != 2;
    s.smartOn = n < 7 || n > 8;
    // Counter n + 1 makes each frame new to setSnapshot.
    s.frameCounter = static_cast<uint32_t> (n + 1);
    return s;
}

/** Frames in which most of the picture stands still: the upper half of the tail sits on the
    floor, the lower half moves only every other frame, a bar only brightens, the note marker
    moves alone, SMART goes off with nothing else moving. */
SmartSnapshot partlyStillFrame (int n)
{
    SmartSnapshot s;
    for (size_t k = 0; k < static_cast<size_t> (SmartSnapshot::numBands); ++k)
    {
        // The 4 dB dip applies for n = 2, 3, 6, 7, 10 and 11, and only to every fifth band below
        // 64.
        const float wobble = (n / 2) % 2 == 0 ? 0.0f : 4.0f;
        s.tailDb[k] = k < 64 ? -30.0f - 0.4f * static_cast<float> (k) - (k % 5 == 0 ? wobble : 0.0f) : -140.0f;
        s.removedDb[k] = k > 20 && k < 30 ? -6.0f : 0.0f;
    }
    s.numPartials = 3;
    for (size_t i = 0; i < 3; ++i)
    {
        s.partialHz[i] = 220.0f * static_cast<float> (i + 1);
        // From n = 3 on, the second partial's weight rises from 0.4 to 0.9, and nothing else about
        // the partials moves.
        s.partialWeight[i] = i == 1 && n >= 3 ? 0.9f : 0.4f;
    }
    s.pitchValid = true;
    s.noteHz = n >= 5 ? 330.0f : 220.0f;
    s.smartOn = n < 7 || n > 8;
    s.frameCounter = static_cast<uint32_t> (n + 1);
    return s;
}

TEST_F (HarmonicScopeTest, RepaintingWhatEachFrameAsksForShowsTheWholeNewPicture)
{
    struct Run
    {
        const char* name;
        SmartSnapshot (*frame) (int);
    };
    for (const Run& run : { Run { "moving", movingFrame }, Run { "partly still", partlyStillFrame } })
        for (const float scale : { 1.0f, 2.0f, 0.4f, 1.5f })
        {
            tarnwell::HarmonicScope scope (processor);
            scope.setSize (scopeWidth, scopeHeight);
            scope.setSnapshot (run.frame (0));
            displaytest::KeptPicture screen (scope, scale);
            for (int n = 1; n < 14; ++n)
            {
                scope.setSnapshot (run.frame (n));
                const auto& shown = screen.update();
                EXPECT_EQ (largestDifference (shown, screen.paintWhole(), shown.getBounds()), 0)
                    << run.name << " frame " << n << " at " << scale;
            }
            // The same frame again changes nothing and asks for nothing.
            scope.setSnapshot (run.frame (13));
            EXPECT_FALSE (screen.anythingAsked()) << run.name << " at " << scale;
        }
}

// The readout in its layout slot: tuning bar from x = 10, 89 wide, at y = 50.
constexpr int readoutWidth = 196, readoutHeight = 66;
// 0.54 × 176 − 6 = 89.04 pixels of tuning bar.
constexpr float barLeft = 10.0f, barWidth = 0.54f * 176.0f - 6.0f;
const juce::Rectangle<int> cutLine (106, 38, 80, 20);

// A hand-made reading with a valid pitch, SMART on and a fixed text, so only the cents vary
// between renders.
tarnwell::NoteReadout::Reading pitched (float cents)
{
    tarnwell::NoteReadout::Reading reading;
    reading.noteText = "A4";
    reading.frequencyText = "440.0 Hz";
    reading.cutText = "-1.0 dB";
    reading.cents = cents;
    reading.cutDb = -1.0f;
    reading.hasPitch = true;
    reading.smartOn = true;
    return reading;
}

class NoteReadoutTest : public GuiFixture
{
protected:
    juce::Image renderReadout (const tarnwell::NoteReadout::Reading& reading)
    {
        tarnwell::NoteReadout readout;
        readout.setSize (readoutWidth, readoutHeight);
        readout.setReading (reading);
        return render (readout);
    }
};

TEST_F (NoteReadoutTest, TheNeedleSpansFiftyCentsEitherWayAndStopsThere)
{
    struct Case
    {
        float cents, fractionOfBar;
    };
    // The needle is clamped to ±50 cents and placed at (cents + 50) / 100 of the bar. For 25
    // cents: 10 + 89.04 × 0.75 ≈ 76.8.
    const Case cases[] { { -80.0f, 0.0f }, { -50.0f, 0.0f }, { 0.0f, 0.5f }, { 25.0f, 0.75f }, { 50.0f, 1.0f }, { 80.0f, 1.0f } };
    for (const auto& c : cases)
    {
        const auto image = renderReadout (pitched (c.cents));
        double sum = 0.0;
        int n = 0;
        for (int x = 0; x < 120; ++x)
            if (isCyan (image.getPixelAt (x, 52)))
            {
                // Adding 0.5 uses pixel centres, so the mean of the cyan pixels in row 52
                // estimates the needle's x.
                sum += x + 0.5;
                ++n;
            }
        ASSERT_GT (n, 1) << c.cents << " cents";
        EXPECT_NEAR (sum / n, barLeft + barWidth * c.fractionOfBar, 1.0) << c.cents << " cents";
    }
}

TEST_F (NoteReadoutTest, WithoutPitchTheNoteIsDashesAndTheNeedleGoes)
{
    SmartSnapshot silent;
    silent.noteHz = 440.0f;   // the last note stays in the feed after its hold ran out
    const auto reading = tarnwell::NoteReadout::readingFrom (silent, true);
    EXPECT_EQ (reading.noteText, "--");
    EXPECT_EQ (reading.frequencyText, "no pitch");
    EXPECT_FALSE (reading.hasPitch);

    const auto image = renderReadout (reading);
    // No cyan in the needle band means the needle is not drawn without a pitch.
    EXPECT_EQ (count (image, { 0, 44, 120, 14 }, isCyan), 0);
    const auto pitchedImage = renderReadout (pitched (0.0f));
    // The note and the frequency line are dimmed.
    const juce::Rectangle<int> note (10, 18, 95, 30), frequency (106, 6, 80, 16);
    EXPECT_GT (count (image, note, [] (juce::Colour c) { return brightness (c) > 150; }), 10);
    EXPECT_LT (largest (image, note, brightness), 350);
    EXPECT_GT (largest (pitchedImage, note, brightness), 550);
    EXPECT_LT (largest (image, frequency, brightness), 420);
    EXPECT_GT (largest (pitchedImage, frequency, brightness), 600);
}

TEST_F (NoteReadoutTest, TheCutTurnsPinkBeyondHalfADecibel)
{
    struct Case
    {
        bool smartOn;
        float cutDb;
        const char* text;
        bool pink, dim;
    };
    const Case cases[] { { true, -0.4f, "-0.4 dB", false, false }, { true, -0.6f, "-0.6 dB", true, false },
                         { false, -6.0f, "OFF", false, true } };
    for (const auto& c : cases)
    {
        SmartSnapshot snapshot;
        snapshot.clashCutDb = c.cutDb;
        const auto reading = tarnwell::NoteReadout::readingFrom (snapshot, c.smartOn);
        EXPECT_EQ (reading.cutText, c.text);

        const auto image = renderReadout (reading);
        juce::Colour brightest;
        for (int y = cutLine.getY(); y < cutLine.getBottom(); ++y)
            for (int x = cutLine.getX(); x < cutLine.getRight(); ++x)
                if (brightness (image.getPixelAt (x, y)) > brightness (brightest))
                    brightest = image.getPixelAt (x, y);
        // Pink is detected as red exceeding green by more than 60 in the brightest pixel of the
        // cut line. Brightness under 400 there counts as dimmed.
        EXPECT_EQ (red (brightest) - green (brightest) > 60, c.pink) << c.text << " " << describe (brightest);
        EXPECT_EQ (brightness (brightest) < 400, c.dim) << c.text << " " << describe (brightest);
    }
}

TEST_F (NoteReadoutTest, FollowsAnalysisCopiesAndRepaintsOnlyWhatItShowsChanging)
{
    tarnwell::NoteReadout readout;
    readout.setSize (readoutWidth, readoutHeight);
    struct Step
    {
        float cutDb;
        bool smartOn, repaints;
        const char* text;
        bool pink;
    };
    // -0.46 and -0.54 both show as "-0.5 dB", but only the second is pink, so the colour follows
    // the cut value and not the rounded text.
    const Step steps[] {
        { -0.46f, true, true, "-0.5 dB", false },
        { -0.46f, true, false, "-0.5 dB", false },   // the same copy again
        { -0.54f, true, true, "-0.5 dB", true },     // the same text in the clash colour
        { -0.6f, true, true, "-0.6 dB", true },
        { -3.0f, false, true, "OFF", false },
        { -6.0f, false, false, "OFF", false },       // the cut is not shown while SMART is off
    };
    for (const auto& step : steps)
    {
        SmartSnapshot snapshot;
        snapshot.clashCutDb = step.cutDb;
        EXPECT_EQ (readout.showAnalysis (snapshot, step.smartOn), step.repaints) << step.cutDb;
        EXPECT_EQ (readout.getReading().cutText, step.text) << step.cutDb;
        const auto image = render (readout);
        // Any pink pixel in the cut line must match the expected clash colour of the step.
        EXPECT_EQ (count (image, cutLine, [] (juce::Colour c) { return red (c) - green (c) > 60; }) > 0, step.pink) << step.cutDb;
    }

    // A reading set by hand is replaced by the next copy even when that copy is the last one again.
    readout.setReading (pitched (0.0f));
    SmartSnapshot snapshot;
    snapshot.clashCutDb = -6.0f;
    EXPECT_TRUE (readout.showAnalysis (snapshot, false));
    EXPECT_EQ (readout.getReading().noteText, "--");
}

TEST_F (NoteReadoutTest, NamesTheNoteAndItsTuning)
{
    struct Case
    {
        bool pitchValid;
        float noteHz, clashCutDb;
        bool smartOn;
        const char *note, *frequency, *cut;
        float cents;
    };
    // 45 Hz is named even though the scope starts at 50 Hz, while 20 Hz gives "no pitch" despite a
    // valid flag. Cuts of -0.04 and +0.3 dB both show as "0.0 dB". With SMART off the text is
    // "OFF".
    const Case cases[] {
        { true, 440.0f, -3.0f, true, "A4", "440.0 Hz", "-3.0 dB", 0.0f },
        { true, 261.63f, -0.04f, true, "C4", "261.6 Hz", "0.0 dB", 0.0f },
        { true, 45.0f, 0.3f, true, "F#1", "45.0 Hz", "0.0 dB", -47.4f },   // named below the scope's 50 Hz
        { true, 20.0f, -1.0f, true, "--", "no pitch", "-1.0 dB", 0.0f },
        { true, 452.0f, -12.34f, false, "A4", "452.0 Hz", "OFF", 46.6f },
        { true, 27.5f, 0.0f, true, "A0", "27.5 Hz", "0.0 dB", 0.0f },
    };
    for (const auto& c : cases)
    {
        SmartSnapshot snapshot;
        snapshot.pitchValid = c.pitchValid;
        snapshot.noteHz = c.noteHz;
        snapshot.clashCutDb = c.clashCutDb;
        const auto reading = tarnwell::NoteReadout::readingFrom (snapshot, c.smartOn);
        EXPECT_EQ (reading.noteText, c.note) << c.noteHz;
        EXPECT_EQ (reading.frequencyText, c.frequency) << c.noteHz;
        EXPECT_EQ (reading.cutText, c.cut) << c.noteHz;
        EXPECT_NEAR (reading.cents, c.cents, 0.2f) << c.noteHz;
        EXPECT_EQ (reading.smartOn, c.smartOn);
        if (! c.smartOn)
        {
            // With SMART off, the reading's cutDb is forced to 0, whatever the snapshot's cut.
            EXPECT_EQ (reading.cutDb, 0.0f);
        }
    }

    tarnwell::NoteReadout readout;
    EXPECT_TRUE (readout.setReading (pitched (10.0f)));
    // A 0.8-cent move counts as no change, while 1.5 cents from the stored 10 does.
    EXPECT_FALSE (readout.setReading (pitched (10.8f)));
    EXPECT_TRUE (readout.setReading (pitched (11.5f)));
}
} // namespace
