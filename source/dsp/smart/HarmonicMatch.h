#pragma once

// Whether a partial lies on the harmonic series of a fundamental: one test for the pitch
// confirmation, the pitch refinement and the clash cut's note hand-over, each saying what it
// allows.

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwell
{

/** What counts as a harmonic of a fundamental. */
struct HarmonicMatch
{
    /** Where the distance from the series is measured. The two agree but in the last bits
        right at the edge of the tolerance, where a partial may fall either way. */
    enum class MeasuredOn
    {
        impliedFundamental,   // |partial / n - fundamental|
        partial               // |partial - n fundamental|
    };

    /** The highest harmonic number that can match (noLimit for any). */
    float highestHarmonic;
    /** How far off the series a partial may lie, in fundamentals per harmonic number. */
    float tolerancePerHarmonic;
    /** The most it may lie off the series whatever its harmonic number, in fundamentals
        (noLimit for no such cap). */
    float widestTolerance;
    MeasuredOn measuredOn;

    static constexpr float noLimit = std::numeric_limits<float>::infinity();
};

/** The harmonic number of partialHz on the series of fundamentalHz, or 0 when it is on none
    (or the fundamental is not positive). */
inline float harmonicNumber (float partialHz, float fundamentalHz, const HarmonicMatch& match) noexcept
{
    if (! (fundamentalHz > 0.0f))
        return 0.0f;
    const float n = std::round (partialHz / fundamentalHz);
    if (! (n >= 1.0f && n <= match.highestHarmonic))
        return 0.0f;
    const bool within = match.measuredOn == HarmonicMatch::MeasuredOn::impliedFundamental
        ? std::abs (partialHz / n - fundamentalHz) < std::min (match.tolerancePerHarmonic, match.widestTolerance / n) * fundamentalHz
        : std::abs (partialHz - n * fundamentalHz) < std::min (match.tolerancePerHarmonic * n, match.widestTolerance) * fundamentalHz;
    return within ? n : 0.0f;
}

inline bool isHarmonic (float partialHz, float fundamentalHz, const HarmonicMatch& match) noexcept
{
    return harmonicNumber (partialHz, fundamentalHz, match) > 0.0f;
}

/** The lowest pitch followed, and where partials are looked for from: about the lowest note a
    bass sings (C#2). */
inline constexpr float lowestPitchHz = 70.0f;

/** The partials that confirm a pitch, and then refine it: up to the tenth harmonic, each
    implying a fundamental within 3 % (about a quarter tone) of the candidate. */
inline constexpr HarmonicMatch pitchHarmonics { 10.0f, 0.03f, HarmonicMatch::noLimit, HarmonicMatch::MeasuredOn::impliedFundamental };

} // namespace tarnwell
