#include "PerformedChords.h"
#include "SmartProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double rate = 48000.0;

tarnwell::SmartAnalyser& analyse (tarnwell::SmartAnalyser& analyser, const std::vector<float>& dry, double sampleRate = rate)
{
    analyser.prepare (sampleRate);
    analyser.maxCutDb = 12.0f;
    smarttest::feed (analyser, dry);
    return analyser;
}

// dB-parabolic interpolation on a Hann window is good to a few hundredths of a bin.
constexpr float frequencyToleranceHz = 1.0f;
// The parabola through three dB values of a Hann peak overshoots the amplitude by up to
// about 0.25 dB when the partial lies near a third of a bin off centre.
constexpr float levelToleranceDb = 0.3f;

const std::vector<double> aMinor { 220.0, 261.63, 329.63 };

/** A minor (A3 C4 E4) played by the instrument from 0 and held for the given time. */
std::vector<float> heldAMinor (performedchords::Instrument instrument, double seconds)
{
    std::vector<float> dry (static_cast<size_t> (seconds * rate));
    double seed = 0.0;
    for (const double hz : aMinor)
        performedchords::addNote (dry, rate, instrument, hz, 0.0, seconds, seed += 0.9);
    return dry;
}

TEST (SmartPartials, SteadySineGivesOnePartialItsLevelAndNote)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        tarnwell::SmartAnalyser analyser;
        analyse (analyser, testsignals::sine (static_cast<size_t> (sampleRate / 2), 440.0, sampleRate, 0.1f), sampleRate);

        ASSERT_EQ (analyser.getPartials().getNumPartials(), 1);
        EXPECT_NEAR (analyser.getPartials().getPartialHz (0), 440.0f, frequencyToleranceHz);
        EXPECT_NEAR (20.0f * std::log10 (analyser.getPartials().getPartialAmp (0)), -20.0f, levelToleranceDb);
        EXPECT_NEAR (analyser.getPartials().getPeakLevelDb(), -20.0f, levelToleranceDb);
        EXPECT_GT (analyser.getPartials().getTonality(), 0.95f);
        EXPECT_GT (analyser.getPartials().getPartialWeight (0), 0.95f);
        EXPECT_TRUE (analyser.getPartials().isPitchCurrent());
        EXPECT_NEAR (analyser.getPartials().getNoteHz(), 440.0f, frequencyToleranceHz);
    }
}

TEST (SmartPartials, QuietSineIsAPartialButNoNote)
{
    tarnwell::SmartAnalyser analyser;
    analyse (analyser, testsignals::sine (48000, 440.0, rate, 0.001f));

    ASSERT_EQ (analyser.getPartials().getNumPartials(), 1);
    EXPECT_NEAR (analyser.getPartials().getPartialHz (0), 440.0f, frequencyToleranceHz);
    EXPECT_NEAR (analyser.getPartials().getPeakLevelDb(), -60.0f, levelToleranceDb);
    // The level gate at -60 dB lets through (62 - 60) / 14 of the weight.
    EXPECT_NEAR (analyser.getPartials().getPartialWeight (0), 2.0f / 14.0f, 0.02f);
    EXPECT_FALSE (analyser.getPartials().isPitchCurrent());
    EXPECT_EQ (analyser.getPartials().getNoteHz(), 0.0f);
}

TEST (SmartPartials, WhiteNoiseIsNotTonal)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    const auto noise = testsignals::noise (48000, 2024u, 0.3f);
    bool everPitched = false;
    float largestTonality = 0.0f, largestWeight = 0.0f;
    for (size_t offset = 0; offset < noise.size();)
    {
        offset = smarttest::feedHop (analyser, noise, offset);
        largestTonality = std::max (largestTonality, analyser.getPartials().getTonality());
        for (int i = 0; i < analyser.getPartials().getNumPartials(); ++i)
            largestWeight = std::max (largestWeight, analyser.getPartials().getPartialWeight (i));
        everPitched = everPitched || analyser.getPartials().isPitchCurrent();
    }
    EXPECT_EQ (largestTonality, 0.0f);
    EXPECT_EQ (largestWeight, 0.0f);
    EXPECT_FALSE (everPitched);
}

TEST (SmartPartials, MissingFundamentalIsFoundFromItsHarmonics)
{
    tarnwell::SmartAnalyser analyser;
    analyse (analyser, smarttest::tones (48000, rate, { { 400.0, 0.1f }, { 600.0, 0.1f }, { 800.0, 0.1f } }));

    EXPECT_EQ (analyser.getPartials().getNumPartials(), 3);
    EXPECT_TRUE (analyser.getPartials().isPitchCurrent());
    EXPECT_NEAR (analyser.getPartials().getNoteHz(), 200.0f, frequencyToleranceHz);
}

// Sixty partials 145 Hz apart from 200 Hz up, neighbours about 0.3 dB apart in level (well
// above the interpolation's error): more peaks than the list holds.
std::vector<std::pair<double, float>> comb (bool risingLevels)
{
    std::vector<std::pair<double, float>> partials;
    for (int i = 0; i < 60; ++i)
    {
        const float step = static_cast<float> (risingLevels ? i : 59 - i) / 59.0f;
        partials.push_back ({ 200.0 + 145.0 * i, 0.002f * (1.0f + 4.0f * step) });
    }
    return partials;
}

std::vector<float> storedFrequencies (const tarnwell::SmartAnalyser& analyser)
{
    std::vector<float> hz;
    for (int i = 0; i < analyser.getPartials().getNumPartials(); ++i)
        hz.push_back (analyser.getPartials().getPartialHz (i));
    std::sort (hz.begin(), hz.end());
    return hz;
}

TEST (SmartPartials, AFullListKeepsTheStrongestPeaks)
{
    for (bool rising : { false, true })
    {
        SCOPED_TRACE (rising ? "levels rising with frequency" : "levels falling with frequency");
        tarnwell::SmartAnalyser analyser;
        analyse (analyser, smarttest::tones (24000, rate, comb (rising)));

        ASSERT_EQ (analyser.getPartials().getNumPartials(), tarnwell::SmartAnalyser::maxPartials);
        // Falling: the first 48 found are the strongest. Rising: each later, stronger peak
        // pushed out the weakest, so the top 48 remain.
        const double first = rising ? 200.0 + 145.0 * 12 : 200.0;
        const auto hz = storedFrequencies (analyser);
        for (size_t i = 0; i < hz.size(); ++i)
            EXPECT_NEAR (hz[i], first + 145.0 * static_cast<double> (i), 2.0 * frequencyToleranceHz) << "partial " << i;
    }
}

TEST (SmartPartials, NoteIsHeldForThirtyFramesAt44k1)
{
    const double sampleRate = 44100.0;
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (sampleRate);
    const auto tone = testsignals::sine (static_cast<size_t> (sampleRate / 2), 330.0, sampleRate, 0.2f);

    // Frame by frame through the tone and a second of silence: find the last frame that
    // confirmed the note (hold restarted at 30) and count how long it stays current.
    std::vector<int> hold;
    for (size_t offset = 0; offset < tone.size() + static_cast<size_t> (sampleRate);)
    {
        offset = smarttest::feedHop (analyser, tone, offset);
        hold.push_back (analyser.getPartials().getHoldFrames());
    }
    const auto lastConfirmed = static_cast<size_t> (std::find (hold.rbegin(), hold.rend(), 30) - hold.rbegin());
    ASSERT_LT (lastConfirmed, hold.size()) << "the note was never confirmed";
    const size_t confirmedFrame = hold.size() - 1 - lastConfirmed;

    for (size_t f = confirmedFrame; f < confirmedFrame + 30; ++f)
        EXPECT_GT (hold[f], 0) << "frame " << f - confirmedFrame << " after the last confirmation";
    EXPECT_EQ (hold[confirmedFrame + 30], 0);
    EXPECT_FALSE (analyser.getPartials().isPitchCurrent());
    EXPECT_NEAR (analyser.getPartials().getNoteHz(), 330.0f, frequencyToleranceHz);   // the value outlives the hold
}

TEST (SmartPartials, AChordsOwnPartialsAreFoundThoughTheyDoNotStandOutFromOneAnother)
{
    // A minor held: each row a partial of it whose neighbourhood is crowded by the
    // partials of the other notes, so that it does not stand out from them, yet is a partial of
    // a note sounding now and must be found in (nearly) every frame.
    struct Row
    {
        performedchords::Instrument instrument;
        double hz;
        double shareOfFrames = 0.9;
    };
    // The fundamentals A3 and C4 lie 1.8 bins apart, in one lobe whose shape turns with their
    // phases: the one hidden in it shows in most frames, and its protection lingers over the rest.
    for (const Row& row : { Row { performedchords::Instrument::organ, 220.0, 0.6 }, Row { performedchords::Instrument::choir, 261.63, 0.6 },
                            Row { performedchords::Instrument::organ, 440.0 }, Row { performedchords::Instrument::organ, 880.0 },
                            Row { performedchords::Instrument::organ, 1100.0 }, Row { performedchords::Instrument::organ, 784.88 },
                            Row { performedchords::Instrument::strings, 440.0 }, Row { performedchords::Instrument::strings, 784.88 } })
    {
        const auto dry = heldAMinor (row.instrument, 1.0);

        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        const int hop = analyser.getHopSize();
        int frames = 0, framesFound = 0;
        for (size_t start = 0; start + static_cast<size_t> (hop) <= dry.size(); start += static_cast<size_t> (hop))
        {
            smarttest::feed (analyser, std::vector<float> (dry.begin() + static_cast<long> (start), dry.begin() + static_cast<long> (start) + hop));
            if (start < dry.size() / 2)
                continue;   // past the attack, and the pitch hold in which new notes are told apart
            const auto& partials = analyser.getPartials();
            bool found = false;
            for (int i = 0; i < partials.getNumPartials(); ++i)
                found = found || std::abs (partials.getPartialHz (i) - row.hz) < 12.0;
            ++frames;
            framesFound += found ? 1 : 0;
        }
        EXPECT_GE (framesFound, row.shareOfFrames * frames) << performedchords::name (row.instrument) << " " << row.hz << " Hz";
    }
}

TEST (SmartPartials, AHeldChordIsNoNewNoteWhereverItsRootIsHeard)
{
    // A minor held for three seconds: the pitch search hears its root on one tone and then on
    // another, and a choir's voices beat; none of it is a new note, which would take the
    // chord's protection from its own partials.
    for (const auto instrument : { performedchords::Instrument::organ, performedchords::Instrument::strings,
                                   performedchords::Instrument::choir })
    {
        const auto dry = heldAMinor (instrument, 3.0);

        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        const auto hop = static_cast<size_t> (analyser.getHopSize());
        int changes = 0;
        for (size_t start = 0; start + hop <= dry.size(); start += hop)
        {
            smarttest::feed (analyser, std::vector<float> (dry.begin() + static_cast<long> (start), dry.begin() + static_cast<long> (start + hop)));
            changes += analyser.getPartials().hasNoteChanged() ? 1 : 0;
        }
        EXPECT_EQ (changes, 0) << performedchords::name (instrument);
    }
}

} // namespace
