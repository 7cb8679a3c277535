/*
 * A parameterised suite runs each test once per entry of algorithmCases, with caseName supplying
 * the instance name. Each test reads its case with GetParam and hands a generic lambda to
 * withAlgorithm. withAlgorithm turns the case's enum into a call with a Kind tag, so the lambda
 * learns the reverb class from decltype and builds it through algorithmtest::prepared.
 */
#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/algorithms/SpringReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// What all three algorithms promise alike: a reset leaves exact silence, and a decay set below
// 10 ms sounds as 10 ms.
namespace
{
using tarnwell::AlgorithmParameters;

enum class Algorithm { room, plate, spring };

struct AlgorithmCase
{
    Algorithm algorithm;
    const char* name;
    AlgorithmParameters resetSettings;   // a tail with something to clear in every part of the loop
};

// Room's reset settings are a value-initialised AlgorithmParameters; plate and spring set a long
// decay with moderate damping, character and modulation.
const AlgorithmCase algorithmCases[] {
    { Algorithm::room, "Room", {} },
    { Algorithm::plate, "Plate", { 0.7f, 5.0f, 7000.0f, 0.5f, 0.5f } },
    { Algorithm::spring, "Spring", { 0.7f, 5.0f, 2000.0f, 0.5f, 0.5f } },
};

// An empty tag object that carries a class as a value, so a generic lambda can recover it with
// typename decltype (kind)::type.
template <typename Reverb>
struct Kind
{
    using type = Reverb;
};

/** Calls check with Kind<the case's algorithm class>. */
template <typename Check>
void withAlgorithm (Algorithm algorithm, Check&& check)
{
    switch (algorithm)
    {
        case Algorithm::room: check (Kind<tarnwell::RoomReverb> {}); break;
        case Algorithm::plate: check (Kind<tarnwell::PlateReverb> {}); break;
        case Algorithm::spring: check (Kind<tarnwell::SpringReverb> {}); break;
    }
}

// Gives each instance a readable suffix, e.g.
// RoomPlateSpring/EveryAlgorithm.ResetLeavesExactSilence/Plate.
std::string caseName (const ::testing::TestParamInfo<AlgorithmCase>& info)
{
    return info.param.name;
}

class EveryAlgorithm : public ::testing::TestWithParam<AlgorithmCase>
{
};
} // namespace

TEST_P (EveryAlgorithm, ResetLeavesExactSilence)
{
    const auto& c = GetParam();
    withAlgorithm (c.algorithm, [&] (auto kind) {
        auto algorithm = algorithmtest::prepared<typename decltype (kind)::type> (48000.0, c.resetSettings);
        EXPECT_TRUE (algorithmtest::resetLeavesExactSilence (algorithm));
    });
}

TEST_P (EveryAlgorithm, DecaysBelowTenMillisecondsSoundAsTenMilliseconds)
{
    constexpr double rate = 48000.0;
    const auto& c = GetParam();
    withAlgorithm (c.algorithm, [&] (auto kind) {
        using Reverb = typename decltype (kind)::type;
        // The 10 ms response is the reference: 1 ms, zero and a negative decay must each reproduce
        // its 0.2 s impulse response exactly on both channels, with firstDifference returning the
        // full length when no sample differs.
        auto shortest = algorithmtest::prepared<Reverb> (rate, { 0.5f, 0.01f, 7000.0f, 0.5f, 0.3f });
        const auto expected = algorithmtest::impulseResponse (shortest, rate, 0.2);
        for (const float decay : { 0.001f, 0.0f, -1.0f })
        {
            auto reverb = algorithmtest::prepared<Reverb> (rate, { 0.5f, decay, 7000.0f, 0.5f, 0.3f });
            const auto response = algorithmtest::impulseResponse (reverb, rate, 0.2);
            EXPECT_EQ (testsignals::firstDifference (response.left, expected.left), expected.left.size()) << "decay " << decay;
            EXPECT_EQ (testsignals::firstDifference (response.right, expected.right), expected.right.size()) << "decay " << decay;
        }
    });
}

INSTANTIATE_TEST_SUITE_P (RoomPlateSpring, EveryAlgorithm, ::testing::ValuesIn (algorithmCases), caseName);
