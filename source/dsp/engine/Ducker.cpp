#include "dsp/engine/Ducker.h"

#include "dsp/core/Constants.h"
#include "dsp/core/Primitives.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void Ducker::prepare (double sampleRate)
{
    attack = smoothingCoefficient (attackSeconds, sampleRate);
    release = smoothingCoefficient (releaseSeconds, sampleRate);
    reset();
}

void Ducker::reset() noexcept
{
    envelope = 0.0f;
    lastReductionDb = 0.0f;
    lastGain = 1.0f;
}

float Ducker::reductionDb (float level, float duck) noexcept
{
    const float amount = std::clamp ((gainToDecibels (level) - quietDb) / (loudDb - quietDb), 0.0f, 1.0f);
    return duck * maxDepthDb * amount;
}

void Ducker::followLevel (const float* dryLeft, const float* dryRight, float* levels, int numSamples) noexcept
{
    float e = envelope;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = std::max (std::abs (dryLeft[n]), std::abs (dryRight[n]));
        e += (x - e) * (x > e ? attack : release);
        levels[n] = e;
    }
    envelope = e;
}

void Ducker::segmentGains (float* levelsToGains, int count, float duck) noexcept
{
    const float endDb = reductionDb (levelsToGains[count - 1], duck);
    if (std::abs (endDb - lastReductionDb) > rampToleranceDb)
    {
        for (int n = 0; n < count; ++n)
            levelsToGains[n] = decibelsToGain (-reductionDb (levelsToGains[n], duck));
    }
    else
    {
        // A geometric ramp is a straight line in dB; the segment ends on the law exactly.
        const float endGain = endDb == lastReductionDb ? lastGain : decibelsToGain (-endDb);
        const float step = endDb == lastReductionDb ? 1.0f : decibelsToGain ((lastReductionDb - endDb) / static_cast<float> (count));
        float g = lastGain;
        for (int n = 0; n < count - 1; ++n)
        {
            g *= step;
            levelsToGains[n] = g;
        }
        levelsToGains[count - 1] = endGain;
    }
    lastReductionDb = endDb;
    lastGain = levelsToGains[count - 1];
}

void Ducker::process (const float* dryLeft, const float* dryRight, float* gains, int numSamples, float duck) noexcept
{
    followLevel (dryLeft, dryRight, gains, numSamples);

    if (duck <= offAtOrBelow)
    {
        std::fill (gains, gains + numSamples, 1.0f);
        lastReductionDb = 0.0f;
        lastGain = 1.0f;
        return;
    }

    for (int start = 0; start < numSamples; start += segmentSamples)
        segmentGains (gains + start, std::min (segmentSamples, numSamples - start), duck);
}

} // namespace tarnwell
