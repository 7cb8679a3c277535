#pragma once

// Four floats side by side, for the few loops that work on eight parallel delay lines each
// sample and that the compiler does not vectorise by itself. SSE2 where there is SSE2 (every
// x86-64 processor), four plain floats elsewhere; both round every operation the same way.

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define TARNWELL_FLOAT4_SSE2 1
#else
    #include <cmath>
#endif

namespace tarnwell
{

struct Float4;
/** 1 + r + r^2 (1/2 + r/6 + ...): e^r for |r| <= ln 2 / 2, the series of the Cephes expf. */
inline Float4 expSeries (Float4 r) noexcept;
/** log2 (1 + m) + e for m in [sqrt 0.5 - 1, sqrt 2 - 1], from the series of the Cephes logf. */
inline Float4 logSeries (Float4 m, Float4 e) noexcept;

#if TARNWELL_FLOAT4_SSE2

struct Float4
{
    __m128 v;

    static Float4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static Float4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    /** Lanes in order a, b, c, d. */
    static Float4 of (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator+ (Float4 a, float b) noexcept { return a + broadcast (b); }
    friend Float4 operator* (float a, Float4 b) noexcept { return broadcast (a) * b; }

    static Float4 min (Float4 a, Float4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
    static Float4 max (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    static Float4 abs (Float4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    /** |magnitude| with the sign of sign. */
    static Float4 copySign (Float4 magnitude, Float4 sign) noexcept
    {
        const __m128 signBit = _mm_set1_ps (-0.0f);
        return { _mm_or_ps (_mm_andnot_ps (signBit, magnitude.v), _mm_and_ps (signBit, sign.v)) };
    }
    /** Per lane: x where a > b, else 0. */
    static Float4 ifGreater (Float4 a, Float4 b, Float4 x) noexcept { return { _mm_and_ps (_mm_cmpgt_ps (a.v, b.v), x.v) }; }

    /** The even lanes of a then b (a0, a2, b0, b2) and the odd ones: de-interleaves pairs. */
    static Float4 evenLanes (Float4 a, Float4 b) noexcept { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
    static Float4 oddLanes (Float4 a, Float4 b) noexcept { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }

    /** Lanes a, a, c, c and b, b, d, d: the pairs of a butterfly of span 1. */
    Float4 evens() const noexcept { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 0, 0)) }; }
    Float4 odds() const noexcept { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 1, 1)) }; }
    /** Lanes a, b, a, b and c, d, c, d: the pairs of a butterfly of span 2. */
    Float4 lowHalves() const noexcept { return { _mm_movelh_ps (v, v) }; }
    Float4 highHalves() const noexcept { return { _mm_movehl_ps (v, v) }; }

    /** e^x for |x| below 87: the exponent split off by rounding x / ln 2, a degree-7 series on
        the rest (within 2 ulp of the library's expf); e^0 is exactly 1. */
    static Float4 exp (Float4 x) noexcept
    {
        const __m128i whole = _mm_cvtps_epi32 (_mm_mul_ps (x.v, _mm_set1_ps (1.44269504f)));
        const __m128 n = _mm_cvtepi32_ps (whole);
        const Float4 r { _mm_sub_ps (_mm_sub_ps (x.v, _mm_mul_ps (n, _mm_set1_ps (0.693359375f))),
                                     _mm_mul_ps (n, _mm_set1_ps (-2.12194440e-4f))) };
        const Float4 scale { _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23)) };
        return expSeries (r) * scale;
    }

    /** Per lane: x where a > b, else y. */
    static Float4 whereGreater (Float4 a, Float4 b, Float4 x, Float4 y) noexcept
    {
        const __m128 greater = _mm_cmpgt_ps (a.v, b.v);
        return { _mm_or_ps (_mm_and_ps (greater, x.v), _mm_andnot_ps (greater, y.v)) };
    }

    static Float4 sqrt (Float4 x) noexcept { return { _mm_sqrt_ps (x.v) }; }

    /** log2 x for positive normal x: the exponent from the bits, the series of the Cephes logf
        on the mantissa (within a few ulp of the library's log2f). */
    static Float4 log2 (Float4 x) noexcept
    {
        const __m128i bits = _mm_castps_si128 (x.v);
        const __m128i exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127));
        const __m128 mantissa = _mm_or_ps (_mm_castsi128_ps (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff))), _mm_set1_ps (1.0f));
        // A mantissa above sqrt 2 counts as half of it, one exponent up: the series stays short.
        const __m128 above = _mm_cmpgt_ps (mantissa, _mm_set1_ps (1.41421356f));
        const Float4 m { _mm_sub_ps (_mm_or_ps (_mm_and_ps (above, _mm_mul_ps (mantissa, _mm_set1_ps (0.5f))), _mm_andnot_ps (above, mantissa)),
                                     _mm_set1_ps (1.0f)) };
        const Float4 e { _mm_add_ps (_mm_cvtepi32_ps (exponent), _mm_and_ps (above, _mm_set1_ps (1.0f))) };
        return logSeries (m, e);
    }

    /** floor of each lane (for values well inside the int range), as floats and into ints. */
    Float4 floorTo (int32_t* ints) const noexcept
    {
        const __m128i truncated = _mm_cvttps_epi32 (v);
        // Truncation rounds negative non-integers up: take one off where that happened.
        const __m128i above = _mm_castps_si128 (_mm_cmpgt_ps (_mm_cvtepi32_ps (truncated), v));
        const __m128i floored = _mm_add_epi32 (truncated, above);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (ints), floored);
        return { _mm_cvtepi32_ps (floored) };
    }
};

#else

struct Float4
{
    float v[4];

    static Float4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 broadcast (float x) noexcept { return { { x, x, x, x } }; }
    static Float4 of (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    template <typename Op>
    static Float4 map (Float4 a, Float4 b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }
    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator+ (Float4 a, float b) noexcept { return a + broadcast (b); }
    friend Float4 operator* (float a, Float4 b) noexcept { return broadcast (a) * b; }

    // The same lane rules as the SSE2 instructions: the second operand wins unless a < b.
    static Float4 min (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x < y ? x : y; }); }
    static Float4 max (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x > y ? x : y; }); }
    static Float4 abs (Float4 a) noexcept { return map (a, a, [] (float x, float) { return std::fabs (x); }); }
    static Float4 copySign (Float4 magnitude, Float4 sign) noexcept
    {
        return map (magnitude, sign, [] (float x, float s) { return std::copysign (x, s); });
    }
    static Float4 ifGreater (Float4 a, Float4 b, Float4 x) noexcept
    {
        return { { a.v[0] > b.v[0] ? x.v[0] : 0.0f, a.v[1] > b.v[1] ? x.v[1] : 0.0f, a.v[2] > b.v[2] ? x.v[2] : 0.0f,
                   a.v[3] > b.v[3] ? x.v[3] : 0.0f } };
    }

    static Float4 evenLanes (Float4 a, Float4 b) noexcept { return { { a.v[0], a.v[2], b.v[0], b.v[2] } }; }
    static Float4 oddLanes (Float4 a, Float4 b) noexcept { return { { a.v[1], a.v[3], b.v[1], b.v[3] } }; }

    Float4 evens() const noexcept { return { { v[0], v[0], v[2], v[2] } }; }
    Float4 odds() const noexcept { return { { v[1], v[1], v[3], v[3] } }; }
    Float4 lowHalves() const noexcept { return { { v[0], v[1], v[0], v[1] } }; }
    Float4 highHalves() const noexcept { return { { v[2], v[3], v[2], v[3] } }; }

    static Float4 whereGreater (Float4 a, Float4 b, Float4 x, Float4 y) noexcept
    {
        return { { a.v[0] > b.v[0] ? x.v[0] : y.v[0], a.v[1] > b.v[1] ? x.v[1] : y.v[1], a.v[2] > b.v[2] ? x.v[2] : y.v[2],
                   a.v[3] > b.v[3] ? x.v[3] : y.v[3] } };
    }

    static Float4 sqrt (Float4 x) noexcept { return map (x, x, [] (float a, float) { return std::sqrt (a); }); }

    static Float4 log2 (Float4 x) noexcept
    {
        Float4 m {}, e {};
        for (int i = 0; i < 4; ++i)
        {
            int exponent = 0;
            float mantissa = 2.0f * std::frexp (x.v[i], &exponent);   // in [1, 2)
            float whole = static_cast<float> (exponent - 1);
            if (mantissa > 1.41421356f)
            {
                mantissa *= 0.5f;
                whole += 1.0f;
            }
            m.v[i] = mantissa - 1.0f;
            e.v[i] = whole;
        }
        return logSeries (m, e);
    }

    static Float4 exp (Float4 x) noexcept
    {
        Float4 r {}, scale {};
        for (int i = 0; i < 4; ++i)
        {
            // Round half to even, as the SSE2 conversion does.
            const float n = std::nearbyint (x.v[i] * 1.44269504f);
            r.v[i] = (x.v[i] - n * 0.693359375f) - n * -2.12194440e-4f;
            scale.v[i] = std::ldexp (1.0f, static_cast<int> (n));
        }
        return expSeries (r) * scale;
    }

    Float4 floorTo (int32_t* ints) const noexcept
    {
        Float4 floored {};
        for (int i = 0; i < 4; ++i)
        {
            const auto truncated = static_cast<int32_t> (v[i]);
            ints[i] = static_cast<float> (truncated) > v[i] ? truncated - 1 : truncated;
            floored.v[i] = static_cast<float> (ints[i]);
        }
        return floored;
    }
};

#endif

inline Float4 expSeries (Float4 r) noexcept
{
    Float4 p = Float4::broadcast (1.9875691500e-4f);
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    return p * (r * r) + r + 1.0f;
}

inline Float4 logSeries (Float4 m, Float4 e) noexcept
{
    const Float4 z = m * m;
    Float4 p = Float4::broadcast (7.0376836292e-2f);
    p = p * m + -1.1514610310e-1f;
    p = p * m + 1.1676998740e-1f;
    p = p * m + -1.2420140846e-1f;
    p = p * m + 1.4249322787e-1f;
    p = p * m + -1.6668057665e-1f;
    p = p * m + 2.0000714765e-1f;
    p = p * m + -2.4999993993e-1f;
    p = p * m + 3.3333331174e-1f;
    const Float4 naturalOfMantissa = m + (p * m * z - 0.5f * z);
    return naturalOfMantissa * Float4::broadcast (1.44269504f) + e;
}

/** The largest of `from` and every |x[i]|, four at a time (a maximum is the same in any order;
    for finite samples). */
inline float largestMagnitude (const float* x, int numSamples, float from) noexcept
{
    // Four running maxima, so that each waits on its own last result, not on the one before.
    Float4 a = Float4::broadcast (from), b = a, c = a, d = a;
    int i = 0;
    for (; i + 16 <= numSamples; i += 16)
    {
        a = Float4::max (a, Float4::abs (Float4::load (x + i)));
        b = Float4::max (b, Float4::abs (Float4::load (x + i + 4)));
        c = Float4::max (c, Float4::abs (Float4::load (x + i + 8)));
        d = Float4::max (d, Float4::abs (Float4::load (x + i + 12)));
    }
    for (; i + 4 <= numSamples; i += 4)
        a = Float4::max (a, Float4::abs (Float4::load (x + i)));
    const Float4 largest = Float4::max (Float4::max (a, b), Float4::max (c, d));
    float lanes[4];
    largest.store (lanes);
    float result = lanes[0] > lanes[1] ? lanes[0] : lanes[1];
    result = result > lanes[2] ? result : lanes[2];
    result = result > lanes[3] ? result : lanes[3];
    for (; i < numSamples; ++i)
    {
        const float magnitude = x[i] < 0.0f ? -x[i] : x[i];
        result = result > magnitude ? result : magnitude;
    }
    return result;
}

} // namespace tarnwell
