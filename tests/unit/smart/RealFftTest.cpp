#include "TestSignals.h"
#include "dsp/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Single-precision transforms of a few thousand points: rounding stays well below 1e-4 of
// the signal's full scale.
constexpr double transformTolerance = 1e-4;

class RealFftSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (RealFftSizes, ForwardMatchesDirectDft)
{
    const int order = GetParam();
    const int n = 1 << order;
    tarnwell::RealFft fft;
    fft.prepare (order);
    ASSERT_EQ (fft.getSize(), n);

    const auto x = testsignals::noise (static_cast<size_t> (n), 1234u + static_cast<uint32_t> (order));
    std::vector<float> buffer (2 * static_cast<size_t> (n), 0.0f);
    std::copy (x.begin(), x.end(), buffer.begin());
    fft.forward (buffer.data());

    // Unscaled sum over the samples, e^(-i 2 pi k n / N); checked on a spread of bins.
    for (int k : { 0, 1, 2, 3, n / 8 + 1, n / 4, n / 2 - 1, n / 2 })
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double phase = -2.0 * 3.141592653589793 * k * i / n;
            re += x[static_cast<size_t> (i)] * std::cos (phase);
            im += x[static_cast<size_t> (i)] * std::sin (phase);
        }
        const double scale = std::sqrt (static_cast<double> (n));
        EXPECT_NEAR (buffer[2 * static_cast<size_t> (k)] / scale, re / scale, transformTolerance) << "bin " << k;
        EXPECT_NEAR (buffer[2 * static_cast<size_t> (k) + 1] / scale, im / scale, transformTolerance) << "bin " << k;
    }
}

TEST_P (RealFftSizes, InverseUndoesForward)
{
    const int order = GetParam();
    const auto n = static_cast<size_t> (1 << order);
    tarnwell::RealFft fft;
    fft.prepare (order);

    const auto x = testsignals::noise (n, 99u);
    std::vector<float> buffer (2 * n, 0.0f);
    std::copy (x.begin(), x.end(), buffer.begin());
    fft.forward (buffer.data());
    fft.inverse (buffer.data());

    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR (buffer[i], x[i], transformTolerance) << "sample " << i;
}

TEST_P (RealFftSizes, InverseOfOneBinIsACosine)
{
    const int order = GetParam();
    const int n = 1 << order;
    tarnwell::RealFft fft;
    fft.prepare (order);

    // Bin k with value N/2 (and its mirror implied) is a unit cosine after the 1/N inverse.
    const int k = 5;
    std::vector<float> buffer (2 * static_cast<size_t> (n), 0.0f);
    buffer.at (2 * k) = static_cast<float> (n) / 2.0f;
    fft.inverse (buffer.data());
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (buffer[static_cast<size_t> (i)], std::cos (2.0 * 3.141592653589793 * k * i / n), transformTolerance);
}

INSTANTIATE_TEST_SUITE_P (SmartRealFft, RealFftSizes, ::testing::Values (8, 10, 11, 12));

} // namespace

// SMART asks only for the bins it reads: those must be exactly what the full transform gives.
TEST (SmartRealFft, FewerBinsGiveTheSameLowBins)
{
    constexpr int order = 11, size = 1 << order, binsNeeded = 390;
    tarnwell::RealFft fft;
    fft.prepare (order);
    const auto signal = testsignals::noise (size, 41u);
    std::vector<float> full (size + 2), partial (size + 2);
    std::copy (signal.begin(), signal.end(), full.begin());
    std::copy (signal.begin(), signal.end(), partial.begin());
    fft.forward (full.data());
    fft.forward (partial.data(), binsNeeded);
    for (int i = 0; i < 2 * binsNeeded; ++i)
        ASSERT_EQ (partial[static_cast<size_t> (i)], full[static_cast<size_t> (i)]) << i;
}
