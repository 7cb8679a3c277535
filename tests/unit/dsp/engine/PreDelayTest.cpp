#include "dsp/engine/PreDelay.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using tarnwell::PreDelay;

namespace
{
constexpr double rate = 48000.0;

/** Runs a mono signal through both channels at the given delay target; returns the left output. */
std::vector<float> run (PreDelay& preDelay, const std::vector<float>& input, float delaySamples)
{
    std::vector<float> left (input.size()), right (input.size());
    for (size_t offset = 0; offset < input.size(); offset += 256)
    {
        const int count = static_cast<int> (std::min<size_t> (256, input.size() - offset));
        preDelay.process (input.data() + offset, input.data() + offset, left.data() + offset, right.data() + offset,
                          count, delaySamples);
    }
    EXPECT_EQ (left, right);
    return left;
}
} // namespace

TEST (PreDelay, DelaysByTheTapAndInterpolatesBetweenSamples)
{
    struct Case { float delaySamples; size_t at; float first, second; };
    const Case cases[] { { 0.0f, 0, 1.0f, 0.0f }, { 100.0f, 100, 1.0f, 0.0f }, { 100.25f, 100, 0.75f, 0.25f } };
    for (const auto& c : cases)
    {
        PreDelay preDelay;
        preDelay.prepare (rate);
        preDelay.jumpTo (c.delaySamples);
        const auto out = run (preDelay, testsignals::impulse (400), c.delaySamples);
        EXPECT_EQ (out[c.at], c.first) << c.delaySamples;
        EXPECT_EQ (out[c.at + 1], c.second) << c.delaySamples;
        double energy = 0.0;
        for (float x : out)
            energy += static_cast<double> (x) * x;
        EXPECT_EQ (energy, static_cast<double> (c.first) * c.first + static_cast<double> (c.second) * c.second)
            << "nothing else sounds";
    }
}

TEST (PreDelay, SmallChangesGlideAndLargeOnesCrossfade)
{
    PreDelay preDelay;
    preDelay.prepare (rate);
    preDelay.jumpTo (1440.0f);   // 30 ms
    run (preDelay, testsignals::impulse (256), 1440.0f);
    ASSERT_EQ (preDelay.getDelaySamples(), 1440.0f);

    // 30 -> 31 ms is 48 samples: a slide at 0.05 samples per sample takes 960 samples.
    run (preDelay, testsignals::impulse (480), 1488.0f);
    EXPECT_FALSE (preDelay.isCrossfading());
    // 480 single-precision steps of 0.05 near 1460 accumulate up to ~0.03 samples of rounding.
    EXPECT_NEAR (preDelay.getDelaySamples(), 1464.0f, 0.05f);
    run (preDelay, testsignals::impulse (480), 1488.0f);
    EXPECT_FLOAT_EQ (preDelay.getDelaySamples(), 1488.0f) << "the glide lands on its target";

    // 31 -> 100 ms jumps by more than 2 ms: a 25 ms (1200 sample) crossfade.
    run (preDelay, testsignals::impulse (600), 4800.0f);
    EXPECT_TRUE (preDelay.isCrossfading());
    run (preDelay, testsignals::impulse (601), 4800.0f);
    EXPECT_FALSE (preDelay.isCrossfading());
    EXPECT_EQ (preDelay.getDelaySamples(), 4800.0f);
}

TEST (PreDelay, CrossfadeMovesTheSoundFromTheOldTapToTheNew)
{
    // A jump from 100 to 1000 samples: for 1200 samples (25 ms) both taps sound, the old one
    // fading out and the new one fading in, each read scaled by the fade's position then.
    PreDelay preDelay;
    preDelay.prepare (rate);
    preDelay.jumpTo (100.0f);
    std::vector<float> input (2000, 0.0f);
    input[100] = 1.0f;
    input[300] = 1.0f;
    const auto out = run (preDelay, input, 1000.0f);

    // Sample n is read at fade position n / 1200; float steps add up to well under 1e-4.
    constexpr float tolerance = 1e-4f;
    const auto position = [] (size_t n) { return static_cast<float> (n) / 1200.0f; };
    EXPECT_NEAR (out[200], 1.0f - position (200), tolerance) << "the first click through the old tap";
    EXPECT_NEAR (out[400], 1.0f - position (400), tolerance) << "the second click through the old tap";
    EXPECT_NEAR (out[1100], position (1100), tolerance) << "the first click through the new tap";
    EXPECT_EQ (out[1300], 1.0f) << "the second click, after the fade, through the new tap alone";
    EXPECT_FALSE (preDelay.isCrossfading());
}
