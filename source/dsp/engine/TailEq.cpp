#include "dsp/engine/TailEq.h"

#include "dsp/core/ParameterTable.h"

#include "dsp/core/Constants.h"
#include "dsp/core/Primitives.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
// Time constant of a cutoff's glide toward its knob.
constexpr double glideSeconds = 0.03;
// Time constant of a filter's fade when it is switched on or off.
constexpr double switchFadeSeconds = 0.02;
// Coefficients are redesigned at most once per this many samples while a cutoff moves.
constexpr int32_t glideInterval = 16;
// A glide step smaller than this fraction of the cutoff is not worth a redesign.
constexpr float restThreshold = 0.0001f;
} // namespace

void TailEq::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    highCutLimit = static_cast<float> (std::min (0.45 * sampleRate, static_cast<double> (parameterSpec (ParameterIndex::highCut).maximum)));
    // The glide's time constant, applied once per glide interval.
    glideCoefficient = static_cast<float> (1.0 - std::exp (-glideInterval / (glideSeconds * sampleRate)));
    onOffCoefficient = smoothingCoefficient (switchFadeSeconds, sampleRate);
    clear();
    glideCounter = 0;
    needsInit = true;
    glideArrived = false;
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
    const float previousLow = lowCutTarget, previousHigh = highCutTarget;
    const auto& lowCutSpec = parameterSpec (ParameterIndex::lowCut);
    lowCutTarget = std::clamp (lowCut, lowCutSpec.minimum, lowCutSpec.maximum);
    highCutTarget = std::clamp (highCut, parameterSpec (ParameterIndex::highCut).minimum, highCutLimit);
    // "Off" is decided on the knob values, before clamping.
    lowCutOnTarget = lowCut > offBelowHz ? 1.0f : 0.0f;
    highCutOnTarget = highCut < offAboveHz ? 1.0f : 0.0f;
    if (lowCutTarget != previousLow || highCutTarget != previousHigh)
        glideArrived = false;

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

namespace
{
/** What filterRun does beside the filtering: nothing. */
struct NothingAlongside
{
    void operator() (int) const noexcept {}
};

/** A peak follower over another pair of signals, one step per sample filtered. */
struct FollowerAlongside
{
    PeakFollower follower;
    const float* left;
    const float* right;
    float* levels;

    void operator() (int n) noexcept { levels[n] = follower.follow (louderMagnitude (left[n], right[n])); }
};
} // namespace

void TailEq::processBlock (float* left, float* right, int numSamples) noexcept
{
    processBlockWith (left, right, numSamples, NothingAlongside {});
}

void TailEq::processBlockFollowing (float* left, float* right, int numSamples, PeakFollower& follower,
                                    const float* followLeft, const float* followRight, float* levels) noexcept
{
    FollowerAlongside alongside { follower, followLeft, followRight, levels };
    processBlockWith (left, right, numSamples, alongside);
    follower = alongside.follower;
}

template <typename Alongside>
void TailEq::processBlockWith (float* left, float* right, int numSamples, Alongside&& alongside) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        if (glideArrived)
        {
            // The steps that fall due from here on change nothing: only their count moves on.
            const int count = numSamples - done;
            filterRun (left, right, done, count, alongside);
            glideCounter = (glideCounter + count) % glideInterval;
            return;
        }
        if (++glideCounter >= glideInterval)
        {
            glideCounter = 0;
            glideStep();
        }
        // Filter up to the sample before the next glide step is due.
        const int count = std::min (numSamples - done, glideInterval - glideCounter);
        filterRun (left, right, done, count, alongside);
        glideCounter += count - 1;
        done += count;
    }
}

void TailEq::skipSilence (int64_t numSamples) noexcept
{
    for (int64_t n = 0; n < numSamples && (lowCutOnCurrent != lowCutOnTarget || highCutOnCurrent != highCutOnTarget); ++n)
    {
        lowCutOnCurrent = smoothToward (lowCutOnCurrent, lowCutOnTarget, onOffCoefficient);
        highCutOnCurrent = smoothToward (highCutOnCurrent, highCutOnTarget, onOffCoefficient);
    }

    // A glide step falls due on every glideInterval-th sample; once a step leaves the cutoffs
    // where they are, so do all the later ones.
    const int64_t counted = glideCounter + numSamples;
    const int64_t steps = counted / glideInterval;
    glideCounter = static_cast<int32_t> (counted % glideInterval);
    for (int64_t step = 0; step < steps; ++step)
        if (! glideStep())
            break;
}

bool TailEq::glideStep() noexcept
{
    if (glideArrived)
        return false;
    // Geometric steps: equal musical distance per step, whatever the range.
    const float newLow = lowCutCurrent * std::pow (lowCutTarget / lowCutCurrent, glideCoefficient);
    const float newHigh = highCutCurrent * std::pow (highCutTarget / highCutCurrent, glideCoefficient);
    if (std::abs (newLow - lowCutCurrent) > restThreshold * lowCutCurrent
        || std::abs (newHigh - highCutCurrent) > restThreshold * highCutCurrent)
    {
        lowCutCurrent = newLow;
        highCutCurrent = newHigh;
        updateCoefficients();
        return true;
    }
    glideArrived = true;
    return false;
}

template <typename Alongside>
void TailEq::filterRun (float* left, float* right, int start, int count, Alongside& alongside) noexcept
{
    // Local copies keep the sections' state (and what runs alongside) in registers through the run.
    Biquad hpL = highPassLeft, hpR = highPassRight, lpL = lowPassLeft, lpR = lowPassRight;
    auto side = alongside;
    float lowOn = lowCutOnCurrent, highOn = highCutOnCurrent;
    if (lowOn == lowCutOnTarget && highOn == highCutOnTarget)
    {
        // Both switches settled: each filter is simply in or out, no fade to work out.
        const bool lowCutIn = lowOn == 1.0f, highCutIn = highOn == 1.0f;
        for (int n = start; n < start + count; ++n)
        {
            side (n);
            const float x = left[n], y = right[n];
            const float hL = hpL.process (x);
            const float hR = hpR.process (y);
            const float l = lowCutIn ? hL : x;
            const float r = lowCutIn ? hR : y;
            const float pL = lpL.process (l);
            const float pR = lpR.process (r);
            left[n] = highCutIn ? pL : l;
            right[n] = highCutIn ? pR : r;
        }
    }
    else
    {
        for (int n = start; n < start + count; ++n)
        {
            side (n);
            lowOn = smoothToward (lowOn, lowCutOnTarget, onOffCoefficient);
            highOn = smoothToward (highOn, highCutOnTarget, onOffCoefficient);

            // Every section runs even while faded out, so switching back on has no stale state.
            const float x = left[n], y = right[n];
            const float hL = hpL.process (x);
            const float hR = hpR.process (y);
            const float l = x + (hL - x) * lowOn;
            const float r = y + (hR - y) * lowOn;

            const float pL = lpL.process (l);
            const float pR = lpR.process (r);
            left[n] = l + (pL - l) * highOn;
            right[n] = r + (pR - r) * highOn;
        }
    }
    highPassLeft = hpL;
    highPassRight = hpR;
    lowPassLeft = lpL;
    lowPassRight = lpR;
    lowCutOnCurrent = lowOn;
    highCutOnCurrent = highOn;
    alongside = side;
}

} // namespace tarnwell
