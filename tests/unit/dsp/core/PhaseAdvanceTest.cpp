#include "dsp/core/PhaseAdvance.h"

#include "dsp/core/Constants.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
float stepByStep (float phase, float increment, float wrapAt, int64_t steps)
{
    for (int64_t n = 0; n < steps; ++n)
    {
        phase += increment;
        if (phase > wrapAt)
            phase -= wrapAt;
    }
    return phase;
}
} // namespace

// The oscillators' phases after a rest must be the ones running through it would have left:
// any difference grows into an audible shift of the modulated reads.
TEST (PhaseAdvance, LandsWhereEveryStepWouldHaveLeftThePhase)
{
    const auto wrap = static_cast<float> (tarnwell::twoPi);
    // The plate's LFO at 48 kHz and 44.1 kHz, the room's slowest and fastest at 48 kHz, and a
    // step whose low bit ties at small phases.
    const float increments[] { static_cast<float> (5.654866776461628 / 48000.0), static_cast<float> (5.654866776461628 / 44100.0),
                               0.31f * static_cast<float> (tarnwell::twoPi / 48000.0), 0.83f * static_cast<float> (tarnwell::twoPi / 48000.0),
                               0x1.000002p-12f };
    const float starts[] { 0.0f, 0.37f, 2.59f, 6.28f };
    const int64_t lengths[] { 1, 2, 255, 256, 4801, 480000 + 7 };
    for (const float increment : increments)
        for (const float start : starts)
            for (const int64_t steps : lengths)
                EXPECT_EQ (tarnwell::advanceWrappedPhase (start, increment, wrap, steps), stepByStep (start, increment, wrap, steps))
                    << "increment " << increment << ", from " << start << ", " << steps << " steps";
}
