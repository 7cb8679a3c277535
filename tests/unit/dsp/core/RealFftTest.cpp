#include "TestSignals.h"
#include "dsp/core/RealFft.h"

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

// Every bin, so that the packing of the real samples and the split of the half-length
// spectrum are checked across the whole spectrum.
TEST_P (RealFftSizes, ForwardMatchesDirectDftOnEveryBin)
{
    const int order = GetParam();
    const int n = 1 << order;
    tarnwell::RealFft fft;
    fft.prepare (order);

    const auto x = testsignals::noise (static_cast<size_t> (n), 1234u + static_cast<uint32_t> (order));
    std::vector<float> buffer (2 * static_cast<size_t> (n), 0.0f);
    std::copy (x.begin(), x.end(), buffer.begin());
    fft.forward (buffer.data());

    // Unscaled sum over the samples, e^(-i 2 pi k n / N), with the exponentials from a table.
    std::vector<double> cosine (static_cast<size_t> (n)), sine (static_cast<size_t> (n));
    for (size_t m = 0; m < cosine.size(); ++m)
    {
        const double phase = -2.0 * 3.141592653589793 * static_cast<double> (m) / n;
        cosine[m] = std::cos (phase);
        sine[m] = std::sin (phase);
    }
    const double scale = std::sqrt (static_cast<double> (n));
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto m = static_cast<size_t> ((k * i) & (n - 1));
            re += x[static_cast<size_t> (i)] * cosine[m];
            im += x[static_cast<size_t> (i)] * sine[m];
        }
        ASSERT_NEAR (buffer[2 * static_cast<size_t> (k)] / scale, re / scale, transformTolerance) << "bin " << k;
        ASSERT_NEAR (buffer[2 * static_cast<size_t> (k) + 1] / scale, im / scale, transformTolerance) << "bin " << k;
    }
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
