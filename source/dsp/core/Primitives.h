#pragma once

#include "dsp/core/Constants.h"
#include "dsp/core/DelayLine.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnwell
{

/** Coefficient of a one-pole smoother with time constant T: 1 - e^(-1 / (T * rate)). */
inline float smoothingCoefficient (double timeConstantSeconds, double sampleRate)
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (timeConstantSeconds * sampleRate)));
}

/** One-pole low-pass coefficient for a cutoff; 1 (no filtering) at the top of the band. */
inline float onePoleCoefficient (double sampleRate, double cutoffHz)
{
    if (cutoffHz >= 0.49 * sampleRate || cutoffHz >= offAboveHz)
        return 1.0f;
    return static_cast<float> (1.0 - std::exp (-twoPi * cutoffHz / sampleRate));
}

/** Reverb loop gain for one pass of loopSeconds to fall 60 dB in rt60Seconds. */
inline double loopGainForDecay (double loopSeconds, double rt60Seconds)
{
    return std::pow (10.0, -3.0 * loopSeconds / std::max (rt60Seconds, 0.01));
}

struct OnePoleLowPass
{
    float coefficient = 1.0f;
    float state = 0.0f;

    float process (float x) noexcept
    {
        state += (x - state) * coefficient;
        return state;
    }
};

/** The larger magnitude of a stereo pair: what a follower of both channels is fed. */
inline float louderMagnitude (float left, float right) noexcept { return std::max (std::abs (left), std::abs (right)); }

/** Peak follower: rises toward a louder input at the attack rate, falls at the release rate. */
struct PeakFollower
{
    float attack = 1.0f, release = 1.0f;
    float envelope = 0.0f;

    float follow (float x) noexcept
    {
        envelope += (x - envelope) * (x > envelope ? attack : release);
        return envelope;
    }
};

/** How near its target (relative, at least 1) a smoothed value counts as arrived and takes
    it. A one-pole step never gets there: a few hundred ulps short it stops moving altogether.
    1e-4 is far below any step in a gain or a delay that could be heard. */
constexpr float smoothingArrivalTolerance = 1.0e-4f;

/** One step of a one-pole smoother; close enough, it lands on the target exactly, so that
    settled values can be told apart and their per-sample work skipped. */
inline float smoothToward (float current, float target, float coefficient) noexcept
{
    const float next = current + (target - current) * coefficient;
    return std::abs (target - next) <= smoothingArrivalTolerance * std::max (std::abs (target), 1.0f) ? target : next;
}

struct SmoothedValue
{
    float current = 0.0f;
    float target = 0.0f;
    float coefficient = 1.0f;

    void setTarget (float newTarget, bool snap) noexcept
    {
        target = newTarget;
        if (snap)
            current = newTarget;
    }

    float next() noexcept
    {
        current = smoothToward (current, target, coefficient);
        return current;
    }

    /** next() for count samples; once arrived, a plain fill. */
    void nextRun (float* values, int count) noexcept
    {
        if (current == target)
        {
            std::fill (values, values + count, current);
            return;
        }
        for (int n = 0; n < count; ++n)
            values[n] = next();
    }

    /** next() for count samples that nobody reads: stops once arrived. */
    void skip (int64_t count) noexcept
    {
        for (; count > 0 && current != target; --count)
            current = smoothToward (current, target, coefficient);
    }
};

/** Moves current toward target by at most maxStep; lands exactly, never overshoots. */
inline float glideToward (float current, float target, float maxStep) noexcept
{
    return current + std::clamp (target - current, -maxStep, maxStep);
}

/** glideToward for count samples that nobody reads: stops once landed. */
inline float glideSkipping (float current, float target, float maxStep, int64_t count) noexcept
{
    for (; count > 0 && current != target; --count)
        current = glideToward (current, target, maxStep);
    return current;
}

/** Schroeder allpass on a delay line of integer length: y = g v + d, v = x - g d. */
inline float schroederAllpass (DelayLine& line, int lengthSamples, float gain, float x) noexcept
{
    const float delayed = line.readInteger (lengthSamples);
    const float v = x - gain * delayed;
    line.push (v);
    return gain * v + delayed;
}

inline float gainAt (float gain, int) noexcept { return gain; }
inline float gainAt (const float* gains, int n) noexcept { return gains[n]; }

/** schroederAllpass over a run of samples in place, with a gain per sample or one for all.
    Same results as sample by sample; needs count <= lengthSamples (see DelayLine runs). */
template <typename Gain>
inline void schroederAllpassRun (DelayLine& line, int lengthSamples, const Gain& gain, float* signal, int count) noexcept
{
    float delayed[DelayLine::maxRun], v[DelayLine::maxRun];
    line.readIntegerRun (lengthSamples, count, delayed);
    for (int n = 0; n < count; ++n)
        v[n] = signal[n] - gainAt (gain, n) * delayed[n];
    line.pushRun (v, count);
    for (int n = 0; n < count; ++n)
        signal[n] = gainAt (gain, n) * v[n] + delayed[n];
}

/** sin(phase) for an LFO phase in [0, 2 pi], within 4e-6: a short polynomial instead of a
    library call per line and sample, branch-free so loops over several LFOs vectorise. */
inline float lfoSine (float phase) noexcept
{
    constexpr float halfTurn = static_cast<float> (pi), quarterTurn = static_cast<float> (halfPi);
    const float x = halfTurn - phase;                                            // sin(phase) = sin(pi - phase)
    const float folded = quarterTurn - std::abs (quarterTurn - std::abs (x));    // |x| folded into [0, pi/2]
    const float f2 = folded * folded;
    const float s = folded * (1.0f + f2 * (-1.6666667e-1f + f2 * (8.3333333e-3f + f2 * (-1.9841270e-4f + f2 * 2.7557319e-6f))));
    return std::copysign (s, x);
}

/** lfoSine of four phases at once, rounded exactly as the single one. */
inline Float4 lfoSine (Float4 phase) noexcept
{
    const Float4 quarterTurn = Float4::broadcast (static_cast<float> (halfPi));
    const Float4 x = Float4::broadcast (static_cast<float> (pi)) - phase;
    const Float4 folded = quarterTurn - Float4::abs (quarterTurn - Float4::abs (x));
    const Float4 f2 = folded * folded;
    const Float4 s = folded * (f2 * (f2 * (f2 * (f2 * Float4::broadcast (2.7557319e-6f) + -1.9841270e-4f) + 8.3333333e-3f) + -1.6666667e-1f) + 1.0f);
    return Float4::copySign (s, x);
}

/** cos(phase) for an LFO phase in [0, 2 pi], with the accuracy of lfoSine. */
inline float lfoCosine (float phase) noexcept
{
    constexpr float fullTurn = static_cast<float> (twoPi);
    const float shifted = phase + static_cast<float> (halfPi);
    return lfoSine (shifted > fullTurn ? shifted - fullTurn : shifted);
}

/** Nearest integer with halves away from zero. */
inline int roundHalfAway (double x) noexcept
{
    return static_cast<int> (x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5));
}

} // namespace tarnwell
