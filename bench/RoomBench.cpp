// ROOM alone at 48 kHz stereo in 256-sample blocks, as the engine runs it: the algorithm's own
// cost without the engine.

#include "dsp/algorithms/RoomReverb.h"

#include <benchmark/benchmark.h>

namespace
{
// Runs the same block size and fixed noise as the engine benches. Setting the parameters once,
// before the loop, leaves only processBlock and the noise in the timed loop.
void roomAlone (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    tarnwell::RoomReverb room;
    room.prepare (sampleRate);
    room.setParameters ({ 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f }, true);

    uint32_t seed = 1;
    int64_t samples = 0;
    float sink = 0.0f;
    float inLeft[256], inRight[256], outLeft[256], outRight[256];
    for (auto _ : state)
    {
        for (int i = 0; i < 256; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // The shift keeps 24 bits, and 5.96e-8 is about 2^-24, so the input lies in roughly
            // [-0.5, 0.5).
            inLeft[i] = static_cast<float> (seed >> 8) * 5.96e-8f - 0.5f;
            // The right input is the exact negation of the left.
            inRight[i] = -inLeft[i];
        }
        room.processBlock (inLeft, inRight, outLeft, outRight, 256);
        for (int i = 0; i < 256; ++i)
            sink += outLeft[i] + outRight[i];
        samples += 256;
    }
    // Summing every output into sink keeps the compiler from dropping processBlock.
    benchmark::DoNotOptimize (sink);
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (roomAlone);
