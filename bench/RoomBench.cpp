// ROOM alone, sample by sample, at 48 kHz stereo: the algorithm's own cost without the engine.

#include "dsp/RoomReverb.h"

#include <benchmark/benchmark.h>

namespace
{
void roomAlone (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    tarnwell::RoomReverb room;
    room.prepare (sampleRate);
    room.setParameters ({ 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f }, true);

    uint32_t seed = 1;
    int64_t samples = 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < 256; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float x = static_cast<float> (seed >> 8) * 5.96e-8f - 0.5f;
            float outLeft = 0.0f, outRight = 0.0f;
            room.processSample (x, -x, outLeft, outRight);
            sink += outLeft + outRight;
        }
        samples += 256;
    }
    benchmark::DoNotOptimize (sink);
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (roomAlone);
