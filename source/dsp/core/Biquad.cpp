/*
 * Designs cookbook low-pass and high-pass coefficients in double, divides them by a0 and stores
 * them as floats. s1 and s2 are left as they are.
 */
#include "dsp/core/Biquad.h"

#include "dsp/core/Constants.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void Biquad::design (Kind kind, double sampleRate, double frequencyHz, double q)
{
    // For example, 30000 Hz at 44100 Hz is pinned to 19845 Hz, keeping w below pi.
    const double f = std::clamp (frequencyHz, 10.0, 0.45 * sampleRate);
    const double w = twoPi * f / sampleRate;
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    double nb0, nb1;
    if (kind == Kind::lowPass)
    {
        nb0 = (1.0 - cosW) / 2.0;
        nb1 = 1.0 - cosW;
    }
    else
    {
        nb0 = (1.0 + cosW) / 2.0;
        nb1 = -(1.0 + cosW);
    }

    b0 = static_cast<float> (nb0 / a0);
    b1 = static_cast<float> (nb1 / a0);
    b2 = static_cast<float> (nb0 / a0);
    // a1 and a2 are stored with the sign that process() subtracts.
    a1 = static_cast<float> (-2.0 * cosW / a0);
    a2 = static_cast<float> ((1.0 - alpha) / a0);
}

} // namespace tarnwell
