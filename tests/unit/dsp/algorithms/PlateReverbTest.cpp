#include "dsp/algorithms/PlateReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The published figure-8 tank, heard at its own rate (29761 Hz) and mid size, where every
// length is a whole sample. The diffused input enters both first delays at once, and the taps
// read after the write, so a tap d along a line hears what entered it d - 1 samples before.
// The decay gain first acts where a first delay hands on to its decay allpass and second
// delay: the outputs for two decay settings part at that delay plus the nearest tap behind it.
TEST (PlateReverb, ArrivalsFollowThePublishedTank)
{
    const auto response = [] (float decay) {
        auto plate = algorithmtest::prepared<PlateReverb> (29761.0, plateSettings (0.5f, decay, 7000.0f, 0.5f, 0.0f));
        algorithmtest::Response out { std::vector<float> (6000), std::vector<float> (6000) };
        for (size_t n = 0; n < out.left.size(); ++n)
            plate.processSample (n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, out.left[n], out.right[n]);
        return out;
    };
    const auto shorter = response (2.0f), longer = response (4.0f);
    const auto firstNonZero = [] (const std::vector<float>& x) {
        return static_cast<size_t> (std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }) - x.begin());
    };

    struct Arrival
    {
        const char* path;
        bool left, throughDecayGain;
        size_t sample;
    };
    const Arrival arrivals[] {
        { "right delay 1, tap 266", true, false, 266 - 1 },
        { "left delay 1, tap 353", false, false, 353 - 1 },
        { "left delay 1 (4453), then the left decay allpass, tap 187", true, true, 4453 + 187 - 1 },
        { "right delay 1 (4217), then right delay 2, tap 121", false, true, 4217 + 121 - 1 },
    };
    for (const auto& a : arrivals)
    {
        const auto& first = a.left ? shorter.left : shorter.right;
        const auto& second = a.left ? longer.left : longer.right;
        const size_t heard = a.throughDecayGain ? testsignals::firstDifference (first, second) : firstNonZero (first);
        EXPECT_EQ (heard, a.sample) << (a.left ? "left" : "right") << " output through " << a.path;
    }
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
