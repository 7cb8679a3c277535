#include "../SmartProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

using Probe = tarnwell::SmartAnalyserProbe;
constexpr double rate = 48000.0;

// Frames enough for the 50 ms depth, 15 ms attack and 160 ms release to settle (about 3 s).
constexpr int settleFrames = 300;

void settle (tarnwell::SmartAnalyser& analyser, int frames = settleFrames)
{
    for (int f = 0; f < frames; ++f)
        Probe::buildClashMask (analyser);
}

struct WorkedBin
{
    int bin;
    float targetDb;
};

TEST (ClashCut, WorkedExampleAround440HzAt48k)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    Probe::setPartials (analyser, { { 440.0f, 1.0f } });
    settle (analyser);

    // Expected cuts around a lone 440 Hz partial of weight 1, rounded to 0.1 dB.
    constexpr float exampleRoundingDb = 0.051f;
    for (const auto& [bin, targetDb] : { WorkedBin { 18, 0.0f }, WorkedBin { 19, 0.0f }, WorkedBin { 17, -17.6f },
                                         WorkedBin { 16, -16.2f }, WorkedBin { 15, -9.6f }, WorkedBin { 20, -5.0f },
                                         WorkedBin { 21, -20.0f }, WorkedBin { 22, -12.9f }, WorkedBin { 23, -7.3f } })
        EXPECT_NEAR (analyser.getClashCut().getCutDb (bin), targetDb, exampleRoundingDb) << "bin " << bin << " at " << bin * analyser.getBinWidth() << " Hz";

    for (int b = 1; b <= analyser.getMaxBin(); ++b)
    {
        if (b <= 12 || b >= 25)
        {
            EXPECT_GT (analyser.getClashCut().getCutDb (b), -2.0f) << "bin " << b;
        }
    }
}

// A frame at 48 kHz is a hop of 512 samples (the frame table in SmartFrameTest): 10.667 ms.
constexpr double framePeriodAt48k = 512.0 / 48000.0;

/** The time constant that leaves `remaining` of a one-pole's distance to its target after
    `frames` frames: exp (-t / tau) = remaining. */
double timeConstantFrom (int frames, double remaining)
{
    return -frames * framePeriodAt48k / std::log (remaining);
}

// The constants come back from float state over 1 to 15 frames, good to about 1e-5; 1 %
// still tells a constant from its neighbours a millisecond away (15 from 16 ms is 6.7 %).
constexpr double timeConstantTolerance = 0.01;

TEST (ClashCut, CutAttacksIn15msReleasesIn160msAndProtectionLingers220ms)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    ASSERT_EQ (analyser.getHopSize(), 512);
    analyser.maxCutDb = 20.0f;
    settle (analyser);   // the depth has glided to 20 dB; nothing to cut yet
    const int clashBin = 21, partialBin = 19;

    // Bin 21 is cut in full next to a lone 440 Hz partial (the worked example): the cut heads
    // for -20 dB, and one frame takes it part of the way.
    Probe::setPartials (analyser, { { 440.0f, 1.0f } });
    Probe::buildClashMask (analyser);
    const double afterOneFrame = analyser.getClashCut().getCutDb (clashBin);
    settle (analyser);
    const double settledCut = analyser.getClashCut().getCutDb (clashBin);
    ASSERT_NEAR (settledCut, -20.0, 1e-3);
    EXPECT_NEAR (timeConstantFrom (1, 1.0 - afterOneFrame / settledCut) / 0.015, 1.0, timeConstantTolerance)
        << "attack: " << afterOneFrame << " dB after one frame";

    // The partial goes: the cut opens toward 0 dB, and the protection of the partial's own bin
    // (1 while it sounded) fades.
    ASSERT_FLOAT_EQ (Probe::heldProtection (analyser, partialBin), 1.0f);
    Probe::setPartials (analyser, {});
    const int frames = 15;
    settle (analyser, frames);
    const double releasedCut = analyser.getClashCut().getCutDb (clashBin);
    EXPECT_NEAR (timeConstantFrom (frames, releasedCut / settledCut) / 0.16, 1.0, timeConstantTolerance)
        << "release: " << releasedCut << " dB after " << frames << " frames";
    const double heldProtection = Probe::heldProtection (analyser, partialBin);
    EXPECT_NEAR (timeConstantFrom (frames, heldProtection) / 0.22, 1.0, timeConstantTolerance)
        << "protection: " << heldProtection << " after " << frames << " frames";
}

TEST (ClashCut, AtANoteChangeTheOldNotesPartialsKeepNothingOfTheirOwn)
{
    const float oldNoteHz = 440.0f, newNoteHz = 466.16f;   // a semitone up
    // The old note's second harmonic at 880 Hz is 52 Hz from the new one's (932 Hz), beyond the
    // protected width of two bins; its fundamental is 26 Hz from the new fundamental, within it.
    const int oldSecondBin = 37, newSecondBin = 40;           // 867.2 Hz and 937.5 Hz
    const int belowOldFundamentalBin = 18, newFundamentalBin = 20;   // 421.9 Hz and 468.8 Hz
    const std::vector<std::pair<float, float>> bothNotes { { oldNoteHz, 1.0f }, { 2.0f * oldNoteHz, 0.7f },
                                                           { newNoteHz, 1.0f }, { 2.0f * newNoteHz, 0.7f } };

    // Without a note change every partial protects its own bins.
    tarnwell::SmartAnalyser steady;
    steady.prepare (rate);
    steady.maxCutDb = 20.0f;
    Probe::setPartials (steady, bothNotes);
    Probe::buildClashMask (steady);
    EXPECT_FLOAT_EQ (Probe::heldProtection (steady, oldSecondBin), 1.0f);
    EXPECT_FLOAT_EQ (Probe::heldProtection (steady, belowOldFundamentalBin), 1.0f);

    // The same frame while the new note takes over from the old one.
    tarnwell::SmartAnalyser handingOver;
    handingOver.prepare (rate);
    handingOver.maxCutDb = 20.0f;
    settle (handingOver);
    auto& tracker = Probe::noteTracker (handingOver);
    for (int f = 0; f < 3; ++f)
        tracker.update (oldNoteHz);
    bool changed = false;
    for (int f = 0; f < 3; ++f)
        changed = tracker.update (newNoteHz);
    ASSERT_TRUE (changed);
    // The old note sounded before the change at the level its partials have now.
    for (const float oldHz : { oldNoteHz, 2.0f * oldNoteHz })
        Probe::setLevelBefore (handingOver, oldHz, 0.1f);
    Probe::setPartials (handingOver, bothNotes);
    Probe::buildClashMask (handingOver);
    EXPECT_FLOAT_EQ (Probe::heldProtection (handingOver, oldSecondBin), 0.0f);
    EXPECT_LT (handingOver.getClashCut().getCutDb (oldSecondBin), -1.0f) << "the old partial still roughens the tail";
    EXPECT_FLOAT_EQ (Probe::heldProtection (handingOver, newSecondBin), 1.0f);
    // The old fundamental stands in for the new one next to it: protection moves to the new one.
    EXPECT_FLOAT_EQ (Probe::heldProtection (handingOver, newFundamentalBin), 1.0f);
    EXPECT_LT (Probe::heldProtection (handingOver, belowOldFundamentalBin), 0.2f);

    // A confirmed change drops what was held for the old note at once instead of letting it
    // fade over 220 ms.
    Probe::setPartials (handingOver, { { newNoteHz, 1.0f } });
    Probe::setNoteChanged (handingOver, true);
    Probe::buildClashMask (handingOver);
    EXPECT_FLOAT_EQ (Probe::heldProtection (handingOver, newSecondBin), 0.0f);
    Probe::setNoteChanged (handingOver, false);
    Probe::setPartials (handingOver, {});
    Probe::buildClashMask (handingOver);
    EXPECT_GT (Probe::heldProtection (handingOver, newFundamentalBin), 0.9f) << "within a note, protection lingers";
}

TEST (ClashCut, AnOldNotesPartialFoundLaterInTheHandOverLeavesNoLingeringProtection)
{
    // The old note's second harmonic protected its place until the frame before it is found
    // to be the old note's own (the change was confirmed while it hid in a louder partial's
    // lobe): from that frame its place keeps none of it, rather than for the hold of 220 ms.
    const float oldNoteHz = 440.0f, newNoteHz = 466.16f;
    const int oldSecondBin = 37, newSecondBin = 40;
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    Probe::setPartials (analyser, { { newNoteHz, 1.0f }, { 2.0f * oldNoteHz, 0.7f } });
    settle (analyser);
    ASSERT_FLOAT_EQ (Probe::heldProtection (analyser, oldSecondBin), 1.0f);

    auto& tracker = Probe::noteTracker (analyser);
    for (int f = 0; f < 3; ++f)
        tracker.update (oldNoteHz);
    for (int f = 0; f < 3; ++f)
        tracker.update (newNoteHz);
    ASSERT_TRUE (tracker.isHandingOver());
    Probe::setLevelBefore (analyser, 2.0f * oldNoteHz, 0.1f);
    Probe::setPartials (analyser, { { newNoteHz, 1.0f }, { 2.0f * newNoteHz, 0.7f }, { 2.0f * oldNoteHz, 0.7f } });
    Probe::buildClashMask (analyser);
    EXPECT_FLOAT_EQ (Probe::heldProtection (analyser, oldSecondBin), 0.0f);
    EXPECT_FLOAT_EQ (Probe::heldProtection (analyser, newSecondBin), 1.0f);

    // A partial that is not the old note's keeps its lingering protection in the hand-over.
    Probe::setPartials (analyser, { { newNoteHz, 1.0f } });
    Probe::buildClashMask (analyser);
    EXPECT_GT (Probe::heldProtection (analyser, newSecondBin), 0.9f);
}

TEST (ClashCut, ProtectionLeftBehindFadesFastOnceNewPartialsBeginNearIt)
{
    // A note at 200 Hz sounds on throughout; a partial at 1130 Hz beside it fades out over 20 ms
    // at 1 s. Its protection lingers 220 ms, unless another partial begins near it as it ends:
    // then it is what the notes before left and fades within 50 ms, while the note sounding on
    // keeps its own. Farther than a whole tone from every new partial it keeps its protection
    // while the new notes begin: a held voice in the trough of its beat looks just the same. The
    // pitch stays at 200 Hz, so no change of note takes the lingering protection away.
    const int endingBin = 48, soundingOnBin = 43;   // 1125 Hz and 1007.8 Hz
    struct Row
    {
        const char* what;
        double newPartialHz;    // begins as the 1130 Hz partial ends; 0 for none
        bool lingers;
    };
    for (const Row& row : { Row { "nothing begins", 0.0, true }, Row { "a partial begins a semitone above", 1197.0, false },
                            Row { "a partial begins a minor third above", 1344.0, true } })
    {
        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        analyser.maxCutDb = 20.0f;
        const size_t length = static_cast<size_t> (1.6 * rate), end = static_cast<size_t> (rate);
        std::vector<float> dry (length);
        const auto sine = [] (double hz, double t) { return std::sin (2.0 * 3.141592653589793 * hz * t); };
        for (size_t n = 0; n < length; ++n)
        {
            const double t = static_cast<double> (n) / rate;
            double x = 0.0;
            for (int h = 1; h <= 5; ++h)
                x += 0.1 / h * sine (200.0 * h, t);
            const double fade = n < end ? 1.0 : std::max (0.0, 1.0 - (t - 1.0) / 0.02);
            x += 0.03 * fade * sine (1130.0, t);
            if (n >= end && row.newPartialHz > 0.0)
                x += 0.03 * sine (row.newPartialHz, t);
            dry[n] = static_cast<float> (x);
        }
        // Up to 200 ms after the end has passed through the analysis window.
        size_t offset = 0;
        const size_t until = end + static_cast<size_t> (analyser.getFftSize()) + static_cast<size_t> (0.2 * rate);
        bool noteChanged = false;
        while (offset < until)
        {
            offset = smarttest::feedHop (analyser, dry, offset);
            noteChanged = noteChanged || analyser.getPartials().hasNoteChanged();
        }
        ASSERT_FALSE (noteChanged) << row.what;
        if (row.lingers)
        {
            EXPECT_GT (Probe::heldProtection (analyser, endingBin), 0.3f) << row.what;
        }
        else
        {
            EXPECT_LT (Probe::heldProtection (analyser, endingBin), 0.05f) << row.what;
        }
        EXPECT_FLOAT_EQ (Probe::heldProtection (analyser, soundingOnBin), 1.0f) << row.what;
    }
}

TEST (ClashCut, AtANoteChangeAPartialThatRoseWithTheNewNotesKeepsItsTailOnTheOldSeries)
{
    // A minor to B-flat major: the new D's third harmonic (880 Hz, a little flat of it in equal
    // temperament) lies on the old A's fourth. Whether it keeps its tail depends on what its
    // place held before the change, not on the series it lies on.
    const float oldNoteHz = 220.0f, newNoteHz = 233.08f;
    const float sharedHz = 880.0f;
    const int sharedBin = 38;   // 890.6 Hz: within one bin of 880 Hz, beyond the protected width of the new series (932 Hz)
    struct Row
    {
        const char* what;
        float levelBefore;        // of the partial's place, the partial now sounding at 0.1
        float expectedProtection;
    };
    for (const Row& row : { Row { "sounding on from before the change: the old note's release", 0.1f, 0.0f },
                            Row { "risen 3 dB: as much as a few voices beating", 0.07f, 0.0f },
                            Row { "risen 10 dB with the new notes", 0.03f, 1.0f },
                            Row { "nothing there before", 0.0f, 1.0f } })
    {
        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        analyser.maxCutDb = 20.0f;
        auto& tracker = Probe::noteTracker (analyser);
        for (int f = 0; f < 3; ++f)
            tracker.update (oldNoteHz);
        bool changed = false;
        for (int f = 0; f < 3; ++f)
            changed = tracker.update (newNoteHz);
        ASSERT_TRUE (changed);
        Probe::setLevelBefore (analyser, sharedHz, row.levelBefore);
        Probe::setPartials (analyser, { { newNoteHz, 1.0f }, { sharedHz, 0.5f } });
        Probe::buildClashMask (analyser);
        EXPECT_FLOAT_EQ (Probe::heldProtection (analyser, sharedBin), row.expectedProtection) << row.what;
    }
}

TEST (ClashCut, SwitchingOffRelaxesEveryCut)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    Probe::setPartials (analyser, { { 440.0f, 1.0f }, { 880.0f, 0.7f }, { 1320.0f, 0.5f } });
    settle (analyser);
    ASSERT_LT (analyser.getClashCut().getCutDb (21), -19.0f);

    analyser.maxCutDb = 0.0f;
    settle (analyser, 141);   // 1.5 s: the 50 ms depth glide and the 160 ms release compound
    for (int b = 0; b < analyser.getNumBins(); ++b)
        EXPECT_GT (analyser.getClashCut().getCutDb (b), -0.05f) << "bin " << b;

    // Soon after, every cut is fully open, not a vanishing fraction of a decibel for ever: the
    // frames then pass the tail without the inverse transform.
    settle (analyser, 150);
    for (int b = 0; b < analyser.getNumBins(); ++b)
    {
        EXPECT_EQ (analyser.getClashCut().getCutDb (b), 0.0f) << "bin " << b;
        EXPECT_EQ (analyser.getClashCut().getBinGain (b), 1.0f) << "bin " << b;
    }
}

TEST (ClashCut, EdgesOfTheSpectrumAreNeverCut)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;

    // Dry partials whose roughness reaches below 110 Hz and up to the top of the cut range.
    const size_t length = 48000;
    const auto dry = smarttest::tones (length, rate, { { 100.0, 0.1f }, { 150.0, 0.1f }, { 440.0, 0.1f }, { 8000.0, 0.1f }, { 8900.0, 0.1f } });
    // A wet with a low tone, a high tone and a tone that clashes with 440 Hz.
    const auto wet = smarttest::tones (length, rate, { { 50.0, 0.1f }, { 500.0, 0.1f }, { 12000.0, 0.1f } });
    const auto out = smarttest::feed (analyser, dry, &wet, &wet);

    const float bw = analyser.getBinWidth();
    EXPECT_EQ (analyser.getClashCut().getBinGain (0), 1.0f);
    for (int b = 1; b < analyser.getNumBins(); ++b)
    {
        if (static_cast<float> (b) * bw <= 110.0f || static_cast<float> (b) * bw >= 9500.0f || b > analyser.getMaxBin())
        {
            EXPECT_EQ (analyser.getClashCut().getBinGain (b), 1.0f) << "bin " << b;
        }
    }
    EXPECT_LT (analyser.getClashCut().getBinGain (21), 0.3f);   // and it does cut in between

    // What a listener hears: the low and high tones pass (within the sine window's leakage
    // into the cut bins, far below 0.1 dB), the clashing tone is turned well down.
    const size_t from = length / 2, span = 19200;   // whole cycles of all three tones
    const auto levelDb = [&] (double hz) {
        return testsignals::toDb (smarttest::amplitudeAt (out.left, from, span, hz, rate) / smarttest::amplitudeAt (wet, from, span, hz, rate));
    };
    EXPECT_NEAR (levelDb (50.0), 0.0, 0.1);
    EXPECT_NEAR (levelDb (12000.0), 0.0, 0.1);
    EXPECT_LT (levelDb (500.0), -10.0);
}

TEST (ClashCut, MeasuredReductionFollowsTheGainsAndFadesInSilence)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;

    const size_t length = 48000;
    std::vector<std::pair<double, float>> harmonics;
    for (int h = 1; h <= 16; ++h)
        harmonics.push_back ({ 220.0 * h, 0.2f / static_cast<float> (h) });
    const auto dry = smarttest::tones (length, rate, harmonics);
    const auto left = testsignals::noise (length, 31u, 0.3f);
    const auto right = testsignals::noise (length, 32u, 0.3f);
    smarttest::feed (analyser, dry, &left, &right);

    // White noise has the same power in every bin, so the measured reduction is the mean
    // power gain up to maxBin (within the frame-to-frame scatter of a noise periodogram).
    double meanPowerGain = 0.0;
    for (int b = 0; b <= analyser.getMaxBin(); ++b)
        meanPowerGain += analyser.getClashCut().getBinGain (b) * analyser.getClashCut().getBinGain (b);
    meanPowerGain /= analyser.getMaxBin() + 1;
    const float cut = analyser.getClashCut().getClashCutDb();
    EXPECT_LT (cut, -1.0f);
    EXPECT_NEAR (cut, 10.0 * std::log10 (meanPowerGain), 0.3);

    // Silence in both paths: within half a second of the rings emptying (40 hops of 512 at
    // 48 kHz) the readout is back to what it shows as "0.0 dB".
    const std::vector<float> silence (static_cast<size_t> (analyser.getFftSize()) + 40 * 512, 0.0f);
    smarttest::feed (analyser, silence, &silence, &silence);
    EXPECT_LT (std::abs (analyser.getClashCut().getClashCutDb()), 0.05f);
}

} // namespace
