#include "dsp/core/Biquad.h"
#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/algorithms/SpringReverb.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using tarnwell::AlgorithmParameters;

// Every algorithm at the extremes that matter for stability: the longest decay with damping
// off (the least loss anywhere in the loops), the smallest and largest size, both ends of
// character and the deepest modulation, at three sample rates. Thirty seconds of full-scale
// noise (independent left and right) fill the tail, then the input stops and the tail must
// die away at the rate its loop gains say.
namespace
{
constexpr float longestDecay = 20.0f;
constexpr double noiseSeconds = 30.0;

// A 20 s tail fed full-scale noise settles a few times above the input (measured peaks 1.3
// to 7.7, the most for the smallest room); 20 leaves room for the noise's crest, while a
// loop that runs away passes it within a second.
constexpr float peakBound = 20.0f;

// The tail builds up with a time constant of RT60 / 13.8 = 1.45 s, so over the last ten
// seconds of noise it sits at its steady level. Two 5 s windows of it differ by the noise's
// statistics (measured within 0.35 dB); a loop gain above unity grows exponentially and
// shows as a steady rise well past 1 dB.
constexpr double steadyLevelToleranceDb = 1.0;

// The decay is read from two half-second windows, 1 s and 4 s after the input stops, through
// a 1 kHz low-pass: below it the loop times are the ones the gain law uses (Catmull-Rom reads
// and the springs' cascade add loss and delay higher up). The remaining spread: the plate's
// allpasses (group delay swinging around their lengths, most at character 1), the springs'
// cascade below 1 kHz (4 % longer loop at 500 Hz), and the window statistics (about 2 %).
// Measured: all within 8 % of the promise (the slowest, the plate at character 1, 7.7 %).
// 10 % holds them; a loop gain set for the wrong loop time (half or double) is far outside.
constexpr double decayRateTolerance = 0.10;

struct Corner
{
    float size, character;
};
constexpr Corner corners[] { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } };

AlgorithmParameters extreme (const Corner& corner)
{
    return { corner.size, longestDecay, 20000.0f, corner.character, 1.0f };
}

/** The decay the loop gains promise, in dB per second, as a range [fastest, slowest]. */
struct DecayRange
{
    double slowest, fastest;
};

// Room and plate: every loop loses 60 dB in the decay time of its nominal length; modulation
// lengthens a modulated read by its depth on average (it swings from 0 to twice the depth),
// which slows the decay by that share of the loop.
DecayRange promisedDecay (const tarnwell::RoomReverb& room)
{
    double nominal = 0.0;
    for (int k = 0; k < tarnwell::RoomReverb::numLines; ++k)
        nominal += room.getLineLengthTarget (k);
    const double modulated = nominal + tarnwell::RoomReverb::numLines * room.getModulationDepthTarget();
    const double rate = 60.0 / longestDecay * nominal / modulated;
    return { rate, rate };
}

DecayRange promisedDecay (const tarnwell::PlateReverb& plate)
{
    double nominal = 0.0;
    for (int k = 0; k < tarnwell::PlateReverb::numTankLines; ++k)
        nominal += plate.getTankLineLength (k);
    const double modulated = nominal + 2.0 * plate.getModulationDepthTarget();
    const double rate = 60.0 / longestDecay * nominal / modulated;
    return { rate, rate };
}

// Springs: each loses -20 log10(g) per loop time; a spring whose gain hit the 0.985 cap
// decays faster than the setting. The sum decays between the slowest and the fastest spring.
DecayRange promisedDecay (const tarnwell::SpringReverb& spring)
{
    DecayRange range { 1.0e9, 0.0 };
    for (int i = 0; i < tarnwell::SpringReverb::numSprings; ++i)
    {
        const double gain = spring.getSpring (i).feedbackGain.target;
        const double rate = -20.0 * std::log10 (gain) / spring.getLoopSeconds (i);
        range.slowest = std::min (range.slowest, rate);
        range.fastest = std::max (range.fastest, rate);
    }
    return range;
}

struct Outcome
{
    bool finite = true;
    float peak = 0.0f;
    double steadyGrowthDb = 0.0;
    double decayDbPerSecond = 0.0;
    DecayRange promised {};
};

template <typename Algorithm>
Outcome runExtreme (double rate, const Corner& corner)
{
    Algorithm algorithm;
    algorithm.prepare (rate);
    algorithm.setParameters (extreme (corner), true);

    Outcome outcome;
    outcome.promised = promisedDecay (algorithm);

    std::mt19937 generator (4711u);
    std::uniform_real_distribution<float> fullScale (-1.0f, 1.0f);
    const auto noiseLength = static_cast<size_t> (noiseSeconds * rate);
    const auto window = static_cast<size_t> (5.0 * rate);
    double earlier = 0.0, later = 0.0;
    for (size_t n = 0; n < noiseLength; ++n)
    {
        const float inLeft = fullScale (generator), inRight = fullScale (generator);
        float l = 0.0f, r = 0.0f;
        algorithm.processSample (inLeft, inRight, l, r);
        outcome.finite = outcome.finite && std::isfinite (l) && std::isfinite (r);
        outcome.peak = std::max (outcome.peak, std::max (std::abs (l), std::abs (r)));
        const double energy = static_cast<double> (l) * l + static_cast<double> (r) * r;
        if (n >= noiseLength - 2 * window && n < noiseLength - window)
            earlier += energy;
        else if (n >= noiseLength - window)
            later += energy;
    }
    outcome.steadyGrowthDb = 10.0 * std::log10 (later / earlier);

    tarnwell::Biquad lowLeft, lowRight;
    lowLeft.design (tarnwell::Biquad::Kind::lowPass, rate, 1000.0, 0.7071);
    lowRight = lowLeft;
    const auto at = [rate] (double seconds) { return static_cast<size_t> (seconds * rate); };
    double first = 0.0, second = 0.0;
    for (size_t n = 0; n < at (4.5); ++n)
    {
        float l = 0.0f, r = 0.0f;
        algorithm.processSample (0.0f, 0.0f, l, r);
        outcome.finite = outcome.finite && std::isfinite (l) && std::isfinite (r);
        outcome.peak = std::max (outcome.peak, std::max (std::abs (l), std::abs (r)));
        l = lowLeft.process (l);
        r = lowRight.process (r);
        const double energy = static_cast<double> (l) * l + static_cast<double> (r) * r;
        if (n >= at (1.0) && n < at (1.5))
            first += energy;
        else if (n >= at (4.0))
            second += energy;
    }
    outcome.decayDbPerSecond = 10.0 * std::log10 (first / second) / 3.0;
    return outcome;
}

struct StabilityCase
{
    int algorithm;   // 0 Room, 1 Plate, 2 Spring
    double rate;
};

std::string caseName (const ::testing::TestParamInfo<StabilityCase>& info)
{
    const char* names[] { "Room", "Plate", "Spring" };
    return std::string (names[info.param.algorithm]) + "At" + std::to_string (static_cast<int> (info.param.rate));
}

class AlgorithmStability : public ::testing::TestWithParam<StabilityCase>
{
};
} // namespace

TEST_P (AlgorithmStability, ExtremesStayBoundedAndDieAwayAtTheirLoopRate)
{
    const auto param = GetParam();
    for (const auto& corner : corners)
    {
        Outcome o;
        switch (param.algorithm)
        {
            case 0: o = runExtreme<tarnwell::RoomReverb> (param.rate, corner); break;
            case 1: o = runExtreme<tarnwell::PlateReverb> (param.rate, corner); break;
            default: o = runExtreme<tarnwell::SpringReverb> (param.rate, corner); break;
        }
        const auto where = ::testing::Message() << "size " << corner.size << ", character " << corner.character
                                                << " (noise seed 4711)";
        EXPECT_TRUE (o.finite) << where;
        EXPECT_LT (o.peak, peakBound) << where;
        EXPECT_NEAR (o.steadyGrowthDb, 0.0, steadyLevelToleranceDb) << where;
        EXPECT_GE (o.decayDbPerSecond, o.promised.slowest * (1.0 - decayRateTolerance)) << where;
        EXPECT_LE (o.decayDbPerSecond, o.promised.fastest * (1.0 + decayRateTolerance)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryAlgorithmAndRate, AlgorithmStability,
                          ::testing::Values (StabilityCase { 0, 44100.0 }, StabilityCase { 0, 48000.0 }, StabilityCase { 0, 96000.0 },
                                             StabilityCase { 1, 44100.0 }, StabilityCase { 1, 48000.0 }, StabilityCase { 1, 96000.0 },
                                             StabilityCase { 2, 44100.0 }, StabilityCase { 2, 48000.0 }, StabilityCase { 2, 96000.0 }),
                          caseName);
