#include "dsp/smart/SmartSpectrum.h"

#include "dsp/core/Constants.h"
#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void SmartSpectrum::prepare (int order, int binsRead)
{
    const int n = 1 << order;
    fftSize = n;
    dryBinsRead = binsRead;
    fft.prepare (order);

    analysisWindow.assign (static_cast<size_t> (n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const double s = std::sin (pi * i / n);
        analysisWindow[static_cast<size_t> (i)] = static_cast<float> (s * s);
    }

    frame.assign (static_cast<size_t> (n) + 2, 0.0f);
    dryMagnitude.assign (static_cast<size_t> (n / 2 + 1 + 2), 0.0f);   // two more that stay 0, for the pitch search
}

void SmartSpectrum::reset() noexcept
{
    std::fill (dryMagnitude.begin(), dryMagnitude.end(), 0.0f);
}

TARNWELL_ALSO_FOR_AVX2
void SmartSpectrum::compute (const std::vector<float>& dryIn, int ringPosition) noexcept
{
    // The frame starts at the ring's oldest sample; the ring wraps once inside it.
    const auto n = static_cast<size_t> (fftSize);
    const auto start = static_cast<size_t> (ringPosition);
    const size_t untilWrap = n - start;
    for (size_t i = 0; i < untilWrap; ++i)
        frame[i] = dryIn[start + i] * analysisWindow[i];
    for (size_t i = untilWrap; i < n; ++i)
        frame[i] = dryIn[i - untilWrap] * analysisWindow[i];

    fft.forward (frame.data(), dryBinsRead);

    // 4 / N turns a bin into the amplitude of a sinusoid centred on it (Hann coherent gain N / 2).
    const float scale = 4.0f / static_cast<float> (fftSize);
    // Four bins at a time from the interleaved (re, im) pairs.
    const auto bins = static_cast<size_t> (dryBinsRead);
    size_t b = 0;
    for (; b + 4 <= bins; b += 4)
    {
        const Float4 first = Float4::load (&frame[2 * b]), second = Float4::load (&frame[2 * b + 4]);
        const Float4 re = Float4::evenLanes (first, second), im = Float4::oddLanes (first, second);
        (Float4::broadcast (scale) * Float4::sqrt (re * re + im * im)).store (&dryMagnitude[b]);
    }
    for (; b < bins; ++b)
    {
        const float re = frame[2 * b], im = frame[2 * b + 1];
        dryMagnitude[b] = scale * std::sqrt (re * re + im * im);
    }
}

} // namespace tarnwell
