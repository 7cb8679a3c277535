#include "dsp/TailEq.h"

#include "dsp/Primitives.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
// Coefficients are redesigned at most once per this many samples while a cutoff moves.
constexpr int32_t glideInterval = 16;
// A glide step smaller than this fraction of the cutoff is not worth a redesign.
constexpr float restThreshold = 0.0001f;
} // namespace

void TailEq::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    highCutLimit = static_cast<float> (std::min (0.45 * sampleRate, 20000.0));
    // A 30 ms time constant, applied once per glide interval.
    glideCoefficient = static_cast<float> (1.0 - std::exp (-glideInterval / (0.03 * sampleRate)));
    onOffCoefficient = smoothingCoefficient (0.02, sampleRate);
    clear();
    glideCounter = 0;
    needsInit = true;
}

void TailEq::clear() noexcept
{
    highPassLeft.clear();
    highPassRight.clear();
    lowPassLeft.clear();
    lowPassRight.clear();
}

void TailEq::setTargets (float lowCut, float highCut) noexcept
{
    lowCutTarget = std::clamp (lowCut, 20.0f, 1000.0f);
    highCutTarget = std::clamp (highCut, 1000.0f, highCutLimit);
    // "Off" is decided on the knob values, before clamping.
    lowCutOnTarget = lowCut > 20.5f ? 1.0f : 0.0f;
    highCutOnTarget = highCut < 19900.0f ? 1.0f : 0.0f;

    if (needsInit)
    {
        lowCutCurrent = lowCutTarget;
        highCutCurrent = highCutTarget;
        lowCutOnCurrent = lowCutOnTarget;
        highCutOnCurrent = highCutOnTarget;
        updateCoefficients();
        needsInit = false;
    }
}

void TailEq::updateCoefficients() noexcept
{
    highPassLeft.design (Biquad::Kind::highPass, sampleRate, lowCutCurrent, butterworthQ);
    highPassRight.design (Biquad::Kind::highPass, sampleRate, lowCutCurrent, butterworthQ);
    lowPassLeft.design (Biquad::Kind::lowPass, sampleRate, highCutCurrent, butterworthQ);
    lowPassRight.design (Biquad::Kind::lowPass, sampleRate, highCutCurrent, butterworthQ);
}

void TailEq::processSample (float& left, float& right) noexcept
{
    if (++glideCounter >= glideInterval)
    {
        glideCounter = 0;
        // Geometric steps: equal musical distance per step, whatever the range.
        const float newLow = lowCutCurrent * std::pow (lowCutTarget / lowCutCurrent, glideCoefficient);
        const float newHigh = highCutCurrent * std::pow (highCutTarget / highCutCurrent, glideCoefficient);
        if (std::abs (newLow - lowCutCurrent) > restThreshold * lowCutCurrent
            || std::abs (newHigh - highCutCurrent) > restThreshold * highCutCurrent)
        {
            lowCutCurrent = newLow;
            highCutCurrent = newHigh;
            updateCoefficients();
        }
    }

    lowCutOnCurrent += (lowCutOnTarget - lowCutOnCurrent) * onOffCoefficient;
    highCutOnCurrent += (highCutOnTarget - highCutOnCurrent) * onOffCoefficient;

    // Every section runs even while faded out, so switching back on has no stale state.
    const float hL = highPassLeft.process (left);
    const float hR = highPassRight.process (right);
    const float l = left + (hL - left) * lowCutOnCurrent;
    const float r = right + (hR - right) * lowCutOnCurrent;

    const float pL = lowPassLeft.process (l);
    const float pR = lowPassRight.process (r);
    left = l + (pL - l) * highCutOnCurrent;
    right = r + (pR - r) * highCutOnCurrent;
}

} // namespace tarnwell
