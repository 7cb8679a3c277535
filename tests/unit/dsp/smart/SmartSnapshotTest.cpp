#include "PerformedChords.h"
#include "SmartProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{

using Probe = tarnwell::SmartAnalyserProbe;
constexpr double rate = 48000.0;

TEST (SmartSnapshot, ReadsAllZerosBeforeTheFirstFrame)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    tarnwell::SmartSnapshot copy;
    copy.frameCounter = 77;
    analyser.copySnapshot (copy);
    EXPECT_EQ (copy.frameCounter, 0u);
    EXPECT_EQ (copy.numPartials, 0);
    EXPECT_EQ (copy.noteHz, 0.0f);
    EXPECT_FALSE (copy.pitchValid);
    EXPECT_FALSE (copy.smartOn);
}

TEST (SmartSnapshot, CarriesTheAnalysisOfTheLastFrame)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    const size_t length = 24576;   // 48 hops
    const auto dry = testsignals::sine (length, 440.0, rate, 0.1f);
    const auto wet = testsignals::sine (length, 500.0, rate, 0.1f);
    smarttest::feed (analyser, dry, &wet, &wet);

    tarnwell::SmartSnapshot copy;
    analyser.copySnapshot (copy);
    EXPECT_EQ (copy.frameCounter, 48u);
    ASSERT_EQ (copy.numPartials, 1);
    EXPECT_NEAR (copy.partialHz[0], 440.0f, 1.0f);
    EXPECT_TRUE (copy.pitchValid);
    EXPECT_NEAR (copy.noteHz, 440.0f, 1.0f);
    EXPECT_TRUE (copy.smartOn);
    EXPECT_LT (copy.clashCutDb, -3.0f);   // the wet is nearly all clash

    // The band holding bin 21 (500 Hz) shows the tail at about -20 dB and a deep cut.
    const int clashBin = 21;
    int band = 0;
    while (band < tarnwell::SmartSnapshot::numBands - 1 && analyser.getSnapshotFeed().getBandHigh (band) < clashBin)
        ++band;
    ASSERT_LE (analyser.getSnapshotFeed().getBandLow (band), clashBin);
    // 500 Hz sits a third of a bin off centre, where the sine window reads about 1 dB low.
    EXPECT_NEAR (copy.tailDb[static_cast<size_t> (band)], -20.0f, 1.5f);
    EXPECT_LT (copy.removedDb[static_cast<size_t> (band)], -10.0f);
    EXPECT_EQ (copy.removedDb[0], 0.0f);   // nothing is cut at 50 Hz
}

TEST (SmartSnapshot, AChordShowsEveryNoteAndItsRoot)
{
    // A held triad: the display gets a partial at every note's fundamental, and the readout the
    // pitch the chord's partials share: its root, in the octave where the series of its notes
    // meet, often one or two under the lowest note played.
    struct Row
    {
        performedchords::Instrument instrument;
        std::vector<double> notesHz;
        double rootHz;
    };
    for (const Row& row : { Row { performedchords::Instrument::organ, { 220.0, 261.63, 329.63 }, 220.0 },      // A minor
                            Row { performedchords::Instrument::strings, { 233.08, 293.66, 349.23 }, 233.08 },  // B-flat major
                            Row { performedchords::Instrument::piano, { 233.08, 277.18, 349.23 }, 233.08 } })  // B-flat minor
    {
        std::vector<float> dry (static_cast<size_t> (0.8 * rate));
        double seed = 0.0;
        for (const double hz : row.notesHz)
            performedchords::addNote (dry, rate, row.instrument, hz, 0.0, 1.0, seed += 0.9);
        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        smarttest::feed (analyser, dry);

        tarnwell::SmartSnapshot copy;
        analyser.copySnapshot (copy);
        const char* name = performedchords::name (row.instrument);
        EXPECT_TRUE (copy.pitchValid) << name;
        ASSERT_GT (copy.noteHz, 0.0f) << name;
        const double octaves = std::log2 (copy.noteHz / row.rootHz);
        EXPECT_NEAR (octaves, std::round (octaves), 50.0 / 1200.0) << name << ": " << copy.noteHz << " Hz";
        for (const double hz : row.notesHz)
        {
            const auto shown = std::any_of (copy.partialHz.begin(), copy.partialHz.begin() + copy.numPartials,
                                            [hz] (float p) { return std::abs (p - hz) < 12.0; });
            EXPECT_TRUE (shown) << name << " " << hz << " Hz";
        }
    }
}

// Every band shows the largest tail and the deepest cut of its bins: checked against the
// analyser's own per-bin read-outs, on a wide-band wet with cuts spread over many bins.
TEST (SmartSnapshot, BandsHoldTheLargestTailAndDeepestCutOfTheirBins)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    const size_t length = 24576;
    const auto dry = smarttest::tones (length, rate, { { 220.0, 0.2f }, { 330.0, 0.15f }, { 1250.0, 0.1f }, { 3700.0, 0.05f } });
    const auto wetLeft = testsignals::noise (length, 31u, 0.3f), wetRight = testsignals::noise (length, 32u, 0.3f);
    smarttest::feed (analyser, dry, &wetLeft, &wetRight);

    tarnwell::SmartSnapshot copy;
    analyser.copySnapshot (copy);
    int bandsWithACut = 0;
    for (int band = 0; band < tarnwell::SmartSnapshot::numBands; ++band)
    {
        float largest = 0.0f, deepest = 0.0f;
        for (int bin = analyser.getSnapshotFeed().getBandLow (band); bin <= analyser.getSnapshotFeed().getBandHigh (band); ++bin)
        {
            largest = std::max (largest, analyser.getClashCut().getTailMagnitude (bin));
            if (bin <= analyser.getMaxBin())
                deepest = std::min (deepest, analyser.getClashCut().getCutDb (bin));
        }
        const auto k = static_cast<size_t> (band);
        EXPECT_NEAR (copy.tailDb[k], 20.0f * std::log10 (largest), 1e-4f) << "band " << band;
        EXPECT_EQ (copy.removedDb[k], deepest) << "band " << band;
        bandsWithACut += deepest < -1.0f ? 1 : 0;
    }
    EXPECT_GT (bandsWithACut, 10);
}

TEST (SmartSnapshot, AFrameIsSkippedWhileAReaderHoldsTheLock)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    const std::vector<float> dry (4096, 0.0f);
    size_t offset = smarttest::feedHop (analyser, dry, 0);

    tarnwell::SmartSnapshot copy;
    analyser.copySnapshot (copy);
    ASSERT_EQ (copy.frameCounter, 1u);

    {
        const std::lock_guard<tarnwell::SnapshotLock> readerHoldsIt (Probe::snapshotLock (analyser));
        offset = smarttest::feedHop (analyser, dry, offset);   // must not wait, must not publish
    }
    analyser.copySnapshot (copy);
    EXPECT_EQ (copy.frameCounter, 1u);

    smarttest::feedHop (analyser, dry, offset);
    analyser.copySnapshot (copy);
    EXPECT_EQ (copy.frameCounter, 2u);   // grew by one over two hops
}

TEST (SmartSnapshot, PublishesTheFirst32SalientPartials)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    std::vector<std::pair<double, float>> partials;
    for (int i = 0; i < 40; ++i)
        partials.push_back ({ 300.0 + 145.0 * i, 0.05f });
    smarttest::feed (analyser, smarttest::tones (24000, rate, partials));

    ASSERT_EQ (analyser.getPartials().getNumPartials(), 40);
    tarnwell::SmartSnapshot copy;
    analyser.copySnapshot (copy);
    ASSERT_EQ (copy.numPartials, tarnwell::SmartSnapshot::maxPartials);
    for (int i = 0; i < copy.numPartials; ++i)
    {
        ASSERT_GT (analyser.getPartials().getPartialWeight (i), 0.05f);
        EXPECT_EQ (copy.partialHz[static_cast<size_t> (i)], analyser.getPartials().getPartialHz (i)) << "partial " << i;
        EXPECT_EQ (copy.partialWeight[static_cast<size_t> (i)], analyser.getPartials().getPartialWeight (i)) << "partial " << i;
    }
}

TEST (SmartSnapshot, KeepsFlowingWithSmartOff)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.maxCutDb = 20.0f;
    const size_t length = 48000;
    const auto dry = testsignals::sine (length, 440.0, rate, 0.1f);
    const auto wet = testsignals::sine (length, 500.0, rate, 0.1f);
    smarttest::feed (analyser, dry, &wet, &wet);

    // 1.5 s off: the 50 ms depth glide and the 160 ms release of every bin compound.
    analyser.enabled = false;
    analyser.maxCutDb = 0.0f;
    const auto moreDry = testsignals::sine (72000, 440.0, rate, 0.1f);
    const auto moreWet = testsignals::sine (72000, 500.0, rate, 0.1f);
    smarttest::feed (analyser, moreDry, &moreWet, &moreWet);

    tarnwell::SmartSnapshot copy;
    analyser.copySnapshot (copy);
    EXPECT_FALSE (copy.smartOn);
    EXPECT_EQ (copy.numPartials, 1);
    EXPECT_TRUE (copy.pitchValid);
    for (float removed : copy.removedDb)
        EXPECT_GT (removed, -0.05f);
}

} // namespace
