// The input guards the engine relies on before anything else sees a chunk: taming (and the
// largest magnitude it reports, which tells a resting engine whether to wake) and the test for
// digital silence, which lets a resting engine skip the taming altogether.

#include "dsp/core/SignalGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int chunk = 256;

struct SampleAt
{
    int channel;   // 0 left, 1 right
    int index;
    float value;
};

struct SilenceCase
{
    const char* what;
    int numSamples;
    std::vector<SampleAt> samples;
    bool silent;
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();
const float smallestDenormal = std::numeric_limits<float>::denorm_min();

// Whatever is not +0 or -0 must count: a chunk taken for silence is neither tamed nor able to
// wake the engine, so a sample missed anywhere (last block, right channel, a short chunk) would
// lose an onset or let a NaN through.
const std::vector<SilenceCase> silenceCases {
    { "zeros", chunk, {}, true },
    { "negative zeros", chunk, { { 0, 3, -0.0f }, { 1, 200, -0.0f } }, true },
    { "smallest denormal, last sample, right", chunk, { { 1, chunk - 1, smallestDenormal } }, false },
    { "NaN in the middle, left", chunk, { { 0, 100, nan } }, false },
    { "infinity, first sample", chunk, { { 1, 0, -infinity } }, false },
    { "a short chunk's last sample", 7, { { 0, 6, 1.0e-30f } }, false },
    { "a click past the first block", chunk, { { 0, 130, 0.5f } }, false },
};

TEST (SignalGuards, OnlyPositiveAndNegativeZerosAreDigitalSilence)
{
    for (const auto& c : silenceCases)
    {
        std::vector<float> left (static_cast<size_t> (c.numSamples), 0.0f), right = left;
        for (const auto& s : c.samples)
            (s.channel == 0 ? left : right)[static_cast<size_t> (s.index)] = s.value;
        EXPECT_EQ (tarnwell::allZero (left.data(), right.data(), c.numSamples), c.silent) << c.what;
    }
}

// Taming passes real signals bit for bit, holds the rest within +-1000 (non-finite as 0), and
// reports the largest magnitude of what it leaves, odd lengths included.
TEST (SignalGuards, TamingReportsTheLargestMagnitudeItLeaves)
{
    struct Case
    {
        const char* what;
        std::vector<float> input, tamed;
        float largest;
    };
    const std::vector<Case> cases {
        { "real signal", { 0.25f, -0.5f, 0.125f, 0.0f, -0.75f }, { 0.25f, -0.5f, 0.125f, 0.0f, -0.75f }, 0.75f },
        { "far too loud", { 5000.0f, -0.5f, -3000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f }, { 1000.0f, -0.5f, -1000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f }, 1000.0f },
        { "non-finite", { nan, 0.5f, infinity, -infinity, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.25f }, { 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.25f }, 0.5f },
        { "loudest in the last, odd sample", { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, -0.9f }, {}, 0.9f },
    };
    for (const auto& c : cases)
    {
        auto samples = c.input;
        EXPECT_EQ (tarnwell::tameInput (samples.data(), static_cast<int> (samples.size())), c.largest) << c.what;
        if (! c.tamed.empty())
        {
            EXPECT_EQ (samples, c.tamed) << c.what;
        }
    }
}
} // namespace
