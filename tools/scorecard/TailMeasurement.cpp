/*
 * Measures one change in a rendered phrase. Each of four mono signals is reduced to a mean power
 * spectrum over the window from 0.4 s after the change to window.endSeconds. The dry spectrum
 * locates each new key's fundamental, and from it the lists of new harmonics are built. Every bin
 * is then counted as own tail when near a new harmonic, and as clash zone when within roughness
 * reach of one of the first eight harmonics but clear of all of them and above 150 Hz. The summed
 * energies of those bins, compared between renders, give the three decibel figures.
 */
#include "TailMeasurement.h"

#include "dsp/core/RealFft.h"

#include <algorithm>
#include <cmath>

namespace scorecard
{

namespace
{
// Mean power spectra of 8192-point Hann frames, a hop of 2048.
constexpr int spectrumOrder = 13;
// 8192 samples, about 0.17 s at 48 kHz; with the 2048 hop, frames overlap by 75 %.
constexpr size_t frameSize = size_t { 1 } << spectrumOrder;
constexpr size_t frameHop = 2048;
// 48000 / 8192 = 5.859375 Hz per bin.
constexpr double lineHz = sampleRate / static_cast<double> (frameSize);
constexpr double windowStartAfterChange = 0.4;
// A new note's fundamental is the dry spectrum's peak within 3 % of its nominal pitch; its
// harmonics are counted up to 9 kHz, the first eight roughen their neighbourhood.
constexpr double fundamentalSearch = 0.03;
constexpr double highestHarmonicHz = 9000.0;
constexpr int roughHarmonics = 8;
// The own tail: within 12 Hz of a new harmonic. The clash zone: within the roughness curve's
// reach (1.2 / s, s = 0.24 / (0.0207 p + 18.96)) of one of the first eight, farther than 40 Hz
// from every new harmonic, above 150 Hz.
constexpr double ownTailReachHz = 12.0;
// Clash bins must be over 40 Hz from every new harmonic while own-tail bins are within 12 Hz, so
// no bin counts in both.
constexpr double clashClearOfHarmonicHz = 40.0;
constexpr double clashLowestHz = 150.0;

std::vector<double> meanPowerSpectrum (const std::vector<float>& signal, size_t from, size_t to)
{
    tarnwell::RealFft fft;
    fft.prepare (spectrumOrder);
    std::vector<double> power (frameSize / 2 + 1, 0.0);
    // The loop below reads frameSize / 2 + 1 interleaved real and imaginary pairs, up to index
    // frameSize + 1, hence the two extra floats.
    std::vector<float> buffer (frameSize + 2);
    int frames = 0;
    // Only frames lying wholly inside both the window and the signal are taken.
    for (size_t start = from; start + frameSize <= std::min (to, signal.size()); start += frameHop, ++frames)
    {
        for (size_t i = 0; i < frameSize; ++i)
        {
            // Periodic Hann, dividing by frameSize rather than frameSize - 1.
            const double hann = 0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * static_cast<double> (i) / frameSize);
            buffer[i] = static_cast<float> (signal[start + i] * hann);
        }
        fft.forward (buffer.data());
        for (size_t b = 0; b < power.size(); ++b)
            power[b] += static_cast<double> (buffer[2 * b]) * buffer[2 * b] + static_cast<double> (buffer[2 * b + 1]) * buffer[2 * b + 1];
    }
    // When no frame fits, the sums stay zero and the divisor of 1 returns an all-zero spectrum.
    for (double& p : power)
        p /= std::max (frames, 1);
    return power;
}

double fundamentalOf (const std::vector<double>& dryPower, int key)
{
    const double nominal = 440.0 * std::pow (2.0, (key - 69) / 12.0);
    // The search spans bins within 3 % of the nominal pitch; for key 57 (220 Hz) that is 213.4 to
    // 226.6 Hz, bins 37 to 38.
    const auto first = static_cast<size_t> (std::ceil (nominal * (1.0 - fundamentalSearch) / lineHz));
    const auto last = static_cast<size_t> (std::floor (nominal * (1.0 + fundamentalSearch) / lineHz));
    size_t peak = first;
    for (size_t b = first; b <= last; ++b)
        if (dryPower[b] > dryPower[peak])
            peak = b;
    // A parabola through the log powers of the peak and its neighbours places it between bins.
    const auto logPower = [&] (size_t b) { return std::log (std::max (dryPower[b], 1e-30)); };
    const double left = logPower (peak - 1), centre = logPower (peak), right = logPower (peak + 1);
    const double curvature = left - 2.0 * centre + right;
    // The vertex of the parabola, clamped to half a bin; when curvature is not negative there is
    // no maximum, so the bin centre is kept.
    const double offset = curvature < 0.0 ? std::clamp (0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
    return (static_cast<double> (peak) + offset) * lineHz;
}
} // namespace

TailFigures measureChange (const std::vector<float>& dryMono, const std::vector<float>& wetFull, const std::vector<float>& wetNone,
                           const std::vector<float>& wetNoneNewOnly, const std::vector<int>& newKeys, MeasureWindow window)
{
    const auto from = static_cast<size_t> (std::lround ((window.changeSeconds + windowStartAfterChange) * sampleRate));
    const auto to = static_cast<size_t> (std::lround (window.endSeconds * sampleRate));
    const auto dry = meanPowerSpectrum (dryMono, from, to);
    const auto full = meanPowerSpectrum (wetFull, from, to);
    const auto none = meanPowerSpectrum (wetNone, from, to);
    const auto newOnly = meanPowerSpectrum (wetNoneNewOnly, from, to);

    std::vector<double> harmonics, roughening;
    for (const int key : newKeys)
    {
        const double f0 = fundamentalOf (dry, key);
        // Harmonics run up to 9 kHz; for a 220 Hz fundamental that is 40 of them, the first eight
        // (up to 1760 Hz) also roughening.
        for (int h = 1; h * f0 <= highestHarmonicHz; ++h)
        {
            harmonics.push_back (h * f0);
            if (h <= roughHarmonics)
                roughening.push_back (h * f0);
        }
    }

    double ownFull = 0.0, ownNone = 0.0, clashFull = 0.0, clashNone = 0.0, clashNewOnly = 0.0;
    for (size_t b = 0; b < dry.size(); ++b)
    {
        const double f = static_cast<double> (b) * lineHz;
        double nearestHarmonic = 1e9;
        for (const double h : harmonics)
            nearestHarmonic = std::min (nearestHarmonic, std::abs (f - h));
        bool inReach = false;
        for (const double p : roughening)
            inReach = inReach || std::abs (f - p) <= 1.2 * (0.0207 * p + 18.96) / 0.24;
        if (nearestHarmonic <= ownTailReachHz)
        {
            ownFull += full[b];
            ownNone += none[b];
        }
        if (inReach && nearestHarmonic > clashClearOfHarmonicHz && f > clashLowestHz)
        {
            clashFull += full[b];
            clashNone += none[b];
            clashNewOnly += newOnly[b];
        }
    }
    // Both energies are floored at 1e-30, so an empty zone gives a large finite figure rather than
    // an infinity.
    const auto ratioDb = [] (double a, double b) { return 10.0 * std::log10 (std::max (a, 1e-30) / std::max (b, 1e-30)); };
    // In field order: removedDb is clash at 0 % over 100 %, positive when full strength leaves
    // less clash; ownTailDb is own tail at 100 % over 0 %, near zero when it is kept;
    // earlierShareDb is clash at 0 % over the render without the earlier notes.
    return { ratioDb (clashNone, clashFull), ratioDb (ownFull, ownNone), ratioDb (clashNone, clashNewOnly) };
}

} // namespace scorecard
