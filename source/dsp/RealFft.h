#pragma once

#include <vector>

namespace tarnwell
{

/** Real-input FFT of size N = 2^order, in place on a buffer of 2N floats, with the scaling
    and layout of JUCE's real-only transforms:
    forward: N real samples in, bins 0..N/2 out as interleaved (re, im) pairs, unscaled;
    inverse: bins 0..N/2 in the same layout, N real samples out, scaled by 1/N.
    The one place that decides how the plug-in transforms. Internally the N real samples are
    packed into N/2 complex ones and transformed by a radix-4 Stockham FFT on split real and
    imaginary arrays, which the compiler vectorises; see the benchmark for the comparison
    with JUCE's portable transform. */
class RealFft
{
public:
    /** Twiddles and work arrays for the size. Allocates: never call on the audio thread. */
    void prepare (int order);

    int getSize() const noexcept { return size; }

    void forward (float* data) noexcept;
    void inverse (float* data) noexcept;

private:
    /** Forward complex transform of the `half` values in (re, im); returns the arrays that
        hold the result, in natural order (either re/im or the work arrays). */
    void transformHalf (const float*& resultRe, const float*& resultIm) noexcept;

    int size = 0;
    int half = 0;
    std::vector<float> splitRe, splitIm;   // e^(-2 pi i k / N): joins the even and odd half spectra
    std::vector<float> passTwiddles;       // per radix-4 pass and index: w, w^2, w^3 as (re, im)
    std::vector<float> re, im, workRe, workIm;
};

} // namespace tarnwell
