#include "TestSignals.h"
#include "dsp/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 48000.0;

/** A square wave: |x| is constant, so the ducker's peak envelope settles exactly on its level. */
std::vector<float> square (size_t length, float levelDb)
{
    const float a = std::pow (10.0f, levelDb / 20.0f);
    std::vector<float> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = (n / 120) % 2 == 0 ? a : -a;   // 200 Hz
    return x;
}

/** Runs the engine over the signal in 256-sample chunks; returns the left output. */
std::vector<float> run (tarnwell::ReverbEngine& engine, const std::vector<float>& input, const tarnwell::EngineParameters& p)
{
    std::vector<float> left = input, right = input;
    for (size_t offset = 0; offset < input.size(); offset += tarnwell::ReverbEngine::maxChunk)
    {
        const int n = static_cast<int> (std::min<size_t> (tarnwell::ReverbEngine::maxChunk, input.size() - offset));
        engine.process (left.data() + offset, right.data() + offset, n, p);
    }
    return left;
}

struct DuckRow
{
    float duck;
    float levelDb;
    float reductionDb;
};

class DuckerLaw : public ::testing::TestWithParam<DuckRow>
{
};

// The envelope has settled to float precision after a second (8 ms attack).
constexpr float settledToleranceDb = 0.01f;

TEST_P (DuckerLaw, ReductionFollowsTheDryLevel)
{
    const auto row = GetParam();
    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    tarnwell::EngineParameters p;
    p.type = 0;
    p.duck = row.duck;
    run (engine, square (48000, row.levelDb), p);
    EXPECT_NEAR (engine.getDuckReductionDb(), row.reductionDb, settledToleranceDb);
}

INSTANTIATE_TEST_SUITE_P (Ducker, DuckerLaw,
                          ::testing::Values (DuckRow { 1.0f, -50.0f, 0.0f }, DuckRow { 1.0f, -32.5f, 9.0f },
                                             DuckRow { 1.0f, -15.0f, 18.0f }, DuckRow { 1.0f, -6.0f, 18.0f },
                                             DuckRow { 0.5f, -50.0f, 0.0f }, DuckRow { 0.5f, -32.5f, 4.5f },
                                             DuckRow { 0.5f, -15.0f, 9.0f }, DuckRow { 0.001f, -15.0f, 0.0f },
                                             DuckRow { 0.001f, -32.5f, 0.0f }));

TEST (Ducker, TurnsTheWetDownByItsReduction)
{
    tarnwell::EngineParameters p;
    p.type = 0;
    p.mix = 1.0f;   // wet only
    const auto input = square (48000, -15.0f);

    tarnwell::ReverbEngine open, ducked;
    open.prepare (rate);
    ducked.prepare (rate);
    const auto openOut = run (open, input, p);
    p.duck = 1.0f;
    const auto duckedOut = run (ducked, input, p);

    // Everything before the ducker is the same in both runs, so the wet differs by the gain.
    const size_t from = 24000, length = 24000;
    const double ratioDb = testsignals::toDb (testsignals::rms (duckedOut.data() + from, length) / testsignals::rms (openOut.data() + from, length));
    EXPECT_NEAR (ratioDb, -18.0, settledToleranceDb);
}

TEST (Ducker, EnvelopeRunsWhileOffSoRaisingDuckActsAtOnce)
{
    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    tarnwell::EngineParameters p;
    p.type = 0;
    p.duck = 0.0f;
    run (engine, square (48000, -15.0f), p);
    EXPECT_EQ (engine.getDuckReductionDb(), 0.0f);

    p.duck = 1.0f;
    run (engine, square (1, -15.0f), p);
    EXPECT_NEAR (engine.getDuckReductionDb(), 18.0f, settledToleranceDb);
}

} // namespace
