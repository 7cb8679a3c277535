#pragma once

#include "dsp/core/ParameterTable.h"

namespace tarnwell
{

/** How far the keys turn a knob, in its parameter's own units: tenths of a second of decay,
    milliseconds of pre-delay, whole percents, half decibels, and semitones of a frequency
    (a frequency is heard in ratios, so an equal step in Hz would crawl at the top of the
    range and leap at the bottom). */
struct KnobSteps
{
    enum class Scale { linear, ratio };

    Scale scale = Scale::linear;
    double small = 0.01;   // in the parameter's units, or in semitones on the ratio scale
    double large = 0.1;

    static KnobSteps forUnit (ParameterUnit unit) noexcept;

    /** The value one step from value (direction +1 or -1), held within minimum..maximum. A
        linear step lands on the step's grid, so 2.23 s goes to 2.3 s and 2.2 s, not 2.33 s. */
    double stepped (double value, int direction, bool largeStep, double minimum, double maximum) const noexcept;

    /** A small step near value as an amount in the parameter's units, for a screen reader's
        "increase" (a semitone is more hertz at the top of the range than at the bottom). */
    double smallChangeAt (double value) const noexcept;
};

} // namespace tarnwell
