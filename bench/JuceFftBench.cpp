// JUCE's own real-only transform, run as realFftForward (SmartBench.cpp) runs ours: the yardstick
// for the FFT that SMART is built on.

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

/** One forward transform of N = 2^order real samples through JUCE's real-only transform,
    which on Linux and Windows without IPP transforms the real signal as a complex one of full
    length. */
void juceRealOnlyForward (benchmark::State& state)
{
    const auto order = static_cast<int> (state.range (0));
    juce::dsp::FFT fft (order);
    // A fresh frame every time, as each analysis hop brings: the copy costs little next to the transform.
    std::vector<float> frame (2u << order, 0.0f), buffer (frame.size());
    frame[3] = 1.0f;
    for (auto _ : state)
    {
        std::copy (frame.begin(), frame.end(), buffer.begin());
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        benchmark::DoNotOptimize (buffer.data());
    }
}

} // namespace

BENCHMARK (juceRealOnlyForward)->ArgName ("order")->Arg (11)->Arg (12);
