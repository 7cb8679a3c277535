// How far the keys turn each kind of knob, in the parameter's own units.

#include "gui/access/KnobSteps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarnwell;

// Each case gives a unit, a start value, its range, a direction of +1 or -1, whether the step is
// large, and the value stepped() must return.
TEST (KnobSteps, EachUnitStepsInItsOwnUnitsAndStaysInRange)
{
    struct Case
    {
        const char* what;
        ParameterUnit unit;
        double value, minimum, maximum;
        int direction;
        bool large;
        double expected;
    };
    // Frequency units step by ratios: a small step is a semitone (2^(1/12), about 1.0595) and a
    // large one an octave, so 7000 Hz up goes to about 7416.2 Hz and 11000 Hz down goes to 5500
    // Hz.
    const double semitone = std::pow (2.0, 1.0 / 12.0);
    // A start value off the grid lands on the next grid point in the step's direction: 2.23 s up
    // gives 2.3, down gives 2.2. Results are clamped to the range: 19.95 s plus a second gives
    // 20.0, 0.4 ms minus one gives 0.0, and 20.5 Hz down a semitone gives 20.0.
    const Case cases[] {
        { "decay up a tenth", ParameterUnit::seconds, 2.2, 0.2, 20.0, 1, false, 2.3 },
        { "decay down a tenth", ParameterUnit::seconds, 2.2, 0.2, 20.0, -1, false, 2.1 },
        { "decay off the grid lands on it", ParameterUnit::seconds, 2.23, 0.2, 20.0, 1, false, 2.3 },
        { "decay off the grid, down", ParameterUnit::seconds, 2.23, 0.2, 20.0, -1, false, 2.2 },
        { "decay a whole second", ParameterUnit::seconds, 2.2, 0.2, 20.0, 1, true, 3.0 },
        { "decay held at its top", ParameterUnit::seconds, 19.95, 0.2, 20.0, 1, true, 20.0 },
        { "pre-delay a millisecond", ParameterUnit::milliseconds, 30.0, 0.0, 250.0, 1, false, 31.0 },
        { "pre-delay ten down", ParameterUnit::milliseconds, 30.0, 0.0, 250.0, -1, true, 20.0 },
        { "pre-delay held at zero", ParameterUnit::milliseconds, 0.4, 0.0, 250.0, -1, false, 0.0 },
        { "mix a percent", ParameterUnit::percent, 0.3, 0.0, 1.0, 1, false, 0.31 },
        { "mix ten percent down", ParameterUnit::percent, 0.3, 0.0, 1.0, -1, true, 0.2 },
        { "output half a decibel", ParameterUnit::decibels, 0.0, -24.0, 12.0, 1, false, 0.5 },
        { "output three down from below zero", ParameterUnit::decibels, -1.0, -24.0, 12.0, -1, true, -3.0 },
        { "damping a semitone up", ParameterUnit::frequencyOffAbove, 7000.0, 1000.0, 20000.0, 1, false, 7000.0 * semitone },
        { "high cut an octave down", ParameterUnit::frequencyOffAbove, 11000.0, 1000.0, 20000.0, -1, true, 5500.0 },
        { "low cut a semitone down to its end", ParameterUnit::frequencyOffBelow, 20.5, 20.0, 1000.0, -1, false, 20.0 },
    };
    for (const auto& c : cases)
    {
        const auto steps = KnobSteps::forUnit (c.unit);
        // The tolerance of 1e-9 leaves room only for floating-point rounding, so a grid point must
        // be hit exactly rather than approximately.
        EXPECT_NEAR (steps.stepped (c.value, c.direction, c.large, c.minimum, c.maximum), c.expected, 1.0e-9) << c.what;
    }
}
