#include "dsp/core/DelayLine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tarnwell
{

void DelayLine::prepare (double sampleRate, float capacitySeconds)
{
    assert (sampleRate > 0.0 && capacitySeconds >= 0.0f);
    // A guard of at least 8 samples beyond the longest delay; maxDelay keeps 4 of them
    // for the cubic read's look-ahead and look-behind.
    const double needed = std::ceil (static_cast<double> (capacitySeconds) * sampleRate) + 8.0;
    size_t size = 16;
    while (static_cast<double> (size) < needed)
        size <<= 1;

    buffer.assign (size + guard, 0.0f);
    mask = size - 1;
    writeIndex = 0;
    maxDelay = static_cast<float> (size - 4);
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

} // namespace tarnwell
