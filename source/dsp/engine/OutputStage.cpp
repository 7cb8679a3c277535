/*
 * Mixes the dry signal in left and right with the wet in place, using smoothed dry, wet,
 * output-gain, width and SMART-blend values. setTargets sets where these head, and prepare sets
 * how fast they get there. process cuts a block into runs of at most maxRun samples. It takes the
 * cheaper mixSettledRun once every smoother sits exactly on its target; otherwise smoothRun fills
 * per-sample arrays that mixRun reads. Every path updates the wet peak. process then zeroes any
 * non-finite output and tracks the output peaks.
 */
#include "dsp/engine/OutputStage.h"

#include "dsp/core/ParameterTable.h"

#include "dsp/core/Constants.h"
#include "dsp/core/Float4.h"
#include "dsp/core/Primitives.h"
#include "dsp/core/SignalGuards.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void OutputStage::prepare (double sampleRate)
{
    // width and the three gains share one coefficient; the SMART blend has its own, slower or
    // faster as smartBlendSeconds sets.
    smoothing = smoothingCoefficient (smoothingSeconds, sampleRate);
    smartSmoothing = smoothingCoefficient (smartBlendSeconds, sampleRate);
    resetPeaks();
}

void OutputStage::setTargets (float mix, float widthSetting, float outputGainDb, bool smart) noexcept
{
    // The dry stays at full level up to 50 % mix; the wet reaches full level at 50 %.
    const auto& mixSpec = parameterSpec (ParameterIndex::mix);
    const float m = std::clamp (mix, mixSpec.minimum, mixSpec.maximum);
    // At mix 0.25 the dry is 1 and the wet 0.5; at 0.75 the dry is 0.5 and the wet 1; at 0.5 both
    // are 1.
    dryTarget = std::min (2.0f * (1.0f - m), 1.0f);
    wetTarget = std::min (2.0f * m, 1.0f);
    outputGainTarget = static_cast<float> (decibelsToGain (static_cast<double> (outputGainDb)));
    const auto& widthSpec = parameterSpec (ParameterIndex::width);
    widthTarget = std::clamp (widthSetting, widthSpec.minimum, widthSpec.maximum);
    smartBlendTarget = smart ? 1.0f : 0.0f;
}

// Leaves settled() true, so the next process takes the settled path from its first run.
void OutputStage::snapToTargets() noexcept
{
    dryGain = dryTarget;
    wetGain = wetTarget;
    outputGain = outputGainTarget;
    width = widthTarget;
    smartBlend = smartBlendTarget;
}

bool OutputStage::process (float* left, float* right, const Wet& wet, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maxRun)
    {
        const int count = std::min (numSamples - start, maxRun);
        const Wet part { wet.left + start, wet.right + start, wet.cleanLeft + start, wet.cleanRight + start,
                         wet.duckGains + start };
        // Tested per run, so a block whose smoothing arrives partway takes the cheap path for its
        // remaining runs. Exact equality works because smoothToward lands on the target.
        if (settled())
        {
            mixSettledRun (left + start, right + start, part, count);
        }
        else
        {
            smoothRun (count);
            mixRun (left + start, right + start, part, count);
        }
    }

    const bool finite = allFinite (left, numSamples) && allFinite (right, numSamples);
    if (! finite)
    {
        // Last line of defence: the host never gets a sample that is not finite.
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = std::isfinite (left[i]) ? left[i] : 0.0f;
            right[i] = std::isfinite (right[i]) ? right[i] : 0.0f;
        }
        // The wet peak is set to 0 if it is not finite, so it does not carry over into later
        // blocks.
        peaks.wet = std::isfinite (peaks.wet) ? peaks.wet : 0.0f;
    }

    peaks.left = largestMagnitude (left, numSamples, peaks.left);
    peaks.right = largestMagnitude (right, numSamples, peaks.right);
    // Reports whether the mix was finite before any repair.
    return finite;
}

// For a block with no wet: the smoothers jump to their targets. The caller's largest magnitudes
// stand as the peaks unless a gain other than 1 rescales the samples.
void OutputStage::processDryOnly (float* left, float* right, int numSamples, float largestLeft, float largestRight) noexcept
{
    snapToTargets();
    // mixSettledRun's sum with the wet's term exactly 0.
    if (dryGain != 1.0f || outputGain != 1.0f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = dryGain * left[i] * outputGain;
            right[i] = dryGain * right[i] * outputGain;
        }
        largestLeft = largestMagnitude (left, numSamples, 0.0f);
        largestRight = largestMagnitude (right, numSamples, 0.0f);
    }
    peaks.left = std::max (peaks.left, largestLeft);
    peaks.right = std::max (peaks.right, largestRight);
}

void OutputStage::smoothRun (int count) noexcept
{
    // Each smoother depends on its previous sample; the mix that uses them does not.
    for (size_t i = 0; i < static_cast<size_t> (count); ++i)
    {
        // Uses smartSmoothing, so the SMART crossfade has its own time, apart from the other
        // smoothers.
        smartBlend = smoothToward (smartBlend, smartBlendTarget, smartSmoothing);
        blendRun[i] = smartBlend;
        width = smoothToward (width, widthTarget, smoothing);
        widthRun[i] = width;
        dryGain = smoothToward (dryGain, dryTarget, smoothing);
        wetGain = smoothToward (wetGain, wetTarget, smoothing);
        outputGain = smoothToward (outputGain, outputGainTarget, smoothing);
        dryRun[i] = dryGain;
        wetRun[i] = wetGain;
        outputRun[i] = outputGain;
    }
}

// Any smoother that is still moving sends the run through smoothRun and mixRun.
bool OutputStage::settled() const noexcept
{
    return smartBlend == smartBlendTarget && width == widthTarget && dryGain == dryTarget && wetGain == wetTarget
        && outputGain == outputGainTarget;
}

void OutputStage::mixSettledRun (float* left, float* right, const Wet& wet, int count) noexcept
{
    // mixRun's arithmetic with every smoother at its target: SMART's blend is 0 or 1, so one
    // wet or the other is heard whole, and the loop is the same sum for every sample.
    const bool clean = smartBlend == 1.0f;
    const float* wetLeft = clean ? wet.cleanLeft : wet.left;
    const float* wetRight = clean ? wet.cleanRight : wet.right;
    float* wetOutLeft = blendRun.data();   // the smoothers' runs are free while settled
    float* wetOutRight = widthRun.data();
    const auto n = static_cast<size_t> (count);
    for (size_t i = 0; i < n; ++i)
    {
        const float l = wetLeft[i], r = wetRight[i];
        // Mid/side width: with l = 1, r = 0, width 1 gives back 1 and 0, while width 0 gives 0.5
        // on both sides.
        const float mid = (l + r) * 0.5f;
        const float side = (l - r) * 0.5f * width;
        const float g = wet.duckGains[i];
        wetOutLeft[i] = (mid + side) * g;
        wetOutRight[i] = (mid - side) * g;
    }
    for (size_t i = 0; i < n; ++i)
    {
        left[i] = (wetOutLeft[i] * wetGain + dryGain * left[i]) * outputGain;
        right[i] = (wetOutRight[i] * wetGain + dryGain * right[i]) * outputGain;
    }

    // The order of comparisons does not change a maximum.
    Float4 largest = Float4::broadcast (peaks.wet);
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        largest = Float4::max (largest, Float4::max (Float4::abs (Float4::load (wetOutLeft + i)), Float4::abs (Float4::load (wetOutRight + i))));
    float lanes[4];
    largest.store (lanes);
    float wetPeak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    for (; i < n; ++i)
        wetPeak = std::max (wetPeak, std::max (std::abs (wetOutLeft[i]), std::abs (wetOutRight[i])));
    // peaks.wet keeps the largest value over runs and blocks until resetPeaks clears it.
    peaks.wet = wetPeak;
}

void OutputStage::mixRun (float* left, float* right, const Wet& wet, int count) noexcept
{
    constexpr float quarterTurn = static_cast<float> (halfPi);
    float wetPeak = peaks.wet;
    for (size_t i = 0; i < static_cast<size_t> (count); ++i)
    {
        const float dryLeft = left[i];
        const float dryRight = right[i];
        const float wL = wet.left[i], wR = wet.right[i];

        const float blend = blendRun[i];
        float l = wL, r = wR;
        // Above 0.9995 the cleaned wet is used alone, and below 0.0005 the untouched wet is used
        // alone, which avoids a sin and cos per sample near the ends.
        if (blend > 0.9995f)
        {
            l = wet.cleanLeft[i];
            r = wet.cleanRight[i];
        }
        else if (blend > 0.0005f)
        {
            // Equal-power crossfade between cleaned and untouched wet.
            const float a = blend * quarterTurn;
            // s^2 + c^2 = 1 keeps the power constant: at blend 0.5 both weights are about 0.707.
            const float s = std::sin (a), c = std::cos (a);
            l = s * wet.cleanLeft[i] + c * wL;
            r = s * wet.cleanRight[i] + c * wR;
        }

        const float mid = (l + r) * 0.5f;
        const float side = (l - r) * 0.5f * widthRun[i];

        const float g = wet.duckGains[i];
        const float wetOutLeft = (mid + side) * g;
        const float wetOutRight = (mid - side) * g;
        // The wet peak is taken after width and ducking, but before the wet and output gains.
        wetPeak = std::max (wetPeak, std::max (std::abs (wetOutLeft), std::abs (wetOutRight)));

        // The same sum as mixSettledRun, but with each sample's own smoothed gains.
        left[i] = (wetOutLeft * wetRun[i] + dryRun[i] * dryLeft) * outputRun[i];
        right[i] = (wetOutRight * wetRun[i] + dryRun[i] * dryRight) * outputRun[i];
    }
    peaks.wet = wetPeak;
}

} // namespace tarnwell
