#include "dsp/RealFft.h"

#include <cmath>
#include <utility>

namespace tarnwell
{

namespace
{
constexpr double twoPi = 6.283185307179586;
}

void RealFft::prepare (int order)
{
    size = 1 << order;
    half = size / 2;
    const auto m = static_cast<size_t> (half);

    splitRe.resize (m);
    splitIm.resize (m);
    for (size_t k = 0; k < m; ++k)
    {
        const double phase = -twoPi * static_cast<double> (k) / size;
        splitRe[k] = static_cast<float> (std::cos (phase));
        splitIm[k] = static_cast<float> (std::sin (phase));
    }

    // One radix-4 pass per factor of four of the half length: e^(-i theta p) and its square
    // and cube for p < n / 4, theta = 2 pi / n.
    passTwiddles.clear();
    for (int n = half; n >= 4; n /= 4)
    {
        const double theta = twoPi / n;
        for (int p = 0; p < n / 4; ++p)
            for (int power = 1; power <= 3; ++power)
            {
                passTwiddles.push_back (static_cast<float> (std::cos (theta * p * power)));
                passTwiddles.push_back (static_cast<float> (-std::sin (theta * p * power)));
            }
    }

    re.assign (m, 0.0f);
    im.assign (m, 0.0f);
    workRe.assign (m, 0.0f);
    workIm.assign (m, 0.0f);
}

namespace
{
/** Four-point DFTs of count contiguous groups, twiddled for the next pass. Every pointer is
    its own restrict parameter so that the compiler may vectorise the loop. */
void butterflies (int count, const float* __restrict ar, const float* __restrict ai, const float* __restrict br,
                  const float* __restrict bi, const float* __restrict cr, const float* __restrict ci,
                  const float* __restrict dr, const float* __restrict di, float* __restrict y0r, float* __restrict y0i,
                  float* __restrict y1r, float* __restrict y1i, float* __restrict y2r, float* __restrict y2i,
                  float* __restrict y3r, float* __restrict y3i, const float* __restrict w) noexcept
{
    const float w1r = w[0], w1i = w[1], w2r = w[2], w2i = w[3], w3r = w[4], w3i = w[5];
    for (int q = 0; q < count; ++q)
    {
        const float apcR = ar[q] + cr[q], apcI = ai[q] + ci[q], amcR = ar[q] - cr[q], amcI = ai[q] - ci[q];
        const float bpdR = br[q] + dr[q], bpdI = bi[q] + di[q], bmdR = br[q] - dr[q], bmdI = bi[q] - di[q];

        const float s1r = amcR + bmdI, s1i = amcI - bmdR;
        const float s2r = apcR - bpdR, s2i = apcI - bpdI;
        const float s3r = amcR - bmdI, s3i = amcI + bmdR;

        y0r[q] = apcR + bpdR;
        y0i[q] = apcI + bpdI;
        y1r[q] = w1r * s1r - w1i * s1i;
        y1i[q] = w1r * s1i + w1i * s1r;
        y2r[q] = w2r * s2r - w2i * s2i;
        y2i[q] = w2r * s2i + w2i * s2r;
        y3r[q] = w3r * s3r - w3i * s3i;
        y3i[q] = w3r * s3i + w3i * s3r;
    }
}

/** The first pass (stride 1): one group per index, so the loop runs over the groups instead. */
void firstRadix4Pass (const float* __restrict xr, const float* __restrict xi, float* __restrict yr, float* __restrict yi,
                      int quarter, const float* __restrict w) noexcept
{
    for (int p = 0; p < quarter; ++p)
    {
        const float ar = xr[p], ai = xi[p], br = xr[p + quarter], bi = xi[p + quarter];
        const float cr = xr[p + 2 * quarter], ci = xi[p + 2 * quarter], dr = xr[p + 3 * quarter], di = xi[p + 3 * quarter];
        const float apcR = ar + cr, apcI = ai + ci, amcR = ar - cr, amcI = ai - ci;
        const float bpdR = br + dr, bpdI = bi + di, bmdR = br - dr, bmdI = bi - di;

        const float s1r = amcR + bmdI, s1i = amcI - bmdR;
        const float s2r = apcR - bpdR, s2i = apcI - bpdI;
        const float s3r = amcR - bmdI, s3i = amcI + bmdR;
        const float w1r = w[6 * p], w1i = w[6 * p + 1], w2r = w[6 * p + 2], w2i = w[6 * p + 3], w3r = w[6 * p + 4], w3i = w[6 * p + 5];

        yr[4 * p] = apcR + bpdR;
        yi[4 * p] = apcI + bpdI;
        yr[4 * p + 1] = w1r * s1r - w1i * s1i;
        yi[4 * p + 1] = w1r * s1i + w1i * s1r;
        yr[4 * p + 2] = w2r * s2r - w2i * s2i;
        yi[4 * p + 2] = w2r * s2i + w2i * s2r;
        yr[4 * p + 3] = w3r * s3r - w3i * s3i;
        yi[4 * p + 3] = w3r * s3i + w3i * s3r;
    }
}

/** One radix-4 pass of length 4 x quarter at the given stride: input group p is read from
    the four quarters, its outputs go to four neighbouring blocks of the stride. */
void radix4Pass (const float* xr, const float* xi, float* yr, float* yi, int quarter, int stride, const float* twiddle) noexcept
{
    const int q1 = stride * quarter;
    for (int p = 0; p < quarter; ++p, twiddle += 6)
    {
        const int in = stride * p, out = 4 * stride * p;
        butterflies (stride, xr + in, xi + in, xr + in + q1, xi + in + q1, xr + in + 2 * q1, xi + in + 2 * q1,
                     xr + in + 3 * q1, xi + in + 3 * q1, yr + out, yi + out, yr + out + stride, yi + out + stride,
                     yr + out + 2 * stride, yi + out + 2 * stride, yr + out + 3 * stride, yi + out + 3 * stride, twiddle);
    }
}
} // namespace

void RealFft::transformHalf (const float*& resultRe, const float*& resultIm) noexcept
{
    float* xr = re.data();
    float* xi = im.data();
    float* yr = workRe.data();
    float* yi = workIm.data();
    const float* twiddle = passTwiddles.data();

    // Stockham autosort: each pass reads x, writes y in a new order and the two swap, so the
    // result comes out in natural order without a bit-reversal pass.
    int n = half, stride = 1;
    for (; n >= 4; n /= 4, stride *= 4)
    {
        if (stride == 1)
            firstRadix4Pass (xr, xi, yr, yi, n / 4, twiddle);
        else
            radix4Pass (xr, xi, yr, yi, n / 4, stride, twiddle);
        twiddle += 6 * (n / 4);
        std::swap (xr, yr);
        std::swap (xi, yi);
    }

    if (n == 2)
    {
        for (int q = 0; q < stride; ++q)
        {
            const float ar = xr[q], ai = xi[q], br = xr[q + stride], bi = xi[q + stride];
            yr[q] = ar + br;
            yi[q] = ai + bi;
            yr[q + stride] = ar - br;
            yi[q + stride] = ai - bi;
        }
        std::swap (xr, yr);
        std::swap (xi, yi);
    }

    resultRe = xr;
    resultIm = xi;
}

void RealFft::forward (float* data) noexcept
{
    // Even samples as real parts, odd samples as imaginary parts.
    for (int m = 0; m < half; ++m)
    {
        re[static_cast<size_t> (m)] = data[2 * m];
        im[static_cast<size_t> (m)] = data[2 * m + 1];
    }

    const float* zr = nullptr;
    const float* zi = nullptr;
    transformHalf (zr, zi);

    data[0] = zr[0] + zi[0];
    data[1] = 0.0f;
    data[size] = zr[0] - zi[0];
    data[size + 1] = 0.0f;

    for (int k = 1; k < half; ++k)
    {
        // Split Z into the spectra of the even (E) and the odd (O) samples, then X = E + W^k O.
        const float ar = zr[k], ai = zi[k];
        const float br = zr[half - k], bi = zi[half - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
        const float orr = 0.5f * (ai + bi), oi = -0.5f * (ar - br);
        const auto t = static_cast<size_t> (k);
        const float wr = splitRe[t], wi = splitIm[t];
        data[2 * k] = er + wr * orr - wi * oi;
        data[2 * k + 1] = ei + wr * oi + wi * orr;
    }
}

void RealFft::inverse (float* data) noexcept
{
    // Rebuild Z = E + i O from the half spectrum and store its conjugate: the inverse is the
    // conjugate of the forward transform of the conjugate, scaled by 1 / (N / 2).
    const float dc = data[0], nyquist = data[size];
    re[0] = 0.5f * (dc + nyquist);
    im[0] = -0.5f * (dc - nyquist);

    for (int k = 1; k < half; ++k)
    {
        // E = (X[k] + conj X[M-k]) / 2, O = (X[k] - conj X[M-k]) conj(W^k) / 2.
        const float ar = data[2 * k], ai = data[2 * k + 1];
        const float br = data[2 * (half - k)], bi = data[2 * (half - k) + 1];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
        const float dr = 0.5f * (ar - br), di = 0.5f * (ai + bi);
        const auto t = static_cast<size_t> (k);
        const float wr = splitRe[t], wi = -splitIm[t];
        const float orr = dr * wr - di * wi, oi = dr * wi + di * wr;
        re[t] = er - oi;
        im[t] = -(ei + orr);
    }

    const float* zr = nullptr;
    const float* zi = nullptr;
    transformHalf (zr, zi);

    // Real parts are the even samples, imaginary parts the odd ones.
    const float scale = 1.0f / static_cast<float> (half);
    for (int m = 0; m < half; ++m)
    {
        data[2 * m] = zr[m] * scale;
        data[2 * m + 1] = -zi[m] * scale;
    }
}

} // namespace tarnwell
