// Whole-engine cost at 48 kHz stereo, as a DAW would run it (256-sample chunks): per algorithm,
// and what the ducker adds. Reported as "realtime": seconds of audio per second of CPU.

#include "dsp/engine/ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int chunk = tarnwell::ReverbEngine::maxChunk;

/** Runs the engine on one second of looped stereo noise of the given peak. */
void runEngineOnNoise (benchmark::State& state, const tarnwell::EngineParameters& parameters, float peak,
                       unsigned seed)
{
    tarnwell::ReverbEngine engine;
    engine.prepare (sampleRate);

    std::vector<float> noise (static_cast<size_t> (sampleRate));
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-peak, peak);
    for (auto& v : noise)
        v = distribution (generator);

    std::vector<float> left (chunk), right (chunk);
    size_t position = 0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < chunk; ++i)
        {
            left[i] = noise[(position + i) % noise.size()];
            right[i] = noise[(position + i + 4321) % noise.size()];
        }
        position = (position + chunk) % noise.size();
        engine.process (left.data(), right.data(), chunk, parameters);
        benchmark::DoNotOptimize (left.data());
        samples += chunk;
    }
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}

void engineWithAlgorithm (benchmark::State& state)
{
    tarnwell::EngineParameters parameters;
    parameters.type = static_cast<int32_t> (state.range (0));
    parameters.smart = state.range (1) != 0;
    runEngineOnNoise (state, parameters, 0.5f, 7);
}

/** Chunks of silence into an engine at rest (kept apart from the settling before it, so that an
    instruction profiler can be pointed at it alone). */
[[gnu::noinline]] int64_t processSilentChunks (benchmark::State& state, tarnwell::ReverbEngine& engine,
                                               const tarnwell::EngineParameters& parameters)
{
    std::vector<float> left (chunk), right (chunk);
    int64_t samples = 0;
    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        engine.process (left.data(), right.data(), chunk, parameters);
        benchmark::DoNotOptimize (left.data());
        samples += chunk;
    }
    return samples;
}

/** A session's quiet track: the tail has died away and the engine rests on silence. What is
    left is the per-chunk bookkeeping; the samples themselves should cost nothing. */
void engineAtRest (benchmark::State& state)
{
    tarnwell::ReverbEngine engine;
    engine.prepare (sampleRate);
    tarnwell::EngineParameters parameters;
    parameters.type = static_cast<int32_t> (state.range (0));
    parameters.smart = state.range (1) != 0;

    // Long enough for the default tails to die away and the engine to settle into rest.
    std::vector<float> left (chunk), right (chunk);
    for (int i = 0; i < static_cast<int> (30.0 * sampleRate) / chunk && ! engine.isResting(); ++i)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        engine.process (left.data(), right.data(), chunk, parameters);
    }
    if (! engine.isResting())
        state.SkipWithError ("the engine never came to rest");

    const auto samples = processSilentChunks (state, engine, parameters);
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}

void engineWithDuck (benchmark::State& state)
{
    tarnwell::EngineParameters parameters;
    parameters.type = 0;
    parameters.smart = false;
    parameters.duck = static_cast<float> (state.range (0)) / 100.0f;
    // About -30 dBFS peak: between the law's no-reduction and full-depth levels.
    runEngineOnNoise (state, parameters, 0.03f, 11);
}
} // namespace

// Arguments: algorithm (0 Room, 1 Plate, 2 Spring), SMART off or on.
BENCHMARK (engineWithAlgorithm)->ArgNames ({ "type", "smart" })
    ->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 })->Args ({ 2, 1 });

BENCHMARK (engineAtRest)->ArgNames ({ "type", "smart" })->Args ({ 0, 1 })->Args ({ 1, 1 })->Args ({ 2, 1 });

// Argument: duck in percent.
BENCHMARK (engineWithDuck)->ArgName ("duckPercent")->Arg (0)->Arg (100);
