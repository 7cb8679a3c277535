#pragma once

// Shared test signals and audio measurements.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace testsignals
{

inline std::vector<float> impulse (size_t length, float amplitude = 1.0f)
{
    std::vector<float> x (length, 0.0f);
    if (length > 0)
        x[0] = amplitude;
    return x;
}

inline std::vector<float> sine (size_t length, double frequencyHz, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * static_cast<float> (std::sin (2.0 * 3.141592653589793 * frequencyHz * static_cast<double> (n) / sampleRate));
    return x;
}

/** Uniform white noise in [-amplitude, amplitude]; the seed makes a failure repeatable. */
inline std::vector<float> noise (size_t length, uint32_t seed, float amplitude = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> x (length);
    for (auto& v : x)
        v = distribution (generator);
    return x;
}

inline double rms (const float* x, size_t length)
{
    double sum = 0.0;
    for (size_t n = 0; n < length; ++n)
        sum += static_cast<double> (x[n]) * x[n];
    return length > 0 ? std::sqrt (sum / static_cast<double> (length)) : 0.0;
}

inline double rms (const std::vector<float>& x) { return rms (x.data(), x.size()); }

inline float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (float v : x)
        p = std::max (p, std::abs (v));
    return p;
}

/** Index of the first sample where two signals differ in any bit, or their length if none
    (a short failure message where comparing whole vectors would print every sample). */
inline size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && std::memcmp (&a[n], &b[n], sizeof (float)) == 0)
        ++n;
    return n < a.size() || n < b.size() ? n : a.size();
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

inline double toDb (double linear) { return 20.0 * std::log10 (std::max (linear, 1e-30)); }

/** Largest absolute difference between neighbouring samples: what a click looks like. */
inline float largestStep (const std::vector<float>& x, size_t from = 0)
{
    float step = 0.0f;
    for (size_t n = std::max<size_t> (from, 1); n < x.size(); ++n)
        step = std::max (step, std::abs (x[n] - x[n - 1]));
    return step;
}

/** RT60 of an impulse response by Schroeder backward integration, fitting the energy decay
    curve between startDb and endDb (T20: -5..-25, T30: -5..-35) and extrapolating to -60 dB.
    Returns a negative value when the curve never reaches endDb. */
inline double rt60FromImpulseResponse (const std::vector<double>& energyPerSample, double sampleRate,
                                       double startDb = -5.0, double endDb = -35.0)
{
    std::vector<double> curve (energyPerSample.size());
    double sum = 0.0;
    for (size_t n = energyPerSample.size(); n-- > 0;)
    {
        sum += energyPerSample[n];
        curve[n] = sum;
    }
    if (sum <= 0.0)
        return -1.0;

    // Least-squares line through the decay curve in dB between the two levels.
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    size_t count = 0;
    bool reachedEnd = false;
    for (size_t n = 0; n < curve.size(); ++n)
    {
        const double db = 10.0 * std::log10 (curve[n] / sum);
        if (db > startDb)
            continue;
        if (db < endDb)
        {
            reachedEnd = true;
            break;
        }
        const double t = static_cast<double> (n) / sampleRate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    if (! reachedEnd || count < 2)
        return -1.0;
    const double c = static_cast<double> (count);
    const double slope = (c * sxy - sx * sy) / (c * sxx - sx * sx);
    return -60.0 / slope;
}

/** Energy per sample of a stereo response, summed over both channels. */
inline std::vector<double> stereoEnergy (const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<double> e (left.size());
    for (size_t n = 0; n < left.size(); ++n)
        e[n] = static_cast<double> (left[n]) * left[n] + static_cast<double> (right[n]) * right[n];
    return e;
}

} // namespace testsignals
