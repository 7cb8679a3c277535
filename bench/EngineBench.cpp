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

// Argument: duck in percent.
BENCHMARK (engineWithDuck)->ArgName ("duckPercent")->Arg (0)->Arg (100);
