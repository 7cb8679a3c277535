#include "dsp/core/Biquad.h"
#include "dsp/core/DelayLine.h"
#include "dsp/core/Primitives.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using tarnwell::DelayLine;

TEST (DelayLine, CapacityRoundsUpToAPowerOfTwoWithAGuard)
{
    struct Case { double rate; float seconds; size_t length; };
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
        EXPECT_EQ (line.getMaxDelay(), static_cast<float> (c.length - 4));
    }
}

class FilledDelayLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    EXPECT_EQ (line.readInteger (0), line.readInteger (1));
    EXPECT_EQ (line.readInteger (1), newest());
    EXPECT_EQ (line.readInteger (10), newest() - 9.0f);

    EXPECT_FLOAT_EQ (line.readLinear (0.5f), line.readLinear (1.0f));
    EXPECT_FLOAT_EQ (line.readLinear (2.5f), newest() - 1.5f);
    EXPECT_FLOAT_EQ (line.readLinear (1.0e6f), line.readLinear (line.getMaxDelay()));

    EXPECT_FLOAT_EQ (line.readCubic (1.0f), line.readCubic (2.0f));
    EXPECT_FLOAT_EQ (line.readCubic (1.0e6f), line.readCubic (line.getMaxDelay()));
    // Catmull-Rom reproduces a straight line exactly.
    EXPECT_NEAR (line.readCubic (7.25f), newest() - 6.25f, 1e-3f);
}

TEST (DelayLine, ReadRightAfterPrepareWrapsIntoSilence)
{
    DelayLine line;
    line.prepare (44100.0, 0.02f);
    EXPECT_EQ (line.readLinear (100.3f), 0.0f);
    EXPECT_EQ (line.readCubic (line.getMaxDelay()), 0.0f);
}

namespace
{
/** Steady-state gain in dB of a one-pole low-pass with coefficient c for a sine at hz. */
double onePoleGainDb (float c, double hz, double rate)
{
    tarnwell::OnePoleLowPass filter;
    filter.coefficient = c;
    const auto input = testsignals::sine (static_cast<size_t> (rate / 2), hz, rate);
    std::vector<float> output (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        output[n] = filter.process (input[n]);
    const size_t settled = input.size() / 2;
    return testsignals::toDb (testsignals::rms (&output[settled], output.size() - settled) / testsignals::rms (&input[settled], input.size() - settled));
}
} // namespace

TEST (Primitives, OnePoleLowPassHasItsCornerAtTheCutoff)
{
    // An analogue one-pole is 3 dB down at its cutoff; the sampled pole sits within half a dB
    // of that up to a sixth of the rate (-2.7 dB at 7 kHz of 48 kHz), is flat well below it and
    // falls 6 dB an octave well above it.
    struct Row { double rate, cutoffHz; };
    for (const auto& row : { Row { 48000.0, 7000.0 }, Row { 48000.0, 1000.0 }, Row { 44100.0, 300.0 }, Row { 96000.0, 2500.0 } })
    {
        const float c = tarnwell::onePoleCoefficient (row.rate, row.cutoffHz);
        EXPECT_NEAR (onePoleGainDb (c, row.cutoffHz, row.rate), -3.0, 0.5) << row.cutoffHz << " Hz at " << row.rate;
        EXPECT_NEAR (onePoleGainDb (c, row.cutoffHz / 20.0, row.rate), 0.0, 0.05) << row.cutoffHz << " Hz at " << row.rate;
        if (row.cutoffHz * 4.0 < row.rate / 8.0)
        {
            EXPECT_NEAR (onePoleGainDb (c, row.cutoffHz * 4.0, row.rate) - onePoleGainDb (c, row.cutoffHz * 2.0, row.rate), -6.0, 1.0)
                << row.cutoffHz << " Hz at " << row.rate;
        }
    }
}

TEST (Primitives, OnePoleCoefficientSwitchesOffAtTheTopOfTheBand)
{
    const double rate = 48000.0;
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
    EXPECT_EQ (steps, 34);
}

TEST (Biquad, DesignClampsTheFrequencyIntoTheUsableBand)
{
    using tarnwell::Biquad;
    struct Case { double asked, designed; };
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

// The run interface against a plain reference: every sample ever written kept in order, read
// back by index, with the cubic read written in Hermite form. A short line (64 samples) makes
// every run cross the end of the buffer many times, which is where the mirrored guard samples
// and the split copies can go wrong.
namespace
{
constexpr double shortLineRate = 48000.0;
constexpr float shortLineSeconds = 0.001f;   // 48 + 8 samples: a 64-sample buffer
// The reference interpolates in double, the line in float, on values up to 1.
constexpr double cubicTolerance = 2e-6;

struct PlainHistory
{
    std::vector<float> samples;

    double at (long index) const
    {
        return index >= 0 && index < static_cast<long> (samples.size()) ? samples[static_cast<size_t> (index)] : 0.0;
    }
    long now() const { return static_cast<long> (samples.size()); }

    /** What a read of `delay` samples returns just before the push of sample `position`. */
    double cubicBefore (long position, double delay) const
    {
        const double p = static_cast<double> (position) - delay;
        const auto i = static_cast<long> (std::floor (p));
        const double f = p - static_cast<double> (i);
        const double y0 = at (i - 1), y1 = at (i), y2 = at (i + 1), y3 = at (i + 2);
        const double m1 = 0.5 * (y2 - y0), m2 = 0.5 * (y3 - y1);
        const double f2 = f * f, f3 = f2 * f;
        return (2 * f3 - 3 * f2 + 1) * y1 + (f3 - 2 * f2 + f) * m1 + (-2 * f3 + 3 * f2) * y2 + (f3 - f2) * m2;
    }
};

DelayLine shortLine()
{
    DelayLine line;
    line.prepare (shortLineRate, shortLineSeconds);
    return line;
}

/** Run lengths that land the write position everywhere, including runs as long as the buffer. */
constexpr int runLengths[] { 1, 3, 64, 17, 29, 50, 2, 64, 11, 63, 40, 5 };

testing::AssertionResult readsMatchHistory (const DelayLine& line, const PlainHistory& history)
{
    const auto longest = static_cast<int> (line.getMaxDelay());
    for (int d = 1; d <= longest; ++d)
    {
        const auto expected = static_cast<float> (history.at (history.now() - d));
        if (line.readInteger (d) != expected)
            return testing::AssertionFailure() << "integer read of " << d << ": " << line.readInteger (d) << " instead of " << expected;
    }
    for (int d = 2; d < longest; ++d)
        for (const float fraction : { 0.0f, 0.25f, 0.75f })
        {
            const float delay = static_cast<float> (d) + fraction;
            const double expected = history.cubicBefore (history.now(), delay);
            if (std::abs (line.readCubic (delay) - expected) > cubicTolerance)
                return testing::AssertionFailure() << "cubic read of " << delay << ": " << line.readCubic (delay) << " instead of " << expected;
        }
    return testing::AssertionSuccess();
}
} // namespace

TEST (DelayLineRuns, EveryWayOfWritingARunLeavesTheSameHistoryAcrossTheWrap)
{
    enum class Writer { push, pushRun, writeAheadThenAdvance };
    struct Case { Writer writer; const char* name; };
    const Case cases[] { { Writer::push, "push" }, { Writer::pushRun, "pushRun" }, { Writer::writeAheadThenAdvance, "writeAhead" } };
    const auto input = testsignals::noise (1200, 31u);

    for (const auto& c : cases)
    {
        auto line = shortLine();
        ASSERT_EQ (line.length(), 64u);
        PlainHistory history;
        size_t next = 0;
        for (int round = 0; next + 64 <= input.size(); ++round)
        {
            const int count = runLengths[static_cast<size_t> (round) % std::size (runLengths)];
            const float* run = &input[next];
            switch (c.writer)
            {
                case Writer::push:
                    for (int n = 0; n < count; ++n)
                        line.push (run[n]);
                    break;
                case Writer::pushRun: line.pushRun (run, count); break;
                case Writer::writeAheadThenAdvance:
                    for (int n = 0; n < count; ++n)
                        line.writeAhead (static_cast<size_t> (n), run[n]);
                    line.advance (count);
                    break;
            }
            history.samples.insert (history.samples.end(), run, run + count);
            next += static_cast<size_t> (count);
            ASSERT_TRUE (readsMatchHistory (line, history)) << c.name << ", after " << history.now() << " samples (seed 31)";
        }
    }
}

TEST (DelayLineRuns, IntegerRunsReadWhatEachSampleWouldBeforeItsPush)
{
    const auto input = testsignals::noise (2000, 32u);
    auto line = shortLine();
    PlainHistory history;
    size_t next = 0;
    const int delays[] { 1, 2, 5, 31, 60 };
    for (int round = 0; round < 40; ++round)
    {
        const int d = delays[static_cast<size_t> (round) % std::size (delays)];
        // The longest run the delay allows, and a single sample.
        for (const int count : { std::min (d, DelayLine::maxRun), 1 })
        {
            float dest[DelayLine::maxRun];
            line.readIntegerRun (d, count, dest);
            for (int n = 0; n < count; ++n)
                ASSERT_EQ (dest[n], static_cast<float> (history.at (history.now() + n - d)))
                    << "delay " << d << ", run of " << count << ", sample " << n << " (seed 32)";
            line.pushRun (&input[next], count);
            history.samples.insert (history.samples.end(), &input[next], &input[next] + count);
            next += static_cast<size_t> (count);
        }
    }
}

TEST (DelayLineRuns, CubicRunsReadWhatEachSampleWouldBeforeItsPush)
{
    // Delays with a fraction the write position can take exactly, so the per-sample read and
    // the tap form the same fraction and must agree bit for bit.
    const float delays[] { 3.5f, 4.0f, 9.25f, 40.75f, 60.0f };
    const auto input = testsignals::noise (3000, 33u);
    auto line = shortLine();
    PlainHistory history;
    size_t next = 0;
    for (int round = 0; round < 30; ++round)
    {
        const float d = delays[static_cast<size_t> (round) % std::size (delays)];
        const auto tap = line.makeCubicTap (d);
        const int longest = std::min (DelayLine::maxRun, static_cast<int> (tap.back) - 2);
        for (const int count : { longest, 1 })
        {
            float dest[DelayLine::maxRun];
            line.readCubicRun (tap, count, dest);
            auto perSample = line;
            for (int n = 0; n < count; ++n)
            {
                ASSERT_EQ (dest[n], perSample.readCubic (d)) << "delay " << d << ", run of " << count << ", sample " << n;
                ASSERT_NEAR (dest[n], history.cubicBefore (history.now() + n, d), cubicTolerance)
                    << "delay " << d << ", run of " << count << ", sample " << n << " (seed 33)";
                perSample.push (input[next + static_cast<size_t> (n)]);
            }
            line.pushRun (&input[next], count);
            history.samples.insert (history.samples.end(), &input[next], &input[next] + count);
            next += static_cast<size_t> (count);
        }
    }
}

// The modulated reads of a run: a delay that moves every sample, slowly or by leaps, with any
// fraction, across the wrap of the line; each must be the per-sample read bit for bit.
TEST (DelayLineRuns, MovingCubicRunsReadWhatEachSampleWouldBeforeItsPush)
{
    const auto input = testsignals::noise (3000, 34u);
    DelayLine line;
    line.prepare (shortLineRate, 0.004f);   // a 256-sample buffer: room for a whole run's reach
    size_t next = 0;
    for (int round = 0; round < 40; ++round)
    {
        const int count = round % 2 == 0 ? DelayLine::maxRun : 1 + round % 7;
        float delays[DelayLine::maxRun];
        for (int n = 0; n < count; ++n)
        {
            // Every third round glides slowly across whole samples, as a modulated delay does;
            // the others swing between just past the run and the far end of the line, and one
            // round lies past it.
            const float glide = static_cast<float> (count + 40) + 0.013f * static_cast<float> (n * (round % 5 - 2));
            const float swing = static_cast<float> (count + 2) + 0.37f * static_cast<float> ((n * 29 + round * 13) % 400);
            delays[n] = round % 3 == 0 ? glide : swing + (round == 5 ? 1.0e6f : 0.0f);
        }
        float dest[DelayLine::maxRun];
        line.readCubicMovingRun (delays, count, dest);
        auto perSample = line;
        for (int n = 0; n < count; ++n)
        {
            ASSERT_EQ (dest[n], perSample.readCubic (delays[n])) << "round " << round << ", sample " << n;
            perSample.push (input[next + static_cast<size_t> (n)]);
        }
        line.pushRun (&input[next], count);
        next += static_cast<size_t> (count);
    }
}

TEST (DelayLineRuns, ReadsAheadWithWritesAheadMatchReadThenPush)
{
    // A feedback line run the way a network runs it: each sample reads a moving delay ahead of
    // the write position, writes its own sample ahead, and the line moves on once per run.
    const auto input = testsignals::noise (1500, 34u);
    auto line = shortLine();
    auto perSample = shortLine();
    PlainHistory history;
    size_t next = 0;
    float delay = 20.0f;
    for (int round = 0; next + 64 <= input.size(); ++round)
    {
        const int count = std::min (runLengths[static_cast<size_t> (round) % std::size (runLengths)], 16);
        for (int n = 0; n < count; ++n)
        {
            delay = delay < 50.0f ? delay + 0.75f : 3.25f;
            const auto ahead = static_cast<size_t> (n);
            const auto points = line.gatherCubicAhead (delay, ahead);
            const float read = DelayLine::catmullRom (points.y0, points.y1, points.y2, points.y3, points.fraction);
            ASSERT_EQ (read, perSample.readCubic (delay)) << "delay " << delay << ", sample " << history.now();
            ASSERT_NEAR (read, history.cubicBefore (history.now(), delay), cubicTolerance)
                << "delay " << delay << ", sample " << history.now() << " (seed 34)";

            // What goes in depends on what came out, as in a feedback loop.
            const float x = 0.5f * read + input[next++];
            line.writeAhead (ahead, x);
            perSample.push (x);
            history.samples.push_back (x);
        }
        line.advance (count);
    }
    EXPECT_TRUE (readsMatchHistory (line, history));
}

TEST (DelayLineRuns, LinearRunsAfterAPushReadWhatEachSampleWouldAfterItsPush)
{
    const float delays[] { 1.0f, 1.5f, 7.25f, 30.75f };
    const int counts[] { 1, 13, 32 };
    const auto input = testsignals::noise (3000, 35u);
    auto line = shortLine();
    PlainHistory history;
    size_t next = 0;
    for (int round = 0; round < 24; ++round)
    {
        const float d = delays[static_cast<size_t> (round) % std::size (delays)];
        const int count = counts[static_cast<size_t> (round) % std::size (counts)];
        const auto tap = line.makeLinearTap (d);

        auto perSample = line;
        std::vector<float> expected;
        for (int n = 0; n < count; ++n)
        {
            perSample.push (input[next + static_cast<size_t> (n)]);
            expected.push_back (perSample.readLinear (tap));
        }
        line.pushRun (&input[next], count);
        history.samples.insert (history.samples.end(), &input[next], &input[next] + count);
        next += static_cast<size_t> (count);

        float dest[DelayLine::maxRun];
        line.readLinearRunAfterPush (tap, count, dest);
        for (int n = 0; n < count; ++n)
        {
            ASSERT_EQ (dest[n], expected[static_cast<size_t> (n)]) << "delay " << d << ", run of " << count << ", sample " << n;
            // Just after push n the newest sample is number now - count + n; d back lands between
            // the samples whole - 1 and whole back from it.
            const long newest = history.now() - count + n;
            const double p = static_cast<double> (newest) + 1.0 - static_cast<double> (d);
            const auto i = static_cast<long> (std::floor (p));
            const double plain = history.at (i) + (history.at (i + 1) - history.at (i)) * (p - static_cast<double> (i));
            ASSERT_NEAR (dest[n], plain, 1e-6) << "delay " << d << ", run of " << count << ", sample " << n << " (seed 35)";
        }
    }
}

// The run interface's limits are debug assertions: a caller that breaks one reads samples of
// its own run, or past the buffer. Release builds compile them out; the ASan leg keeps them
// (TARNWELL_ASSERTIONS).
TEST (DelayLineRuns, DebugBuildsStopACallThatBreaksARunLimit)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#else
    ::testing::GTEST_FLAG (death_test_style) = "threadsafe";
    auto line = shortLine();
    float dest[DelayLine::maxRun + 8] {};
    const auto cubicTap = line.makeCubicTap (10.5f);   // back 11: runs of up to 9
    const auto linearTap = line.makeLinearTap (40.0f);
    EXPECT_DEATH (line.readIntegerRun (5, 6, dest), "");
    EXPECT_DEATH (line.readCubicRun (cubicTap, 10, dest), "");
    EXPECT_DEATH (line.readLinearRunAfterPush (linearTap, 24, dest), "");
    EXPECT_DEATH (line.pushRun (dest, 65), "");
    EXPECT_DEATH (line.writeAhead (64, 1.0f), "");
    EXPECT_DEATH (line.advance (-1), "");

    // The largest runs allowed pass.
    line.readIntegerRun (5, 5, dest);
    line.readCubicRun (cubicTap, 9, dest);
    line.readLinearRunAfterPush (linearTap, 23, dest);
    line.pushRun (dest, 64);
    line.writeAhead (63, 1.0f);
    line.advance (64);
#endif
}
