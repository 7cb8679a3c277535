#include "dsp/engine/TailEq.h"

#include "dsp/core/ParameterTable.h"

#include "dsp/core/Constants.h"
#include "dsp/core/Float4.h"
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
/** The four sections over a run with both switches settled: each step runs the high-passes on
    sample n and the low-passes on sample n - 1 side by side in four lanes (the same arithmetic
    as Biquad::process in each), so that one step waits on one section's recurrence, not on
    four. The high-passes take the run's first sample alone, the low-passes its last. */
template <typename Alongside>
void filterSettledRun (float* left, float* right, int start, int count, bool lowCutIn, bool highCutIn, Biquad& hpL,
                       Biquad& hpR, Biquad& lpL, Biquad& lpR, Alongside& side) noexcept
{
    if (count <= 0)
        return;
    const int end = start + count;
    side (start);
    float lowPassInLeft = left[start], lowPassInRight = right[start];
    {
        const float hL = hpL.process (lowPassInLeft), hR = hpR.process (lowPassInRight);
        lowPassInLeft = lowCutIn ? hL : lowPassInLeft;
        lowPassInRight = lowCutIn ? hR : lowPassInRight;
    }

    const Float4 b0 = Float4::of (hpL.b0, hpR.b0, lpL.b0, lpR.b0), b1 = Float4::of (hpL.b1, hpR.b1, lpL.b1, lpR.b1);
    const Float4 b2 = Float4::of (hpL.b2, hpR.b2, lpL.b2, lpR.b2), a1 = Float4::of (hpL.a1, hpR.a1, lpL.a1, lpR.a1);
    const Float4 a2 = Float4::of (hpL.a2, hpR.a2, lpL.a2, lpR.a2);
    Float4 s1 = Float4::of (hpL.s1, hpR.s1, lpL.s1, lpR.s1), s2 = Float4::of (hpL.s2, hpR.s2, lpL.s2, lpR.s2);
    for (int n = start + 1; n < end; ++n)
    {
        side (n);
        const float x = left[n], y = right[n];
        const Float4 in = Float4::of (x, y, lowPassInLeft, lowPassInRight);
        const Float4 out = b0 * in + s1;
        s1 = b1 * in - a1 * out + s2;
        s2 = b2 * in - a2 * out;
        float lanes[4];
        out.store (lanes);
        left[n - 1] = highCutIn ? lanes[2] : lowPassInLeft;
        right[n - 1] = highCutIn ? lanes[3] : lowPassInRight;
        lowPassInLeft = lowCutIn ? lanes[0] : x;
        lowPassInRight = lowCutIn ? lanes[1] : y;
    }
    float lanes1[4], lanes2[4];
    s1.store (lanes1);
    s2.store (lanes2);
    hpL.s1 = lanes1[0], hpR.s1 = lanes1[1], lpL.s1 = lanes1[2], lpR.s1 = lanes1[3];
    hpL.s2 = lanes2[0], hpR.s2 = lanes2[1], lpL.s2 = lanes2[2], lpR.s2 = lanes2[3];

    const float pL = lpL.process (lowPassInLeft), pR = lpR.process (lowPassInRight);
    left[end - 1] = highCutIn ? pL : lowPassInLeft;
    right[end - 1] = highCutIn ? pR : lowPassInRight;
}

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
        filterSettledRun (left, right, start, count, lowOn == 1.0f, highOn == 1.0f, hpL, hpR, lpL, lpR, side);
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
