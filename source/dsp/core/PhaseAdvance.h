#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnwell
{

/** Where `phase += increment; if (phase > wrapAt) phase -= wrapAt;`, run `steps` times in
    float, leaves the phase: bit for bit, in a few additions per power of two the phase passes
    instead of one per step. Between two powers of two every addition lands on the same grid,
    so it rounds to the same step each time, and such runs are taken in one multiplication.
    For oscillators that have to be moved on by a silence they did not run through. */
inline float advanceWrappedPhase (float phase, float increment, float wrapAt, int64_t steps) noexcept
{
    if (! (increment > 0.0f))
        return phase;

    while (steps > 0)
    {
        // One real step: it may cross a power of two or wrap.
        phase += increment;
        if (phase > wrapAt)
            phase -= wrapAt;
        --steps;
        if (steps == 0 || ! (phase > 0.0f))
            continue;

        // From here up to the next power of two (or the wrap) each step adds exactly this.
        const float step = (phase + increment) - phase;
        if (! (step > 0.0f))
            continue;
        int exponent = 0;
        std::frexp (phase, &exponent);
        const double top = std::min (std::ldexp (1.0, exponent), static_cast<double> (wrapAt));
        // One step short of the limit, so rounding in the division never carries a jump past it.
        const auto inRun = static_cast<int64_t> ((top - static_cast<double> (phase)) / static_cast<double> (step)) - 1;
        const int64_t jump = std::min (inRun, steps);
        if (jump > 0)
        {
            phase = static_cast<float> (static_cast<double> (phase) + static_cast<double> (jump) * static_cast<double> (step));
            steps -= jump;
        }
    }
    return phase;
}

} // namespace tarnwell
