/*
 * Packs N real samples into N/2 complex values, transforms them with a half-length ComplexFft,
 * then splits the half spectrum into bins 0..N/2 of the real transform, written back over the
 * input. prepare must run first: it sizes the work arrays and fills the twiddles that forward
 * reads, and forward itself allocates nothing.
 */
#include "dsp/core/RealFft.h"

#include "dsp/core/Constants.h"
#include "dsp/core/AlsoForAvx2.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void RealFft::prepare (int order)
{
    size = 1 << order;
    half = size / 2;
    halfFft.prepare (order - 1);

    const auto m = static_cast<size_t> (half);
    splitRe.resize (m);
    splitIm.resize (m);
    for (size_t k = 0; k < m; ++k)
    {
        // Twiddle k is e^(-2 pi i k / N) for k in 0 .. N/2 - 1; with N = 8 these are quarter-turn
        // steps of an eighth of a circle.
        const double phase = -twoPi * static_cast<double> (k) / size;
        splitRe[k] = static_cast<float> (std::cos (phase));
        splitIm[k] = static_cast<float> (std::sin (phase));
    }
    re.assign (m, 0.0f);
    im.assign (m, 0.0f);
}

TARNWELL_ALSO_FOR_AVX2
void RealFft::forward (float* data, int binsNeeded) noexcept
{
    // Even samples as real parts, odd samples as imaginary parts.
    for (int m = 0; m < half; ++m)
    {
        re[static_cast<size_t> (m)] = data[2 * m];
        im[static_cast<size_t> (m)] = data[2 * m + 1];
    }
    const float* zr = nullptr;
    const float* zi = nullptr;
    // zr and zi start null and are set by halfFft to the arrays that hold the half-length spectrum
    // Z.
    halfFft.forwardInPlaceOrWork (re.data(), im.data(), zr, zi);

    // At k = 0, E is Re Z[0] and O is Im Z[0], so bin 0 is E + O and bin N/2 is E - O, both real.
    data[0] = zr[0] + zi[0];
    data[1] = 0.0f;
    data[size] = zr[0] - zi[0];
    data[size + 1] = 0.0f;

    // With N = 8 and binsNeeded 5, lastBin is 4: bins 1..3 come from this loop, and bin 4 from the
    // Nyquist term above.
    const int lastBin = std::min (binsNeeded, half);
    for (int k = 1; k < lastBin; ++k)
    {
        // Split Z into the spectra of the even (E) and the odd (O) samples, then X = E + W^k O.
        const auto t = static_cast<size_t> (k), mirror = static_cast<size_t> (half - k);
        const float ar = zr[t], ai = zi[t];
        const float br = zr[mirror], bi = zi[mirror];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
        const float orr = 0.5f * (ai + bi), oi = -0.5f * (ar - br);
        const float wr = splitRe[t], wi = splitIm[t];
        data[2 * k] = er + wr * orr - wi * oi;
        data[2 * k + 1] = ei + wr * oi + wi * orr;
    }
}

} // namespace tarnwell
