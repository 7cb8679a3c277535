// PLATE, SPRING and the tail EQ alone at 48 kHz stereo, in 256-sample blocks as the engine
// runs them, and the engine in
// its worst case: all three algorithms running at once after two quick switches.
// "realtime": seconds of audio per second of CPU.

#include "dsp/algorithms/PlateReverb.h"
#include "dsp/engine/ReverbEngine.h"
#include "dsp/algorithms/SpringReverb.h"
#include "dsp/engine/TailEq.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 256;

/** Seeded noise that does not cost more than the thing measured: one LCG step per sample. */
struct CheapNoise
{
    uint32_t seed = 1;

    float next() noexcept
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> (seed >> 8) * 5.96e-8f - 0.5f;
    }
};

void reportRealtime (benchmark::State& state, int64_t samples)
{
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}

template <typename Algorithm>
void algorithmAlone (benchmark::State& state, const tarnwell::AlgorithmParameters& parameters)
{
    Algorithm algorithm;
    algorithm.prepare (sampleRate);
    algorithm.setParameters (parameters, true);

    CheapNoise noise;
    int64_t samples = 0;
    float sink = 0.0f;
    float inLeft[block], inRight[block], outLeft[block], outRight[block];
    for (auto _ : state)
    {
        // Independent channels: both algorithms listen to the mono sum.
        for (int i = 0; i < block; ++i)
        {
            inLeft[i] = noise.next();
            inRight[i] = noise.next();
        }
        // Once per block, as the engine does.
        algorithm.setParameters (parameters, false);
        algorithm.processBlock (inLeft, inRight, outLeft, outRight, block);
        for (int i = 0; i < block; ++i)
            sink += outLeft[i] + outRight[i];
        samples += block;
    }
    benchmark::DoNotOptimize (sink);
    reportRealtime (state, samples);
}

void plateAlone (benchmark::State& state)
{
    algorithmAlone<tarnwell::PlateReverb> (state, { 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f });
}

void springAlone (benchmark::State& state)
{
    algorithmAlone<tarnwell::SpringReverb> (state, { 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f });
}

void tailEqAlone (benchmark::State& state)
{
    tarnwell::TailEq eq;
    eq.prepare (sampleRate);
    eq.setTargets (120.0f, 11000.0f);

    CheapNoise noise;
    int64_t samples = 0;
    float sink = 0.0f;
    float left[block], right[block];
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
        {
            left[i] = noise.next();
            right[i] = noise.next();
        }
        eq.setTargets (120.0f, 11000.0f);
        eq.processBlock (left, right, block);
        for (int i = 0; i < block; ++i)
            sink += left[i] + right[i];
        samples += block;
    }
    benchmark::DoNotOptimize (sink);
    reportRealtime (state, samples);
}

/** The engine with all three algorithms sounding or ringing: Room, then Plate, then Spring
    selected a few blocks apart, so two tails ring out while the third plays. During the
    measurement the selection keeps moving on every 32 blocks (170 ms), long before a 20 s
    tail could fall silent, so every measured block runs all three. */
void engineAllThreeAlgorithms (benchmark::State& state)
{
    tarnwell::ReverbEngine engine;
    engine.prepare (sampleRate);
    tarnwell::EngineParameters parameters;
    parameters.decay = 20.0f;
    parameters.smart = state.range (0) != 0;

    CheapNoise noise;
    std::vector<float> left (block), right (block);
    const auto fill = [&]
    {
        for (int i = 0; i < block; ++i)
        {
            left[static_cast<size_t> (i)] = noise.next();
            right[static_cast<size_t> (i)] = noise.next();
        }
    };
    for (const int type : { 0, 1, 2 })
    {
        parameters.type = type;
        for (int b = 0; b < 4; ++b)
        {
            fill();
            engine.process (left.data(), right.data(), block, parameters);
        }
    }
    if (! (engine.isActive (0) && engine.isActive (1) && engine.isActive (2)))
        state.SkipWithError ("not all three algorithms are running");

    int64_t samples = 0;
    int blocksSinceSwitch = 0;
    for (auto _ : state)
    {
        if (++blocksSinceSwitch == 32)
        {
            blocksSinceSwitch = 0;
            parameters.type = (parameters.type + 1) % 3;
        }
        fill();
        engine.process (left.data(), right.data(), block, parameters);
        benchmark::DoNotOptimize (left.data());
        samples += block;
    }
    if (! (engine.isActive (0) && engine.isActive (1) && engine.isActive (2)))
        state.SkipWithError ("an algorithm stopped during the measurement");
    reportRealtime (state, samples);
}
} // namespace

BENCHMARK (plateAlone);
BENCHMARK (springAlone);
BENCHMARK (tailEqAlone);
// SMART off or on.
BENCHMARK (engineAllThreeAlgorithms)->ArgName ("smart")->Arg (0)->Arg (1);
