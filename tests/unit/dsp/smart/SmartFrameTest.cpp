#include "SmartProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

struct FrameRow
{
    double sampleRate;
    int fftSize;
    int numBins;
    double latencyMs;
    int hopSize;
    float binWidthHz;
    int maxBin;
};

/** Where a unit impulse into the left wet comes back out, in ms; with a silent dry nothing is
    cut, so the cleaned wet is the wet, delayed. */
double measuredLatencyMs (tarnwell::SmartAnalyser& analyser, double rate)
{
    const auto length = static_cast<size_t> (0.1 * rate);   // past the longest latency, 64 ms
    const auto wet = testsignals::impulse (length);
    const std::vector<float> silence (length, 0.0f);
    const auto out = smarttest::feed (analyser, silence, &wet, &silence);
    const auto loudest = std::max_element (out.left.begin(), out.left.end(),
                                           [] (float a, float b) { return std::abs (a) < std::abs (b); });
    return 1000.0 * static_cast<double> (loudest - out.left.begin()) / rate;
}

class SmartFrameSizes : public ::testing::TestWithParam<FrameRow>
{
};

TEST_P (SmartFrameSizes, FrameLatencyAndBinsFollowTheRate)
{
    const auto row = GetParam();
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (row.sampleRate);

    EXPECT_EQ (analyser.getFftSize(), row.fftSize);
    EXPECT_EQ (analyser.getHopSize(), row.hopSize);
    EXPECT_EQ (analyser.getNumBins(), row.numBins);
    EXPECT_NEAR (analyser.getBinWidth(), row.binWidthHz, 0.0005f);   // table rounding
    EXPECT_EQ (analyser.getMaxBin(), row.maxBin);
    EXPECT_NEAR (measuredLatencyMs (analyser, row.sampleRate), row.latencyMs, 0.005);   // table rounding
}

// The frame is the smallest power of two that holds 40 ms, and the cleaned wet comes back one
// frame late; a hop is a quarter frame; the cut reaches up to 9.5 kHz.
INSTANTIATE_TEST_SUITE_P (SmartAnalyser, SmartFrameSizes,
                          ::testing::Values (FrameRow { 22050.0, 1024, 513, 46.44, 256, 21.533f, 441 },
                                             FrameRow { 32000.0, 2048, 1025, 64.00, 512, 15.625f, 608 },
                                             FrameRow { 44100.0, 2048, 1025, 46.44, 512, 21.533f, 441 },
                                             FrameRow { 48000.0, 2048, 1025, 42.67, 512, 23.4375f, 405 },
                                             FrameRow { 88200.0, 4096, 2049, 46.44, 1024, 21.533f, 441 },
                                             FrameRow { 96000.0, 4096, 2049, 42.67, 1024, 23.4375f, 405 }));

TEST (SmartAnalyser, DisplayBandsStayInsideTheSpectrum)
{
    for (double rate : { 22050.0, 48000.0, 96000.0 })
    {
        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        for (int k = 0; k < tarnwell::SmartAnalyser::numBands; ++k)
        {
            EXPECT_GE (analyser.getSnapshotFeed().getBandLow (k), 1);
            EXPECT_LE (analyser.getSnapshotFeed().getBandLow (k), analyser.getSnapshotFeed().getBandHigh (k));
            EXPECT_LE (analyser.getSnapshotFeed().getBandHigh (k), analyser.getNumBins() - 1);
            if (k > 0)
            {
                EXPECT_GE (analyser.getSnapshotFeed().getBandLow (k), analyser.getSnapshotFeed().getBandLow (k - 1));
            }
        }
    }
}

// With every bin gain at 1 the cleaned wet is the wet, exactly one frame late. Two transforms
// and an overlap-add of four frames in single precision: rounding of about 1e-6 of full scale.
constexpr float identityTolerance = 2e-5f;

void expectDelayedCopy (const smarttest::Run& out, const std::vector<float>& left, const std::vector<float>& right, int delay)
{
    const auto d = static_cast<size_t> (delay);
    for (size_t n = 0; n < d; ++n)
    {
        ASSERT_NEAR (out.left[n], 0.0f, identityTolerance) << "sample " << n;
        ASSERT_NEAR (out.right[n], 0.0f, identityTolerance) << "sample " << n;
    }
    for (size_t n = d; n < left.size(); ++n)
    {
        ASSERT_NEAR (out.left[n], left[n - d], identityTolerance) << "sample " << n;
        ASSERT_NEAR (out.right[n], right[n - d], identityTolerance) << "sample " << n;
    }
}

TEST (SmartAnalyser, WithoutCutTheWetComesBackExactlyOneFrameLate)
{
    // Frame sizes 1024, 2048 and 4096: odd and even numbers of transform passes.
    for (double rate : { 22050.0, 44100.0, 96000.0 })
    {
        tarnwell::SmartAnalyser analyser;
        analyser.prepare (rate);
        analyser.maxCutDb = 20.0f;   // no dry signal, so nothing to cut even at full strength

        const size_t length = 6 * static_cast<size_t> (analyser.getFftSize()) + 123;
        const auto left = testsignals::noise (length, 7u, 0.5f);
        const auto right = testsignals::noise (length, 8u, 0.5f);
        const std::vector<float> dry (length, 0.0f);
        expectDelayedCopy (smarttest::feed (analyser, dry, &left, &right), left, right, analyser.getFftSize());
    }
}

TEST (SmartAnalyser, SmartOffLeavesTheWetUntouchedEvenWithATonalDry)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (48000.0);
    analyser.enabled = false;
    analyser.maxCutDb = 0.0f;

    const size_t length = 48000;
    const auto dry = smarttest::tones (length, 48000.0, { { 440.0, 0.3f }, { 880.0, 0.2f } });
    const auto left = testsignals::noise (length, 17u, 0.5f);
    const auto right = testsignals::noise (length, 18u, 0.5f);
    const auto out = smarttest::feed (analyser, dry, &left, &right);

    EXPECT_GT (analyser.getPartials().getNumPartials(), 0);   // it still listens
    expectDelayedCopy (out, left, right, analyser.getFftSize());
}

} // namespace

// The engine hands SMART a chunk at a time; the runs it cuts stop at the ring's end and at each
// hop, so a chunk must give what sample-by-sample exchange gives, with a cut at work (a
// tonal dry, SMART at full strength) and chunks that straddle hops and the ring's end.
TEST (SmartAnalyser, ChunksMatchSampleBySample)
{
    constexpr double rate = 44100.0;
    const auto length = static_cast<size_t> (rate);
    const auto dry = smarttest::tones (length, rate, { { 220.0, 0.3f }, { 440.0, 0.2f }, { 660.0, 0.1f } });
    const auto wetLeft = testsignals::noise (length, 21u, 0.3f), wetRight = testsignals::noise (length, 22u, 0.3f);

    for (const int chunk : { 1, 7, 256, 1000 })
    {
        tarnwell::SmartAnalyser bySample, byChunk;
        for (auto* analyser : { &bySample, &byChunk })
        {
            analyser->prepare (rate);
            analyser->maxCutDb = 20.0f;
        }
        const auto expected = smarttest::feed (bySample, dry, &wetLeft, &wetRight);

        std::vector<float> left (length), right (length);
        for (size_t n = 0; n < length; n += static_cast<size_t> (chunk))
        {
            const int count = static_cast<int> (std::min (length - n, static_cast<size_t> (chunk)));
            byChunk.exchangeBlock (&wetLeft[n], &wetRight[n], &dry[n], &left[n], &right[n], count);
        }
        EXPECT_EQ (testsignals::firstDifference (left, expected.left), length) << "chunks of " << chunk;
        EXPECT_EQ (testsignals::firstDifference (right, expected.right), length) << "chunks of " << chunk;
        float deepestCut = 0.0f;
        for (int bin = 0; bin <= byChunk.getMaxBin(); ++bin)
            deepestCut = std::min (deepestCut, byChunk.getClashCut().getCutDb (bin));
        EXPECT_LT (deepestCut, -3.0f) << "the cut must be at work for the comparison to mean anything";
    }
}
