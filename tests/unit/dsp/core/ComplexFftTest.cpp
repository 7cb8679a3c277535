#include "TestSignals.h"
#include "dsp/core/ComplexFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Single-precision transforms of a few thousand points: rounding stays well below 1e-4 of
// the signal's full scale.
constexpr double transformTolerance = 1e-4;

class ComplexFftSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (ComplexFftSizes, ForwardMatchesDirectDftAndUnscaledInverseUndoesIt)
{
    const int order = GetParam();
    const int n = 1 << order;
    tarnwell::ComplexFft fft;
    fft.prepare (order);

    const auto xr = testsignals::noise (static_cast<size_t> (n), 5u + static_cast<uint32_t> (order));
    const auto xi = testsignals::noise (static_cast<size_t> (n), 50u + static_cast<uint32_t> (order));
    auto re = xr, im = xi;
    fft.forward (re.data(), im.data());

    const double scale = std::sqrt (static_cast<double> (n));
    for (int k : { 0, 1, 3, n / 4 + 1, n / 2, n - 1 })
    {
        if (k >= n)
            continue;
        double sumRe = 0.0, sumIm = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double phase = -2.0 * 3.141592653589793 * k * i / n;
            const auto s = static_cast<size_t> (i);
            sumRe += xr[s] * std::cos (phase) - xi[s] * std::sin (phase);
            sumIm += xr[s] * std::sin (phase) + xi[s] * std::cos (phase);
        }
        EXPECT_NEAR (re[static_cast<size_t> (k)] / scale, sumRe / scale, transformTolerance) << "bin " << k;
        EXPECT_NEAR (im[static_cast<size_t> (k)] / scale, sumIm / scale, transformTolerance) << "bin " << k;
    }

    // The inverse leaves out the 1/N (its callers fold it into a later multiply).
    fft.inverseUnscaled (re.data(), im.data());
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        ASSERT_NEAR (re[i] / n, xr[i], transformTolerance) << "sample " << i;
        ASSERT_NEAR (im[i] / n, xi[i], transformTolerance) << "sample " << i;
    }
}

// Odd and even orders: with and without the closing radix-2 pass, an odd and an even number
// of passes.
INSTANTIATE_TEST_SUITE_P (SmartComplexFft, ComplexFftSizes, ::testing::Values (1, 2, 3, 7, 10, 11, 12));

} // namespace
