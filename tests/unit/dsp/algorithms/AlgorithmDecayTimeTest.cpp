#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/algorithms/SpringReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// What a listener hears of the decay knob: the reverb time. Each algorithm's impulse response,
// with damping and modulation off, is measured by T30 (Schroeder backward integration, -5 to
// -35 dB, so the early reflections and the tank's build-up that shape the start are skipped)
// and compared with the setting. The faults worth catching are far outside every band: a loop
// gain worked out for the wrong loop time (a single pass for a round trip, half a figure-8 for
// the whole, a gain applied once instead of twice) halves or doubles the time.
namespace
{
enum class Algorithm { room, plate, spring };

// ROOM: every line loses 60 dB in `decay` whatever its length, but the cubic reads of
// fractional lengths lose a little treble on every pass, so the broadband decay runs slightly
// short (measured 4.8 to 5.7 %).
constexpr double roomTolerance = 0.10;
// PLATE: the four allpasses hold 28 % of the loop, and an allpass's group delay swings around
// its length with frequency (between D (1 - g) / (1 + g) and D (1 + g) / (1 - g)), so single
// modes decay faster or slower and the broadband curve is a blend, tilted toward the slower
// modes late in the fit: measured +6.5 % at 1 s (the build-up weighs more in a short decay)
// and +3 % at 3 s, at character 0.5.
constexpr double plateTolerance = 0.10;
// SPRING: the loop gain takes two passes along the delay plus the cascade's low-frequency
// group delay; higher up the cascade delays more, but there the fourth-order low-pass takes
// more per pass than the longer loop saves, and at 48 kHz the cascade is only 5 % of the loop
// (126 of 2718 samples for spring 0). Measured within 1.5 %.
constexpr double springTolerance = 0.05;

struct DecayCase
{
    Algorithm algorithm;
    const char* name;
    float decaySeconds;
    float character;
    double tolerance;
};

const DecayCase decayCases[] {
    { Algorithm::room, "Room", 0.5f, 0.0f, roomTolerance },
    { Algorithm::room, "Room", 2.2f, 0.0f, roomTolerance },
    { Algorithm::room, "Room", 8.0f, 0.0f, roomTolerance },
    { Algorithm::plate, "Plate", 1.0f, 0.5f, plateTolerance },
    { Algorithm::plate, "Plate", 3.0f, 0.5f, plateTolerance },
    { Algorithm::spring, "Spring", 1.0f, 0.5f, springTolerance },
    { Algorithm::spring, "Spring", 2.5f, 0.5f, springTolerance },
};

template <typename Reverb>
double measuredRt60 (const DecayCase& c, double rate)
{
    auto reverb = algorithmtest::prepared<Reverb> (rate, { 0.5f, c.decaySeconds, 20000.0f, c.character, 0.0f });
    return algorithmtest::impulseResponseRt60 (reverb, rate, 1.5 * c.decaySeconds + 0.5);
}

std::string caseName (const ::testing::TestParamInfo<DecayCase>& info)
{
    return std::string (info.param.name) + std::to_string (static_cast<int> (info.param.decaySeconds * 10.0f + 0.5f)) + "Tenths";
}

class AlgorithmDecayTime : public ::testing::TestWithParam<DecayCase>
{
};
} // namespace

TEST_P (AlgorithmDecayTime, ImpulseResponseDecaysAtTheSetTime)
{
    constexpr double rate = 48000.0;
    const auto& c = GetParam();
    double rt60 = 0.0;
    switch (c.algorithm)
    {
        case Algorithm::room: rt60 = measuredRt60<tarnwell::RoomReverb> (c, rate); break;
        case Algorithm::plate: rt60 = measuredRt60<tarnwell::PlateReverb> (c, rate); break;
        case Algorithm::spring: rt60 = measuredRt60<tarnwell::SpringReverb> (c, rate); break;
    }
    std::printf ("[ figures  ] %s decay %.1f s: measured RT60 (T30) %.3f s (%+.1f %%)\n", c.name,
                 static_cast<double> (c.decaySeconds), rt60, 100.0 * (rt60 / c.decaySeconds - 1.0));
    EXPECT_NEAR (rt60 / c.decaySeconds, 1.0, c.tolerance) << c.name << " at decay " << c.decaySeconds << " s measured " << rt60 << " s";
}

INSTANTIATE_TEST_SUITE_P (EveryAlgorithm, AlgorithmDecayTime, ::testing::ValuesIn (decayCases), caseName);
