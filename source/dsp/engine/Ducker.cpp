#include "dsp/engine/Ducker.h"

#include "dsp/core/Constants.h"
#include "dsp/core/Decibels.h"
#include "dsp/core/Float4.h"
#include "dsp/core/Primitives.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
// The follower's level at quietDb: below it the reduction is 0 whatever the setting.
const float quietLevel = decibelsToGain (Ducker::quietDb);
// Below this the follower's level reads as silence (and the reduction is 0 long before).
constexpr DecibelFloor followerFloor { -200.0, 1.0e-10 };
constexpr float decibelsToNepers = 0.11512925464970229f;   // ln(10) / 20
} // namespace

void Ducker::prepare (double sampleRate)
{
    follower.attack = smoothingCoefficient (attackSeconds, sampleRate);
    follower.release = smoothingCoefficient (releaseSeconds, sampleRate);
    reset();
}

void Ducker::reset() noexcept
{
    follower.envelope = 0.0f;
}

bool Ducker::isQuiet() const noexcept
{
    return follower.envelope <= quietLevel;
}

void Ducker::skipSilence (int64_t numSamples) noexcept
{
    // Silence in: each sample the follower keeps (1 - release) of its level.
    follower.envelope = static_cast<float> (follower.envelope
                                            * std::exp (static_cast<double> (numSamples) * std::log1p (-static_cast<double> (follower.release))));
}

void Ducker::followLevel (const float* dryLeft, const float* dryRight, float* levels, int numSamples) noexcept
{
    PeakFollower f = follower;
    for (int n = 0; n < numSamples; ++n)
        levels[n] = f.follow (louderMagnitude (dryLeft[n], dryRight[n]));
    follower = f;
}

void Ducker::levelsToGains (float* values, int numSamples, float duck) const noexcept
{
    // reduction = duck x maxDepthDb x (level in dB - quietDb) / (loudDb - quietDb), held to
    // 0..duck x maxDepthDb; the gain is its negative in dB.
    const Float4 perDb = Float4::broadcast (duck * maxDepthDb / (loudDb - quietDb));
    const Float4 quiet = Float4::broadcast (quietDb);
    const Float4 zero = Float4::broadcast (0.0f);
    const Float4 deepest = Float4::broadcast (duck * maxDepthDb);
    const Float4 toNepers = Float4::broadcast (-decibelsToNepers);
    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
    {
        const Float4 db = fastGainToDecibels (Float4::load (values + n), followerFloor);
        const Float4 reduction = Float4::min (Float4::max ((db - quiet) * perDb, zero), deepest);
        Float4::exp (reduction * toNepers).store (values + n);
    }
    if (n < numSamples)
    {
        // The last few samples in lanes of their own: the same arithmetic as a full group.
        float lanes[4] { 0.0f, 0.0f, 0.0f, 0.0f };
        std::copy (values + n, values + numSamples, lanes);
        const Float4 db = fastGainToDecibels (Float4::load (lanes), followerFloor);
        const Float4 reduction = Float4::min (Float4::max ((db - quiet) * perDb, zero), deepest);
        Float4::exp (reduction * toNepers).store (lanes);
        std::copy (lanes, lanes + (numSamples - n), values + n);
    }
}

void Ducker::process (const float* dryLeft, const float* dryRight, float* gains, int numSamples, float duck) noexcept
{
    followLevel (dryLeft, dryRight, gains, numSamples);
    gainsFromLevels (gains, numSamples, duck);
}

void Ducker::gainsFromLevels (float* gains, int numSamples, float duck) const noexcept
{
    if (duck <= offAtOrBelow)
    {
        std::fill (gains, gains + numSamples, 1.0f);
        return;
    }
    levelsToGains (gains, numSamples, duck);
}

} // namespace tarnwell
