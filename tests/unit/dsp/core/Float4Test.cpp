#include "dsp/core/Float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tarnwell::Float4;

// Float4's exp and log2 are short series instead of the maths library: they must stay within a
// few units in the last place of it over the ranges SMART uses them on (cuts of 0 to -20 dB,
// tail amplitudes from 1e-7 up), and hit the values that matter exactly.
namespace
{
/** Largest error of f (four lanes at a time) against reference, in units of the last place. */
template <typename Fast, typename Reference>
float largestUlpError (const std::vector<float>& inputs, Fast fast, Reference reference)
{
    float worst = 0.0f;
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        float out[4];
        fast (Float4::load (&inputs[i])).store (out);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const float expected = reference (inputs[i + lane]);
            const float ulp = std::nextafter (std::abs (expected), INFINITY) - std::abs (expected);
            worst = std::max (worst, std::abs (out[lane] - expected) / ulp);
        }
    }
    return worst;
}

std::vector<float> spread (float from, float to, size_t count)
{
    std::vector<float> x (count);
    for (size_t i = 0; i < count; ++i)
        x[i] = from + (to - from) * static_cast<float> (i) / static_cast<float> (count - 1);
    return x;
}
} // namespace

TEST (Float4, ExpFollowsTheLibrary)
{
    // -20 dB to +6 dB in nepers, and a wider range.
    EXPECT_LE (largestUlpError (spread (-2.31f, 0.7f, 4000), Float4::exp, [] (float x) { return std::exp (x); }), 3.0f);
    EXPECT_LE (largestUlpError (spread (-80.0f, 80.0f, 4000), Float4::exp, [] (float x) { return std::exp (x); }), 3.0f);

    float out[4];
    Float4::exp (Float4::of (0.0f, -0.0f, 0.0f, 0.0f)).store (out);
    EXPECT_EQ (out[0], 1.0f);   // an uncut bin keeps a gain of exactly 1
    EXPECT_EQ (out[1], 1.0f);
}

TEST (Float4, Log2FollowsTheLibrary)
{
    std::vector<float> amplitudes;
    for (float a = 1e-7f; a < 100.0f; a *= 1.0173f)
        amplitudes.push_back (a);
    amplitudes.resize (amplitudes.size() / 4 * 4);
    // Near log2 x = 0 the absolute error is what shows in decibels: compare there absolutely.
    float worstAbsolute = 0.0f;
    for (size_t i = 0; i < amplitudes.size(); i += 4)
    {
        float out[4];
        Float4::log2 (Float4::load (&amplitudes[i])).store (out);
        for (size_t lane = 0; lane < 4; ++lane)
            worstAbsolute = std::max (worstAbsolute, std::abs (out[lane] - std::log2 (amplitudes[i + lane])));
    }
    EXPECT_LT (worstAbsolute, 2e-6f);

    float out[4];
    Float4::log2 (Float4::of (1.0f, 2.0f, 0.5f, 1024.0f)).store (out);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[1], 1.0f);
    EXPECT_EQ (out[2], -1.0f);
    EXPECT_EQ (out[3], 10.0f);
}

TEST (Float4, FloorRoundsDownOnBothSidesOfZero)
{
    int32_t ints[4];
    float floors[4];
    Float4::of (-2.5f, -3.0f, 0.25f, 7.999f).floorTo (ints).store (floors);
    const int32_t expected[] { -3, -3, 0, 7 };
    for (size_t lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (ints[lane], expected[lane]);
        EXPECT_EQ (floors[lane], static_cast<float> (expected[lane]));
    }
}
