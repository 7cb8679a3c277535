/*
 * Delays both channels by an amount that can change from chunk to chunk; prepare must run first,
 * since it sizes the lines and derives the crossfade step and jump threshold from the sample rate.
 * When the tap holds still, whole runs are pushed and read at once; otherwise each sample is
 * pushed, the tap slides or starts a crossfade, and read blends the old and new taps.
 */
#include "dsp/engine/PreDelay.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void PreDelay::prepare (double sampleRate)
{
    lineLeft.prepare (sampleRate, capacitySeconds);
    lineRight.prepare (sampleRate, capacitySeconds);
    // At 48 kHz the step is 1/1200, so a crossfade lasts 1200 samples, and the threshold is 96
    // samples of delay.
    crossfadeStep = static_cast<float> (1.0 / (crossfadeSeconds * sampleRate));
    jumpThresholdSamples = static_cast<float> (jumpSeconds * sampleRate);
    reset();
}

void PreDelay::reset() noexcept
{
    lineLeft.clear();
    lineRight.clear();
    currentSamples = crossfadeTargetSamples = 0.0f;
    crossfading = false;
    crossfadePosition = 0.0f;
}

float PreDelay::read (const DelayLine& line) const noexcept
{
    // The line is read after this sample's push, so +1 makes a delay of d samples.
    if (! crossfading)
        return line.readLinear (currentSamples + 1.0f);

    const float oldTap = line.readLinear (currentSamples + 1.0f);
    const float newTap = line.readLinear (crossfadeTargetSamples + 1.0f);
    return oldTap + (newTap - oldTap) * crossfadePosition;
}

void PreDelay::process (const float* left, const float* right, float* outLeft, float* outRight, int numSamples,
                        float delaySamples) noexcept
{
    // Only an exact match with no crossfade running takes the fast path; any pending slide goes
    // per sample.
    if (! crossfading && currentSamples == delaySamples)
    {
        // The usual case: the tap sits still for the whole chunk, so its position is worked
        // out once.
        const auto tapLeft = lineLeft.makeLinearTap (currentSamples + 1.0f);
        const auto tapRight = lineRight.makeLinearTap (currentSamples + 1.0f);
        // Both lines have one length; a run's reads may reach back over the whole run.
        const int longestRun = static_cast<int> (std::min<size_t> (DelayLine::maxRun, lineLeft.length() - 1 - tapLeft.whole));
        for (int start = 0; start < numSamples; start += longestRun)
        {
            const int count = std::min (longestRun, numSamples - start);
            lineLeft.pushRun (left + start, count);
            lineRight.pushRun (right + start, count);
            lineLeft.readLinearRunAfterPush (tapLeft, count, outLeft + start);
            lineRight.readLinearRunAfterPush (tapRight, count, outRight + start);
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft.push (left[i]);
        lineRight.push (right[i]);

        if (! crossfading)
        {
            const float d = delaySamples - currentSamples;
            // At 48 kHz, a move from 0 to 480 samples crossfades, while a move of 10 slides at
            // 0.05 per sample and takes 200 samples.
            if (std::abs (d) > jumpThresholdSamples)
            {
                // The target is fixed when the crossfade starts; later changes to delaySamples
                // wait until it ends.
                crossfadeTargetSamples = delaySamples;
                crossfading = true;
                crossfadePosition = 0.0f;
            }
            else
            {
                currentSamples += std::clamp (d, -maxGlidePerSample, maxGlidePerSample);
            }
        }

        outLeft[i] = read (lineLeft);
        outRight[i] = read (lineRight);

        if (crossfading)
        {
            crossfadePosition += crossfadeStep;
            // On arrival the target becomes the tap, so the next chunk can take the fast path.
            if (crossfadePosition >= 1.0f)
            {
                currentSamples = crossfadeTargetSamples;
                crossfading = false;
            }
        }
    }
}

} // namespace tarnwell
