#pragma once

// What the tests of the three reverb algorithms share: setting one up, measuring its reverb
// time, and checking that a reset really silences it.

#include "TestSignals.h"
#include "dsp/EngineParameters.h"

#include <gtest/gtest.h>

namespace algorithmtest
{

template <typename Algorithm>
Algorithm prepared (double rate, tarnwell::AlgorithmParameters parameters)
{
    Algorithm algorithm;
    algorithm.prepare (rate);
    algorithm.setParameters (parameters, true);
    return algorithm;
}

/** RT60 (T30, Schroeder backward integration) of the response to a unit impulse on the left
    input, recorded for lengthSeconds. */
template <typename Algorithm>
double impulseResponseRt60 (Algorithm& algorithm, double rate, double lengthSeconds)
{
    const auto length = static_cast<size_t> (lengthSeconds * rate);
    std::vector<float> left (length), right (length);
    for (size_t n = 0; n < length; ++n)
        algorithm.processSample (n == 0 ? 1.0f : 0.0f, 0.0f, left[n], right[n]);
    return testsignals::rt60FromImpulseResponse (testsignals::stereoEnergy (left, right), rate);
}

/** Half a second of independent noise on both inputs (a mono sum of x and -x would feed the
    plate and the springs nothing), then reset: every following output sample must be zero. */
template <typename Algorithm>
testing::AssertionResult resetLeavesExactSilence (Algorithm& algorithm)
{
    const auto left = testsignals::noise (24000, 7u), right = testsignals::noise (24000, 8u);
    float l = 0.0f, r = 0.0f;
    bool heardSomething = false;
    for (size_t n = 0; n < left.size(); ++n)
    {
        algorithm.processSample (left[n], right[n], l, r);
        heardSomething = heardSomething || l != 0.0f || r != 0.0f;
    }
    if (! heardSomething)
        return testing::AssertionFailure() << "the noise produced no output at all";

    algorithm.reset();
    for (int n = 0; n < 24000; ++n)
    {
        algorithm.processSample (0.0f, 0.0f, l, r);
        if (l != 0.0f || r != 0.0f)
            return testing::AssertionFailure() << "output " << l << ", " << r << " at sample " << n << " after reset";
    }
    return testing::AssertionSuccess();
}

} // namespace algorithmtest
