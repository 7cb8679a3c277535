// What the ducker adds to the whole engine: ROOM without SMART at 48 kHz stereo in 256-sample
// chunks, duck off and fully on, on noise that keeps the ducker in the middle of its law.
// Reported as "realtime": seconds of audio per second of CPU.

#include "dsp/ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int chunk = tarnwell::ReverbEngine::maxChunk;

void engineWithDuck (benchmark::State& state)
{
    tarnwell::ReverbEngine engine;
    engine.prepare (sampleRate);
    tarnwell::EngineParameters parameters;
    parameters.type = 0;
    parameters.smart = false;
    parameters.duck = static_cast<float> (state.range (0)) / 100.0f;

    // About -30 dBFS peak: between the law's no-reduction and full-depth levels.
    std::vector<float> noise (static_cast<size_t> (sampleRate));
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> distribution (-0.03f, 0.03f);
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
} // namespace

// Argument: duck in percent.
BENCHMARK (engineWithDuck)->ArgName ("duckPercent")->Arg (0)->Arg (100);
