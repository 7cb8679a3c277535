#pragma once

#include "dsp/core/SplitComplexBuffer.h"

#include <vector>

namespace tarnwell
{

/** Complex FFT of size N = 2^order on split real and imaginary arrays, in place.
    Forward: e^(-2 pi i k n / N), unscaled. Inverse: e^(+2 pi i k n / N), unscaled too.
    A radix-4 Stockham FFT (a radix-2 pass last when the order is odd): every pass reads one
    array and writes the other in a new order, so no bit reversal is needed and the inner
    loops run over contiguous samples, which the compiler vectorises. */
class ComplexFft
{
public:
    /** Twiddles and work arrays for the size. Allocates: never call on the audio thread. */
    void prepare (int order);

    void forward (float* re, float* im) noexcept;
    /** forward() without the final copy: the result is left either in re and im or in this
        transform's work arrays (resultRe, resultIm say which), valid until its next use. */
    void forwardInPlaceOrWork (float* re, float* im, const float*& resultRe, const float*& resultIm) noexcept;
    /** The inverse without the 1/N, for callers that fold the scale into a later multiply:
        exchanging real and imaginary parts before and after the forward transform turns it
        into the inverse, and on split arrays that is just the order of the arguments. */
    void inverseUnscaled (float* re, float* im) noexcept { forward (im, re); }

private:
    int size = 0;
    // Per radix-4 pass of length n, six arrays of n / 4: w, w^2 and w^3 (real, imaginary),
    // w = e^(-2 pi i p / n).
    std::vector<float> twiddles;
    SplitComplexBuffer work;
};

} // namespace tarnwell
