/*
 * Runs the passes of the Stockham FFT. prepare lays the twiddles out pass by pass, and runPasses
 * walks them in the same order. For each pass it picks a kernel by stride (1, 4 or larger) and
 * alternates between the caller's arrays and the work arrays, ending with a radix-2 pass when the
 * order is odd. forward copies the result back when it lands in the work arrays;
 * forwardInPlaceOrWork only reports where it is.
 */
#include "dsp/core/ComplexFft.h"

#include "dsp/core/Constants.h"
#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarnwell
{

namespace
{

// Six pointers into one pass's block of the twiddle table, each an array of quarter values: w, w^2
// and w^3, real and imaginary, in the order prepare pushes them.
struct PassTwiddles
{
    const float* w1r;
    const float* w1i;
    const float* w2r;
    const float* w2i;
    const float* w3r;
    const float* w3i;
};

PassTwiddles passTwiddles (const float* base, int quarter) noexcept
{
    return { base, base + quarter, base + 2 * quarter, base + 3 * quarter, base + 4 * quarter, base + 5 * quarter };
}

/** The first pass has stride 1, so the loop runs over the groups: contiguous inputs and
    twiddles, outputs interleaved by four. */
void firstRadix4Pass (const float* __restrict xr, const float* __restrict xi, float* __restrict yr, float* __restrict yi,
                      int quarter, const float* __restrict w1r, const float* __restrict w1i, const float* __restrict w2r,
                      const float* __restrict w2i, const float* __restrict w3r, const float* __restrict w3i) noexcept
{
    // Group p reads elements p, p + quarter, p + 2 quarter and p + 3 quarter. For size 16 (quarter
    // 4), group 1 reads 1, 5, 9 and 13 and writes 4 to 7.
    for (int p = 0; p < quarter; ++p)
    {
        const float ar = xr[p], ai = xi[p], br = xr[p + quarter], bi = xi[p + quarter];
        const float cr = xr[p + 2 * quarter], ci = xi[p + 2 * quarter], dr = xr[p + 3 * quarter], di = xi[p + 3 * quarter];
        const float apcR = ar + cr, apcI = ai + ci, amcR = ar - cr, amcI = ai - ci;
        const float bpdR = br + dr, bpdI = bi + di, bmdR = br - dr, bmdI = bi - di;

        // The four-point DFT, then the twiddles of the next stage.
        const float s1r = amcR + bmdI, s1i = amcI - bmdR;
        // s1 above is X1 = (a - c) - i (b - d), the forward sign of e^(-2 pi i / 4). s2 is X2 = (a
        // + c) - (b + d), and s3 is X3 = (a - c) + i (b - d).
        const float s2r = apcR - bpdR, s2i = apcI - bpdI;
        const float s3r = amcR - bmdI, s3i = amcI + bmdR;

        // Output 0 carries the twiddle w^0 = 1, so it needs no multiply.
        yr[4 * p] = apcR + bpdR;
        yi[4 * p] = apcI + bpdI;
        // Complex product (wr + i wi)(sr + i si), real part then imaginary part.
        yr[4 * p + 1] = w1r[p] * s1r - w1i[p] * s1i;
        yi[4 * p + 1] = w1r[p] * s1i + w1i[p] * s1r;
        yr[4 * p + 2] = w2r[p] * s2r - w2i[p] * s2i;
        yi[4 * p + 2] = w2r[p] * s2i + w2i[p] * s2r;
        yr[4 * p + 3] = w3r[p] * s3r - w3i[p] * s3i;
        yi[4 * p + 3] = w3r[p] * s3i + w3i[p] * s3r;
    }
}

/** Four-point DFTs of count contiguous groups sharing one twiddle set. Every pointer is its
    own restrict parameter so that the compiler may vectorise the loop. */
void butterflies (int count, const float* __restrict ar, const float* __restrict ai, const float* __restrict br,
                  const float* __restrict bi, const float* __restrict cr, const float* __restrict ci,
                  const float* __restrict dr, const float* __restrict di, float* __restrict y0r, float* __restrict y0i,
                  float* __restrict y1r, float* __restrict y1i, float* __restrict y2r, float* __restrict y2i,
                  float* __restrict y3r, float* __restrict y3i, float w1r, float w1i, float w2r, float w2i,
                  float w3r, float w3i) noexcept
{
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

/** A later pass (stride of 4 or more): group p reads the four quarters at p x stride and
    writes four neighbouring blocks of the stride. */
void radix4Pass (const float* xr, const float* xi, float* yr, float* yi, int quarter, int stride, const PassTwiddles& w) noexcept
{
    // Since n x stride always equals the size, q1 is size / 4, the distance between the four
    // quarters.
    const int q1 = stride * quarter;
    for (int p = 0; p < quarter; ++p)
    {
        // Group p's inputs are stride-long runs starting at stride x p; its four outputs are the
        // neighbouring stride-long blocks starting at 4 x stride x p.
        const int in = stride * p, out = 4 * stride * p;
        butterflies (stride, xr + in, xi + in, xr + in + q1, xi + in + q1, xr + in + 2 * q1, xi + in + 2 * q1,
                     xr + in + 3 * q1, xi + in + 3 * q1, yr + out, yi + out, yr + out + stride, yi + out + stride,
                     yr + out + 2 * stride, yi + out + 2 * stride, yr + out + 3 * stride, yi + out + 3 * stride,
                     w.w1r[p], w.w1i[p], w.w2r[p], w.w2i[p], w.w3r[p], w.w3i[p]);
    }
}

/** The pass of stride 4, where the loop above would run over only four groups at a time:
    each quarter of a group is one four-lane vector instead, the same arithmetic. */
void radix4PassOfStride4 (const float* xr, const float* xi, float* yr, float* yi, int quarter, const PassTwiddles& w) noexcept
{
    // As in radix4Pass, q1 is size / 4, and each load takes the four groups of one quarter.
    const int q1 = 4 * quarter;
    for (int p = 0; p < quarter; ++p)
    {
        const float* x0r = xr + 4 * p;
        const float* x0i = xi + 4 * p;
        const Float4 ar = Float4::load (x0r), ai = Float4::load (x0i);
        const Float4 br = Float4::load (x0r + q1), bi = Float4::load (x0i + q1);
        const Float4 cr = Float4::load (x0r + 2 * q1), ci = Float4::load (x0i + 2 * q1);
        const Float4 dr = Float4::load (x0r + 3 * q1), di = Float4::load (x0i + 3 * q1);
        const Float4 apcR = ar + cr, apcI = ai + ci, amcR = ar - cr, amcI = ai - ci;
        const Float4 bpdR = br + dr, bpdI = bi + di, bmdR = br - dr, bmdI = bi - di;

        const Float4 s1r = amcR + bmdI, s1i = amcI - bmdR;
        const Float4 s2r = apcR - bpdR, s2i = apcI - bpdI;
        const Float4 s3r = amcR - bmdI, s3i = amcI + bmdR;

        const auto pu = static_cast<size_t> (p);
        const Float4 w1r = Float4::broadcast (w.w1r[pu]), w1i = Float4::broadcast (w.w1i[pu]);
        const Float4 w2r = Float4::broadcast (w.w2r[pu]), w2i = Float4::broadcast (w.w2i[pu]);
        const Float4 w3r = Float4::broadcast (w.w3r[pu]), w3i = Float4::broadcast (w.w3i[pu]);
        // Each group writes sixteen samples: the four outputs, one four-lane block each.
        float* y0r = yr + 16 * p;
        float* y0i = yi + 16 * p;
        (apcR + bpdR).store (y0r);
        (apcI + bpdI).store (y0i);
        (w1r * s1r - w1i * s1i).store (y0r + 4);
        (w1r * s1i + w1i * s1r).store (y0i + 4);
        (w2r * s2r - w2i * s2i).store (y0r + 8);
        (w2r * s2i + w2i * s2r).store (y0i + 8);
        (w3r * s3r - w3i * s3i).store (y0r + 12);
        (w3r * s3i + w3i * s3r).store (y0i + 12);
    }
}

/** The closing radix-2 pass of an odd order: two halves of the stride, no twiddles left. */
void radix2Pass (const float* __restrict xr, const float* __restrict xi, float* __restrict yr, float* __restrict yi,
                 int stride) noexcept
{
    // Here n is 2, so stride is size / 2 and the only twiddle left is 1.
    for (int q = 0; q < stride; ++q)
    {
        const float ar = xr[q], ai = xi[q], br = xr[q + stride], bi = xi[q + stride];
        yr[q] = ar + br;
        yi[q] = ai + bi;
        yr[q + stride] = ar - br;
        yi[q + stride] = ai - bi;
    }
}

// runPasses is the function whose copies the macro makes, with the pass kernels above inlined into
// each.
TARNWELL_ALSO_FOR_AVX2
/** Returns where the result is: in re and im, or (after an odd number of passes) in the work
    arrays. */
void runPasses (const float* w, int size, float* re, float* im, float* workRe, float* workIm, float*& resultRe,
                float*& resultIm) noexcept
{
    float* xr = re;
    float* xi = im;
    float* yr = workRe;
    float* yi = workIm;

    // n is the length of the sub-transforms still to do and stride is size / n. Size 32 runs
    // radix-4 at n = 32 and n = 8, then radix-2 at n = 2, which makes three passes, so the result
    // lands in work. Size 16 runs two radix-4 passes and ends in re.
    int n = size, stride = 1;
    for (; n >= 4; n /= 4, stride *= 4)
    {
        const int quarter = n / 4;
        const auto pass = passTwiddles (w, quarter);
        if (stride == 1)
            firstRadix4Pass (xr, xi, yr, yi, quarter, pass.w1r, pass.w1i, pass.w2r, pass.w2i, pass.w3r, pass.w3i);
        else if (stride == 4)
            radix4PassOfStride4 (xr, xi, yr, yi, quarter, pass);
        else
            radix4Pass (xr, xi, yr, yi, quarter, stride, pass);
        // Steps past the 6 x quarter twiddles this pass used, onto the next pass's block.
        w += 6 * quarter;
        // The next pass reads what this one wrote and writes over what this one read.
        std::swap (xr, yr);
        std::swap (xi, yi);
    }

    // n ends at 2 only for an odd order; an even order ends at 1.
    if (n == 2)
    {
        radix2Pass (xr, xi, yr, yi, stride);
        std::swap (xr, yr);
        std::swap (xi, yi);
    }

    // After an even number of passes xr is re again; after an odd number it is the work array.
    resultRe = xr;
    resultIm = xi;
}

} // namespace

void ComplexFft::prepare (int order)
{
    size = 1 << order;

    twiddles.clear();
    // For each pass length n, and for powers 1 to 3, this pushes n / 4 cosines and then n / 4
    // negated sines, giving w^power = e^(-2 pi i p power / n). That is the block passTwiddles
    // slices, 6 x n / 4 floats per pass.
    for (int n = size; n >= 4; n /= 4)
    {
        const double theta = twoPi / n;
        for (int power = 1; power <= 3; ++power)
        {
            for (int p = 0; p < n / 4; ++p)
                twiddles.push_back (static_cast<float> (std::cos (theta * p * power)));
            for (int p = 0; p < n / 4; ++p)
                twiddles.push_back (static_cast<float> (-std::sin (theta * p * power)));
        }
    }

    work.resize (size);
}

void ComplexFft::forward (float* re, float* im) noexcept
{
    const float* resultRe = nullptr;
    const float* resultIm = nullptr;
    forwardInPlaceOrWork (re, im, resultRe, resultIm);
    // An odd number of passes leaves the result in the work arrays.
    if (resultRe != re)
    {
        std::copy (resultRe, resultRe + size, re);
        std::copy (resultIm, resultIm + size, im);
    }
}

void ComplexFft::forwardInPlaceOrWork (float* re, float* im, const float*& resultRe, const float*& resultIm) noexcept
{
    float* outRe = nullptr;
    float* outIm = nullptr;
    // runPasses hands back writable pointers, and they are passed on as read-only views.
    runPasses (twiddles.data(), size, re, im, work.re(), work.im(), outRe, outIm);
    resultRe = outRe;
    resultIm = outIm;
}

} // namespace tarnwell
