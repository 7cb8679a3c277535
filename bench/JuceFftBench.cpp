// JUCE's own real-only transform, run as realFftPair (SmartBench.cpp) runs ours: the yardstick
// for the FFT that SMART is built on.

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

/** One forward and one inverse transform of N = 2^order real samples through JUCE's real-only
    transform, which on Linux and Windows without IPP transforms the real signal as a complex
    one of full length. */
void juceRealOnlyPair (benchmark::State& state)
{
    const auto order = static_cast<int> (state.range (0));
    juce::dsp::FFT fft (order);
    std::vector<float> buffer (2u << order, 0.0f);
    for (auto _ : state)
    {
        buffer[3] += 1.0f;
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        fft.performRealOnlyInverseTransform (buffer.data());
        benchmark::DoNotOptimize (buffer.data());
    }
}

} // namespace

BENCHMARK (juceRealOnlyPair)->ArgName ("order")->Arg (11)->Arg (12);
