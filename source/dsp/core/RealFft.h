#pragma once

#include "dsp/core/ComplexFft.h"

#include <vector>

namespace tarnwell
{

/** Real-input forward FFT of size N = 2^order, in place, with the scaling and layout of JUCE's
    real-only transform: N real samples in data[0 .. N-1], bins 0..N/2 out as interleaved
    (re, im) pairs in data[0 .. N+1], unscaled. The N real samples are packed into N/2 complex
    ones (even samples real, odd imaginary) and transformed at half length. The one place that
    decides how the plug-in transforms the dry signal; the benchmarks compare it with JUCE's
    portable transform. */
class RealFft
{
public:
    /** Twiddles and work arrays for the size. Allocates: never call on the audio thread. */
    void prepare (int order);

    void forward (float* data) noexcept { forward (data, half + 1); }
    /** forward() for callers that read only bins 0 .. binsNeeded - 1: the bins above are left
        as they happen to be (the N + 2 values are still written over). */
    void forward (float* data, int binsNeeded) noexcept;

private:
    int size = 0;
    int half = 0;
    ComplexFft halfFft;
    std::vector<float> splitRe, splitIm;   // e^(-2 pi i k / N): joins the even and odd half spectra
    std::vector<float> re, im;
};

} // namespace tarnwell
