/*
 * Unit tests for the delay line and the small DSP helpers beside it: how the line sizes its
 * buffer, how integer, linear and cubic reads clamp their delay, and whether taps prepared once
 * still read like per-sample reads. Other tests cover the one-pole coefficient, the glide, the
 * biquad's frequency clamp and its kept state across redesign, and the LFO's accuracy. The fixture
 * fills a line with a ramp so each value read shows how far back the read landed.
 */
#include "dsp/Biquad.h"
#include "dsp/DelayLine.h"
#include "dsp/Primitives.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using tarnwell::DelayLine;

TEST (DelayLine, CapacityRoundsUpToAPowerOfTwoWithAGuard)
{
    struct Case { double rate; float seconds; size_t length; };
    // Each expected length is the smallest power of two at least ceil(rate × seconds) + 8, with 16
    // as a floor; e.g. 192000 × 0.3 = 57600, plus 8, rounds up to 65536.
    const Case cases[] {
        { 48000.0, 0.3f, 16384 },
        { 48000.0, 0.01f, 512 },      // 480 + 8 fits in 512
        { 48000.0, 0.0001f, 16 },     // ceil(4.8) + 8 = 13: the floor of 16
        { 192000.0, 0.3f, 65536 },
    };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.prepare (c.rate, c.seconds);
        EXPECT_EQ (line.length(), c.length) << c.rate << " Hz, " << c.seconds << " s";
        // The usable maximum delay is always four samples short of the buffer length.
        EXPECT_EQ (line.getMaxDelay(), static_cast<float> (c.length - 4));
    }
}

class FilledDelayLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 480 samples plus the guard gives a 512-sample buffer, so the 600 pushes below wrap it
        // once.
        line.prepare (48000.0, 0.01f);
        // A ramp, so the value read tells how far back the read went: input n is n.
        for (int n = 1; n <= 600; ++n)
            line.push (static_cast<float> (n));
    }
    float newest() const { return 600.0f; }
    DelayLine line;
};

TEST_F (FilledDelayLine, ReadsAreClampedToTheirSafeRange)
{
    // A delay of 0 is raised to 1, which reads the newest sample.
    EXPECT_EQ (line.readInteger (0), line.readInteger (1));
    EXPECT_EQ (line.readInteger (1), newest());
    // Delay 10 reads input 591, so delay d reads the sample pushed d - 1 steps before the newest.
    EXPECT_EQ (line.readInteger (10), newest() - 9.0f);

    EXPECT_FLOAT_EQ (line.readLinear (0.5f), line.readLinear (1.0f));
    // 2.5 falls halfway between 599 and 598, giving 598.5.
    EXPECT_FLOAT_EQ (line.readLinear (2.5f), newest() - 1.5f);
    EXPECT_FLOAT_EQ (line.readLinear (1.0e6f), line.readLinear (line.getMaxDelay()));

    // Cubic reads need a neighbour on each side, so their minimum delay is 2.
    EXPECT_FLOAT_EQ (line.readCubic (1.0f), line.readCubic (2.0f));
    EXPECT_FLOAT_EQ (line.readCubic (1.0e6f), line.readCubic (line.getMaxDelay()));
    // Catmull-Rom reproduces a straight line exactly.
    EXPECT_NEAR (line.readCubic (7.25f), newest() - 6.25f, 1e-3f);
}

TEST (DelayLine, ReadRightAfterPrepareWrapsIntoSilence)
{
    DelayLine line;
    line.prepare (44100.0, 0.02f);
    // A freshly prepared line holds zeros, so even a read that wraps round the buffer returns
    // silence.
    EXPECT_EQ (line.readLinear (100.3f), 0.0f);
    EXPECT_EQ (line.readCubic (line.getMaxDelay()), 0.0f);
}

TEST (Primitives, OnePoleCoefficientSwitchesOffAtTheTopOfTheBand)
{
    const double rate = 48000.0;
    EXPECT_FLOAT_EQ (tarnwell::onePoleCoefficient (rate, 7000.0), static_cast<float> (1.0 - std::exp (-2.0 * M_PI * 7000.0 / rate)));
    // Well below Nyquist the coefficient already saturates at 1, meaning no filtering.
    EXPECT_EQ (tarnwell::onePoleCoefficient (rate, 19900.0), 1.0f);
    EXPECT_EQ (tarnwell::onePoleCoefficient (rate, 20000.0), 1.0f);
    EXPECT_EQ (tarnwell::onePoleCoefficient (rate, 0.49 * rate), 1.0f);
}

TEST (Primitives, GlideLandsExactlyAndNeverOvershoots)
{
    float value = 0.0f;
    int steps = 0;
    while (value != 1.0f && steps < 100)
    {
        value = tarnwell::glideToward (value, 1.0f, 0.03f);
        ASSERT_LE (value, 1.0f);
        ++steps;
    }
    EXPECT_EQ (value, 1.0f);
    // The glide is expected to land exactly on the target after 34 steps rather than approach it
    // forever.
    EXPECT_EQ (steps, 34);
}

TEST (Biquad, DesignClampsTheFrequencyIntoTheUsableBand)
{
    using tarnwell::Biquad;
    struct Case { double asked, designed; };
    // At 48 kHz, 5 Hz is raised to 10 Hz and 30 kHz lowered to 21.6 kHz (0.45 × rate).
    const Case cases[] { { 5.0, 10.0 }, { 30000.0, 21600.0 } };
    for (const auto& c : cases)
    {
        Biquad asked, designed;
        asked.design (Biquad::Kind::lowPass, 48000.0, c.asked, 0.7071);
        designed.design (Biquad::Kind::lowPass, 48000.0, c.designed, 0.7071);
        EXPECT_EQ (asked.b0, designed.b0);
        EXPECT_EQ (asked.a1, designed.a1);
        EXPECT_EQ (asked.a2, designed.a2);
    }
}

TEST (Biquad, RedesignKeepsTheRunningState)
{
    using tarnwell::Biquad;
    Biquad filter;
    filter.design (Biquad::Kind::highPass, 48000.0, 100.0, 0.7071);
    for (int n = 0; n < 10; ++n)
        filter.process (1.0f);
    // Redesigning must only change coefficients; clearing s1 and s2 would click while parameters
    // move.
    const float s1 = filter.s1, s2 = filter.s2;
    filter.design (Biquad::Kind::highPass, 48000.0, 200.0, 0.7071);
    EXPECT_EQ (filter.s1, s1);
    EXPECT_EQ (filter.s2, s2);
}

TEST (Primitives, LfoSineAndCosineMatchTheLibraryOverTheWholePhaseRange)
{
    // The modulation depth is at most ~40 samples, so 4e-6 is far below a thousandth of a sample.
    constexpr float tolerance = 4e-6f;
    for (int i = 0; i <= 100000; ++i)
    {
        // 100001 phases spanning 0 to 2π in single precision.
        const float phase = 6.2831855f * static_cast<float> (i) / 100000.0f;
        ASSERT_NEAR (tarnwell::lfoSine (phase), std::sin (phase), tolerance) << phase;
        ASSERT_NEAR (tarnwell::lfoCosine (phase), std::cos (phase), tolerance) << phase;
    }
}

// Taps prepared once must read exactly what the per-sample reads would, wherever the write
// position has moved to since.
TEST_F (FilledDelayLine, PreparedTapsReadLikeThePerSampleReads)
{
    const float delays[] { 1.0f, 2.0f, 2.3f, 7.999f, 100.5f, 400.0f, 1.0e6f };
    const auto noise = testsignals::noise (700, 17);
    for (const float d : delays)
    {
        // Taps are made once, before the 700 pushes move the write position under them.
        const auto linear = line.makeLinearTap (d);
        const auto cubic = line.makeCubicTap (d);
        for (const float x : noise)
        {
            line.push (x);
            // Forming the position in single precision costs the per-sample reads ~1e-4 here.
            ASSERT_NEAR (line.readLinear (linear), line.readLinear (d), 2e-4f) << d;
            const auto points = line.gatherCubic (cubic);
            ASSERT_NEAR (DelayLine::catmullRom (points.y0, points.y1, points.y2, points.y3, points.fraction),
                         line.readCubic (d), 2e-4f) << d;
        }
    }
}
