#include "dsp/smart/cut/WetOverlapAdd.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Constants.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void WetOverlapAdd::prepare (int order)
{
    const int n = 1 << order;
    fftSize = n;
    stereoFft.prepare (order);

    synthesisWindow.assign (static_cast<size_t> (n), 0.0f);
    for (int i = 0; i < n; ++i)
        synthesisWindow[static_cast<size_t> (i)] = static_cast<float> (std::sin (pi * i / n));
    overlapGain = 0.5f;
    uncutWindow.assign (static_cast<size_t> (n), 0.0f);
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        uncutWindow[i] = synthesisWindow[i] * synthesisWindow[i] * overlapGain;

    wetPair.resize (n);
    tailPower.assign (static_cast<size_t> (n / 2 + 1), 0.0f);
}

void WetOverlapAdd::reset() noexcept
{
    std::fill (tailPower.begin(), tailPower.end(), 0.0f);
}

TARNWELL_ALSO_FOR_AVX2
bool WetOverlapAdd::process (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                             std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, int ringPosition,
                             const std::vector<float>& binGain, int maxBin, bool anyBinCut, bool tailShown) noexcept
{
    // Left and right go through one complex transform as its real and imaginary parts. The
    // cut is a real gain that is the same for bin k and its mirror N - k, so it applies to the
    // packed spectrum directly and the inverse returns the cleaned left and right again.
    const auto n = static_cast<size_t> (fftSize);
    const auto start = static_cast<size_t> (ringPosition);
    const size_t untilWrap = n - start;   // the frame starts at the oldest sample and wraps once
    if (! anyBinCut && ! tailShown)
    {
        addUncut (wetInLeft, wetInRight, wetOutLeft, wetOutRight, start);
        return false;
    }

    const float* window = synthesisWindow.data();
    float* re = wetPair.re();
    float* im = wetPair.im();

    for (size_t i = 0; i < untilWrap; ++i)
    {
        re[i] = wetInLeft[start + i] * window[i];
        im[i] = wetInRight[start + i] * window[i];
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        re[i] = wetInLeft[i - untilWrap] * window[i];
        im[i] = wetInRight[i - untilWrap] * window[i];
    }

    stereoFft.forward (re, im);

    // |L|^2 + |R|^2 of bin k is half of |Z(k)|^2 + |Z(N-k)|^2; DC and Nyquist are their own
    // mirror. Lower and upper half in separate loops, so that each runs over contiguous bins.
    const size_t nyquist = n / 2;
    float* tail = tailPower.data();
    for (size_t b = 0; b <= nyquist; ++b)
        tail[b] = re[b] * re[b] + im[b] * im[b];
    for (size_t b = 1; b < nyquist; ++b)
    {
        const size_t mirror = n - b;
        tail[b] = 0.5f * (tail[b] + re[mirror] * re[mirror] + im[mirror] * im[mirror]);
    }

    if (! anyBinCut)
    {
        addUncut (wetInLeft, wetInRight, wetOutLeft, wetOutRight, start);
        return true;
    }

    // Only bins 1..maxBin are ever cut; the rest keep a gain of exactly 1.
    const float* gains = binGain.data();
    for (size_t b = 1; b <= static_cast<size_t> (maxBin); ++b)
    {
        re[b] *= gains[b];
        im[b] *= gains[b];
        re[n - b] *= gains[b];
        im[n - b] *= gains[b];
    }

    stereoFft.inverseUnscaled (re, im);

    // Sine windows before and after the transform: four overlapping frames' squared windows
    // sum to 2, which overlapGain takes back to unity; the inverse's 1/N is folded in here.
    const float gain = overlapGain / static_cast<float> (fftSize);
    for (size_t i = 0; i < untilWrap; ++i)
    {
        wetOutLeft[start + i] += window[i] * re[i] * gain;
        wetOutRight[start + i] += window[i] * im[i] * gain;
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        wetOutLeft[i - untilWrap] += window[i] * re[i] * gain;
        wetOutRight[i - untilWrap] += window[i] * im[i] * gain;
    }
    return true;
}

void WetOverlapAdd::addUncut (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                              std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, size_t start) noexcept
{
    // Nothing to cut: what the inverse would give back is the windowed frame itself.
    const auto n = static_cast<size_t> (fftSize);
    const size_t untilWrap = n - start;
    const float* uncut = uncutWindow.data();
    for (size_t i = 0; i < untilWrap; ++i)
    {
        wetOutLeft[start + i] += uncut[i] * wetInLeft[start + i];
        wetOutRight[start + i] += uncut[i] * wetInRight[start + i];
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        wetOutLeft[i - untilWrap] += uncut[i] * wetInLeft[i - untilWrap];
        wetOutRight[i - untilWrap] += uncut[i] * wetInRight[i - untilWrap];
    }
}

} // namespace tarnwell
