#include "dsp/algorithms/PlateReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tarnwell::AlgorithmParameters;
using tarnwell::PlateReverb;

namespace
{

AlgorithmParameters plateSettings (float size, float decay, float damping, float character, float modulation)
{
    return { size, decay, damping, character, modulation };
}

// Float coefficients and products carry about 1e-7 relative error; the worked numbers are
// quoted to six or seven digits.
constexpr float quotedDigits = 1e-6f;
} // namespace

TEST (PlateReverb, RateScaleAndInputDiffusersFollowTheSampleRate)
{
    struct Row { double rate; float rateScale; int lengths[4]; };
    const Row rows[] {
        { 48000.0, 1.6128490f, { 229, 173, 611, 447 } },
        { 44100.0, 1.4818050f, { 210, 159, 562, 410 } },
        { 29761.0, 1.0f, { 142, 107, 379, 277 } },
    };
    for (const auto& row : rows)
    {
        const auto plate = algorithmtest::prepared<PlateReverb> (row.rate, {});
        EXPECT_NEAR (plate.getRateScale(), row.rateScale, quotedDigits) << row.rate;
        for (int i = 0; i < PlateReverb::numInputDiffusers; ++i)
        {
            EXPECT_EQ (plate.getInputDiffuserLength (i), row.lengths[i]) << row.rate << " Hz, diffuser " << i;
            // Each diffuser line holds its allpass delay with the guard to spare.
            EXPECT_GE (plate.getInputDiffuserMaxDelay (i), static_cast<float> (row.lengths[i]));
        }
    }
}

TEST (PlateReverb, AtTheReferenceRateAndMidSizeTheTankIsTheClassicOne)
{
    // The published figure-8 tank in samples at 29761 Hz, in member order, and its output taps.
    const float lengths[] { 672, 908, 1800, 2656, 4453, 4217, 3720, 3163 };
    const float leftTaps[] { 266, 2974, 1913, 1996, 1990, 187, 1066 };
    const float rightTaps[] { 353, 3627, 1228, 2673, 2111, 335, 121 };

    const auto plate = algorithmtest::prepared<PlateReverb> (29761.0, plateSettings (0.5f, 2.0f, 7000.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ (plate.getSizeScaleCurrent(), 1.0f);
    for (int k = 0; k < PlateReverb::numTankLines; ++k)
        EXPECT_NEAR (plate.getTankLineLength (k), lengths[k], 1e-3f) << "line " << k;
    for (int t = 0; t < PlateReverb::numTapsPerSide; ++t)
    {
        EXPECT_NEAR (plate.getTapPosition (0, t), leftTaps[t], 1e-3f) << "left tap " << t;
        EXPECT_NEAR (plate.getTapPosition (1, t), rightTaps[t], 1e-3f) << "right tap " << t;
    }
}

TEST (PlateReverb, FirstArrivalsComeThroughTheShortestTaps)
{
    // At 29761 Hz every position is a whole sample. The tank's first writes land in the two
    // first delays at once; taps read after the write, so tap d hears the input of d - 1
    // samples ago: left first through right delay 1 at 266, right through left delay 1 at 353.
    auto plate = algorithmtest::prepared<PlateReverb> (29761.0, plateSettings (0.5f, 2.0f, 7000.0f, 0.5f, 0.0f));
    std::vector<float> left (400), right (400);
    for (size_t n = 0; n < left.size(); ++n)
        plate.processSample (n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, left[n], right[n]);

    for (size_t n = 0; n < 265; ++n)
        ASSERT_EQ (left[n], 0.0f) << "left sample " << n;
    EXPECT_NE (left[265], 0.0f);
    for (size_t n = 0; n < 352; ++n)
        ASSERT_EQ (right[n], 0.0f) << "right sample " << n;
    EXPECT_NE (right[352], 0.0f);
}

TEST (PlateReverb, DecayGainFollowsTheReverbTime)
{
    // Half the figure-8 takes 0.3627 s at size 0.5 and applies the gain twice.
    struct Row { float size, decay, gain; };
    const Row rows[] { { 0.5f, 2.0f, 0.534528f }, { 0.5f, 2.2f, 0.565849f } };
    for (const auto& row : rows)
    {
        const auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (row.size, row.decay, 7000.0f, 0.5f, 0.3f));
        EXPECT_NEAR (plate.getDecayGainTarget(), row.gain, quotedDigits) << "decay " << row.decay;
    }

    // Very long decays stop just below unity per half loop: 0.99995 over two applications.
    const auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.0f, 1.0e9f, 7000.0f, 0.5f, 0.3f));
    EXPECT_FLOAT_EQ (plate.getDecayGainTarget(), 0.999975f);
}

TEST (PlateReverb, DecaysBelowTenMillisecondsSoundAsTenMilliseconds)
{
    auto shortest = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.5f, 0.01f, 7000.0f, 0.5f, 0.3f));
    const auto expected = algorithmtest::impulseResponse (shortest, 48000.0, 0.2);
    for (const float decay : { 0.001f, 0.0f, -1.0f })
    {
        auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.5f, decay, 7000.0f, 0.5f, 0.3f));
        const auto response = algorithmtest::impulseResponse (plate, 48000.0, 0.2);
        EXPECT_EQ (testsignals::firstDifference (response.left, expected.left), expected.left.size()) << "decay " << decay;
        EXPECT_EQ (testsignals::firstDifference (response.right, expected.right), expected.right.size()) << "decay " << decay;
    }
}

TEST (PlateReverb, CharacterSetsTheDiffusion)
{
    struct Row { float character, input1, input2, decay1, decay2; };
    const Row rows[] {
        { 0.0f, 0.45f, 0.37485f, 0.45f, 0.3f },
        { 0.5f, 0.665f, 0.553945f, 0.63f, 0.445f },
        { 1.0f, 0.82f, 0.68306f, 0.76f, 0.59f },   // both first diffusions at their caps
    };
    for (const auto& row : rows)
    {
        const auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.5f, 2.0f, 7000.0f, row.character, 0.3f));
        EXPECT_NEAR (plate.getInputDiffusion1Target(), row.input1, quotedDigits) << row.character;
        EXPECT_NEAR (plate.getInputDiffusion2Target(), row.input2, quotedDigits) << row.character;
        EXPECT_NEAR (plate.getDecayDiffusion1Target(), row.decay1, quotedDigits) << row.character;
        EXPECT_NEAR (plate.getDecayDiffusion2Target(), row.decay2, quotedDigits) << row.character;
    }
}

TEST (PlateReverb, ModulationDepthAndInputBandLimit)
{
    const auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.5f, 2.0f, 7000.0f, 0.5f, 1.0f));
    EXPECT_NEAR (plate.getModulationDepthTarget(), 38.708f, 1e-3f);
    // One 0.9 Hz LFO: 1.1780972e-4 radians a sample at 48 kHz.
    EXPECT_NEAR (plate.getLfoIncrement(), 1.1780972e-4, 1e-11);

    // The one-pole band limit, 1 - exp (-2 pi f / rate), worked out for 13 kHz from 44.1 kHz
    // up and for 0.45 x rate below about 28.9 kHz (9922.5 Hz at 22.05 kHz).
    struct Row { double rate; float coefficient; };
    for (const auto& row : { Row { 44100.0, 0.8431062f }, Row { 96000.0, 0.5729474f }, Row { 22050.0, 0.9408355f } })
    {
        const auto p = algorithmtest::prepared<PlateReverb> (row.rate, {});
        EXPECT_NEAR (p.getBandwidthCoefficient(), row.coefficient, quotedDigits) << row.rate;
    }
    // Damping at the top of its range is no damping at all.
    EXPECT_EQ (algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.5f, 2.0f, 20000.0f, 0.5f, 0.3f)).getDampingCoefficient(), 1.0f);
}

TEST (PlateReverb, LargestSizeAndDeepestModulationStayInsideEveryLine)
{
    // Cubic reads look two samples past the delay; the modulated allpasses swing by 2 x depth.
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto plate = algorithmtest::prepared<PlateReverb> (rate, plateSettings (1.0f, 2.0f, 7000.0f, 0.5f, 1.0f));
        const float swing = 2.0f * plate.getModulationDepthTarget();
        for (int k = 0; k < PlateReverb::numTankLines; ++k)
        {
            const float longest = plate.getTankLineLength (k) + (k < 2 ? swing : 0.0f) + 2.0f;
            EXPECT_LE (longest, plate.getTankLineMaxDelay (k)) << rate << " Hz, line " << k;
        }
    }
}

TEST (PlateReverb, SizeSlidesAtMostFourHundredthsOfASamplePerSample)
{
    auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.0f, 2.0f, 7000.0f, 0.5f, 0.3f));
    plate.setParameters (plateSettings (1.0f, 2.0f, 7000.0f, 0.5f, 0.3f), false);
    constexpr int longestLine = 4;   // left delay 1: 4453 samples at 29761 Hz
    float previous = plate.getTankLineLength (longestLine);
    float largestSlide = 0.0f;
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 48000; ++n)
    {
        plate.processSample (0.0f, 0.0f, l, r);
        const float now = plate.getTankLineLength (longestLine);
        largestSlide = std::max (largestSlide, std::abs (now - previous));
        previous = now;
    }
    // 0.04 samples per sample, give or take float rounding: the size scale moves by 5.6e-6 per
    // sample in steps of its 1.2e-7 resolution near 1 (up to 2.2 % either way), and the length
    // itself, about 10^4 samples, resolves to 0.001.
    constexpr float slideRounding = 0.04f * 0.022f + 0.002f;
    EXPECT_NEAR (largestSlide, 0.04f, slideRounding);
    EXPECT_LT (plate.getSizeScaleCurrent(), plate.getSizeScaleTarget());   // 1.1 of scale needs ~2.6 s
}

TEST (PlateReverb, ResetLeavesExactSilence)
{
    auto plate = algorithmtest::prepared<PlateReverb> (48000.0, plateSettings (0.7f, 5.0f, 7000.0f, 0.5f, 0.5f));
    EXPECT_TRUE (algorithmtest::resetLeavesExactSilence (plate));
}
