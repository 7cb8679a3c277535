/*
 * Tests ReverbEngine as a whole. Stereo buffers go through process in chunks, with one parameter
 * snapshot per chunk, and the checks cover the first wet sample's timing, the dry/wet mix law,
 * width as scaling of the wet's side, SMART's frame being taken off the pre-delay, algorithm
 * switches that leave tails ringing, a deselected algorithm switching off, and clamping of the
 * type index. Each test builds a fresh engine and calls prepare before process. runEngine takes
 * the signal by value and the engine processes it in place, so the returned copy is the output.
 */
#include "dsp/engine/ReverbEngine.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

using tarnwell::EngineParameters;
using tarnwell::ReverbEngine;

namespace
{
constexpr double rate = 48000.0;

struct StereoSignal
{
    std::vector<float> left, right;
};

/** Runs a stereo signal through the engine in chunks; parametersAt gives the snapshot per chunk. */
template <typename ParametersAt>
StereoSignal runEngine (ReverbEngine& engine, StereoSignal signal, ParametersAt parametersAt, int chunk = 256)
{
    const auto length = signal.left.size();
    for (size_t offset = 0; offset < length; offset += static_cast<size_t> (chunk))
    {
        // The last chunk may be short: 8000 samples in chunks of 256 give 31 full chunks and a
        // final one of 64.
        const int count = static_cast<int> (std::min (length - offset, static_cast<size_t> (chunk)));
        // parametersAt receives the chunk's start offset, so a test can change settings only at
        // chunk boundaries, which are multiples of the chunk size.
        engine.process (signal.left.data() + offset, signal.right.data() + offset, count, parametersAt (offset));
    }
    return signal;
}

StereoSignal runEngine (ReverbEngine& engine, StereoSignal signal, const EngineParameters& p, int chunk = 256)
{
    // Constant settings become a lambda that ignores the offset.
    return runEngine (engine, std::move (signal), [&p] (size_t) { return p; }, chunk);
}

// The same unit impulse feeds both channels.
StereoSignal impulseIn (size_t length) { return { testsignals::impulse (length), testsignals::impulse (length) }; }

// Both cut knobs sit at their ends, 20 Hz and 20 kHz, which TailEqTest shows switch both filters
// off.
EngineParameters roomParameters()
{
    EngineParameters p;
    p.type = 0;
    p.smart = false;
    p.lowCut = 20.0f;
    p.highCut = 20000.0f;
    return p;
}

// Returns the length when every sample is zero, so the comparison fails instead of reading out of
// range.
size_t firstNonZero (const std::vector<float>& x)
{
    for (size_t n = 0; n < x.size(); ++n)
        if (x[n] != 0.0f)
            return n;
    return x.size();
}
} // namespace

TEST (ReverbEngine, FirstBlockSoundsAtTheFinalSettingsAtOnce)
{
    ReverbEngine engine;
    engine.prepare (rate);
    auto p = roomParameters();
    p.mix = 1.0f;
    p.preDelay = 100.0f;

    // No pre-delay glide, no gain ramp, no fade-in: the first reflection (tap 0 at 141.36
    // samples) lands right after 100 ms, and nothing of the dry comes through.
    const auto out = runEngine (engine, impulseIn (8000), p);
    // 100 ms at 48 kHz is 4800 samples of pre-delay ahead of the first reflection.
    EXPECT_EQ (firstNonZero (out.left), 4800u + 140u);
    EXPECT_EQ (engine.getPreDelaySamples(), 4800.0f);
}

TEST (ReverbEngine, MixLawKeepsTheDryAtFullLevelUpToHalf)
{
    const auto dry = testsignals::noise (4000, 11, 0.5f);
    struct Case { float mix; bool dryUntouched; bool wetOnly; };
    // Only mix 0 leaves the output equal to the dry, and only mix 1 removes the dry altogether.
    const Case cases[] { { 0.0f, true, false }, { 0.5f, false, false }, { 1.0f, false, true } };

    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (rate);
        auto p = roomParameters();
        p.mix = c.mix;
        p.preDelay = 50.0f;
        const auto out = runEngine (engine, { dry, dry }, p);

        // Before the wet starts (50 ms = 2400 samples) only the dry can sound.
        for (size_t n = 0; n < 2400; ++n)
        {
            // At mix 0.5 the first 2400 samples still equal the dry exactly, so the dry gain is 1
            // up to half.
            const float expectedDry = c.wetOnly ? 0.0f : dry[n];
            ASSERT_EQ (out.left[n], expectedDry) << "mix " << c.mix << " sample " << n;
        }
        if (c.dryUntouched)
            EXPECT_EQ (out.left, dry);
        else
            EXPECT_NE (out.left, dry);
    }
}

TEST (ReverbEngine, WidthScalesOnlyTheSideOfTheWet)
{
    const auto in = testsignals::noise (6000, 5, 0.5f);
    auto renderAtWidth = [&] (float width)
    {
        ReverbEngine engine;
        engine.prepare (rate);
        auto p = roomParameters();
        p.mix = 1.0f;
        p.width = width;
        // The right channel gets noise from a different seed, so the wet has side content to
        // scale.
        return runEngine (engine, { in, testsignals::noise (6000, 6, 0.5f) }, p);
    };

    const auto mono = renderAtWidth (0.0f);
    EXPECT_EQ (mono.left, mono.right);

    const auto normal = renderAtWidth (1.0f);
    const auto wide = renderAtWidth (1.5f);
    // Float rounding of (mid +- side) on signals of order 1.
    constexpr float tolerance = 1e-5f;
    for (size_t n = 0; n < in.size(); ++n)
    {
        // The mid (L+R) is the same at width 1.5 as at 1, while the side (L-R) grows 1.5 times.
        ASSERT_NEAR (wide.left[n] + wide.right[n], normal.left[n] + normal.right[n], tolerance);
        ASSERT_NEAR (wide.left[n] - wide.right[n], 1.5f * (normal.left[n] - normal.right[n]), tolerance);
    }
}

TEST (ReverbEngine, SmartTakesItsFrameOffThePreDelay)
{
    struct Case { float preDelayMs; float lineSamples; };
    // At 48 kHz the analysis frame is 2048 samples (42.67 ms).
    const Case cases[] { { 30.0f, 0.0f }, { 100.0f, 4800.0f - 2048.0f } };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (rate);
        auto p = roomParameters();
        p.smart = true;
        p.preDelay = c.preDelayMs;
        runEngine (engine, impulseIn (256), p);
        EXPECT_EQ (engine.getSmartAnalyser().getFftSize(), 2048);
        EXPECT_EQ (engine.getPreDelaySamples(), c.lineSamples) << c.preDelayMs << " ms";
    }
}

TEST (ReverbEngine, SwitchingAwayAndBackLetsTheTailRingWithoutClearing)
{
    // A burst, then silence: while the input is silent, the fades change nothing, so a
    // tail that is neither cut nor cleared must come out exactly as without the switch.
    const size_t length = static_cast<size_t> (1.5 * rate);
    auto burst = testsignals::noise (length, 3, 0.5f);
    std::fill (burst.begin() + 4800, burst.end(), 0.0f);

    auto p = roomParameters();
    p.mix = 1.0f;
    p.decay = 3.0f;

    ReverbEngine steady;
    steady.prepare (rate);
    const auto reference = runEngine (steady, { burst, burst }, p);

    ReverbEngine switching;
    switching.prepare (rate);
    bool roomRangOnWhileAway = true;
    const auto switched = runEngine (switching, { burst, burst }, [&] (size_t offset)
    {
        auto q = p;
        // Type 1 is selected for chunks starting from 24000 up to 40000. Each of those chunks also
        // checks that algorithm 0 is still active while deselected.
        if (offset >= 24000 && offset < 40000)
        {
            q.type = 1;
            roomRangOnWhileAway = roomRangOnWhileAway && (offset == 24000 || switching.isActive (0));
        }
        return q;
    });

    EXPECT_TRUE (roomRangOnWhileAway);
    // The outputs must match exactly, since a tail that is neither cut nor cleared is unchanged by
    // the switch.
    EXPECT_EQ (switched.left, reference.left);
    EXPECT_EQ (switched.right, reference.right);
}

TEST (ReverbEngine, DeselectedAlgorithmSwitchesOffAfterAQuarterSecondOfSilence)
{
    ReverbEngine engine;
    engine.prepare (rate);
    auto p = roomParameters();
    p.decay = 0.2f;
    runEngine (engine, impulseIn (256), p);
    ASSERT_TRUE (engine.isActive (0));

    p.type = 1;
    int chunksUntilOff = 0;
    std::vector<float> left (256, 0.0f), right (256, 0.0f);
    // The 2000-chunk bound stops the loop if algorithm 0 never switches off.
    while (engine.isActive (0) && chunksUntilOff < 2000)
    {
        engine.process (left.data(), right.data(), 256, p);
        ++chunksUntilOff;
    }
    EXPECT_FALSE (engine.isActive (0));
    // More than 0.25 s (46.9 chunks) of silence after the fade, and before that a
    // decaying tail: never sooner than 47 chunks.
    EXPECT_GT (chunksUntilOff, 47);
    // The newly selected algorithm is the one left running.
    EXPECT_TRUE (engine.isActive (1));
}

TEST (ReverbEngine, TypeOutsideTheRangeIsClamped)
{
    struct Case { int type; int selected; };
    // With three algorithms indexed 0 to 2, -3 is expected to clamp to 0 and 7 to 2.
    const Case cases[] { { -3, 0 }, { 7, 2 } };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (rate);
        auto p = roomParameters();
        p.type = c.type;
        runEngine (engine, impulseIn (256), p);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ (engine.isActive (a), a == c.selected) << "type " << c.type;
    }
}
