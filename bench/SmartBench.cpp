// SMART's own cost (dry analysis, clash cut and overlap-add of both wet channels) at 44.1, 48
// and 96 kHz, alone and against ROOM running the same length of audio at 48 kHz; and the real
// FFT it is built on (JuceFftBench.cpp, in tarnwell-juce-bench, runs JUCE's transform the same way).
// "realtime": seconds of audio per second of CPU. "smart_over_room": SMART's CPU time over ROOM's.

#include "dsp/core/RealFft.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/smart/SmartAnalyser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{

/** One second of input: a harmonic dry note (so partials, pitch search and cut all work) and
    a noise wet in both channels. */
struct SmartInput
{
    std::vector<float> dry, wetLeft, wetRight;

    explicit SmartInput (double sampleRate)
    {
        const auto length = static_cast<size_t> (sampleRate);
        dry.resize (length);
        wetLeft.resize (length);
        wetRight.resize (length);
        std::mt19937 generator (11);
        std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
        for (size_t n = 0; n < length; ++n)
        {
            double v = 0.0;
            for (int h = 1; h <= 8; ++h)
                v += 0.2 / h * std::sin (2.0 * 3.141592653589793 * 220.0 * h * static_cast<double> (n) / sampleRate);
            dry[n] = static_cast<float> (v);
            wetLeft[n] = noise (generator);
            wetRight[n] = noise (generator);
        }
    }
};

/** In chunks of at most 256 samples, as the engine hands them over. */
void runSmart (tarnwell::SmartAnalyser& smart, const SmartInput& input, size_t& position, size_t samples, float& sink)
{
    float left[256], right[256];
    while (samples > 0)
    {
        const size_t run = std::min ({ samples, input.dry.size() - position, size_t { 256 } });
        smart.exchangeBlock (&input.wetLeft[position], &input.wetRight[position], &input.dry[position], left, right,
                             static_cast<int> (run));
        sink += left[0] - right[0];
        position = (position + run) % input.dry.size();
        samples -= run;
    }
}

void smartAlone (benchmark::State& state)
{
    const auto sampleRate = static_cast<double> (state.range (0));
    tarnwell::SmartAnalyser smart;
    smart.prepare (sampleRate);
    smart.maxCutDb = 12.0f;
    const SmartInput input (sampleRate);

    size_t position = 0;
    int64_t samples = 0;
    float sink = 0.0f;
    const auto hop = static_cast<size_t> (smart.getHopSize());
    for (auto _ : state)
    {
        runSmart (smart, input, position, hop, sink);
        samples += static_cast<int64_t> (hop);
    }
    benchmark::DoNotOptimize (sink);
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}

/** Each iteration runs 0.1 s of audio through SMART at the given rate and through ROOM at
    48 kHz, timing both, so the ratio comes from the same machine state. */
void smartAgainstRoom (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto sampleRate = static_cast<double> (state.range (0));
    constexpr double roomRate = 48000.0;
    constexpr double secondsPerIteration = 0.1;

    tarnwell::SmartAnalyser smart;
    smart.prepare (sampleRate);
    smart.maxCutDb = 12.0f;
    const SmartInput input (sampleRate);
    tarnwell::RoomReverb room;
    room.prepare (roomRate);
    room.setParameters ({ 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f }, true);

    const auto smartSamples = static_cast<size_t> (secondsPerIteration * sampleRate);
    const auto roomSamples = static_cast<size_t> (secondsPerIteration * roomRate);
    constexpr size_t chunk = 256;
    std::vector<float> roomLeft (chunk), roomRight (chunk);
    size_t position = 0;
    float sink = 0.0f;
    double smartSeconds = 0.0, roomSeconds = 0.0, audioSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        runSmart (smart, input, position, smartSamples, sink);
        const auto t1 = Clock::now();
        for (size_t i = 0; i < roomSamples; i += chunk)
        {
            // In 256-sample blocks, as the engine runs ROOM.
            const auto count = static_cast<int> (std::min (chunk, roomSamples - i));
            room.processBlock (&input.wetLeft[i], &input.wetRight[i], roomLeft.data(), roomRight.data(), count);
            sink += roomLeft[0] - roomRight[0];
        }
        const auto t2 = Clock::now();
        smartSeconds += std::chrono::duration<double> (t1 - t0).count();
        roomSeconds += std::chrono::duration<double> (t2 - t1).count();
        audioSeconds += secondsPerIteration;
    }
    benchmark::DoNotOptimize (sink);
    state.counters["smart_realtime"] = audioSeconds / smartSeconds;
    state.counters["room48k_realtime"] = audioSeconds / roomSeconds;
    state.counters["smart_over_room"] = smartSeconds / roomSeconds;
}

/** One forward transform of N = 2^order real samples, all bins (SMART asks for fewer). */
void realFftForward (benchmark::State& state)
{
    const auto order = static_cast<int> (state.range (0));
    tarnwell::RealFft fft;
    fft.prepare (order);
    // A fresh frame every time, as each analysis hop brings: the copy costs little next to the transform.
    std::vector<float> frame (2u << order, 0.0f), buffer (frame.size());
    frame[3] = 1.0f;
    for (auto _ : state)
    {
        std::copy (frame.begin(), frame.end(), buffer.begin());
        fft.forward (buffer.data());
        benchmark::DoNotOptimize (buffer.data());
    }
}

} // namespace

BENCHMARK (smartAlone)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (smartAgainstRoom)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000)->Iterations (200);
BENCHMARK (realFftForward)->ArgName ("order")->Arg (11)->Arg (12);
