#pragma once

// What the tests of the three reverb algorithms share: setting one up, recording its response
// through the block path the engine runs, measuring its reverb time, and checking that a reset
// really silences it.

#include "TestSignals.h"
#include "dsp/engine/EngineParameters.h"

#include <gtest/gtest.h>

#include <algorithm>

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

/** The engine's chunk size: what processBlock is handed in the plug-in. */
constexpr size_t blockSize = 256;

struct Response
{
    std::vector<float> left, right;
};

/** The algorithm's output for the given input, in blocks as the engine runs it. */
template <typename Algorithm>
Response render (Algorithm& algorithm, const std::vector<float>& left, const std::vector<float>& right)
{
    Response out { std::vector<float> (left.size()), std::vector<float> (left.size()) };
    for (size_t n = 0; n < left.size(); n += blockSize)
    {
        const auto count = static_cast<int> (std::min (blockSize, left.size() - n));
        algorithm.processBlock (&left[n], &right[n], &out.left[n], &out.right[n], count);
    }
    return out;
}

/** The response to a unit impulse on the left input, recorded for lengthSeconds. */
template <typename Algorithm>
Response impulseResponse (Algorithm& algorithm, double rate, double lengthSeconds)
{
    const auto length = static_cast<size_t> (lengthSeconds * rate);
    return render (algorithm, testsignals::impulse (length), std::vector<float> (length, 0.0f));
}

/** RT60 (T30, Schroeder backward integration) of the response to a unit impulse on the left
    input, recorded for lengthSeconds. */
template <typename Algorithm>
double impulseResponseRt60 (Algorithm& algorithm, double rate, double lengthSeconds)
{
    const auto response = impulseResponse (algorithm, rate, lengthSeconds);
    return testsignals::rt60FromImpulseResponse (testsignals::stereoEnergy (response.left, response.right), rate);
}

/** Half a second of independent noise on both inputs (a mono sum of x and -x would feed the
    plate and the springs nothing), then reset: every following output sample must be zero. */
template <typename Algorithm>
testing::AssertionResult resetLeavesExactSilence (Algorithm& algorithm)
{
    const auto noisy = render (algorithm, testsignals::noise (24000, 7u), testsignals::noise (24000, 8u));
    if (testsignals::peak (noisy.left) == 0.0f && testsignals::peak (noisy.right) == 0.0f)
        return testing::AssertionFailure() << "the noise produced no output at all";

    algorithm.reset();
    const std::vector<float> silence (24000, 0.0f);
    const auto after = render (algorithm, silence, silence);
    for (size_t n = 0; n < silence.size(); ++n)
        if (after.left[n] != 0.0f || after.right[n] != 0.0f)
            return testing::AssertionFailure() << "output " << after.left[n] << ", " << after.right[n] << " at sample " << n << " after reset";
    return testing::AssertionSuccess();
}

} // namespace algorithmtest
