#include "plugin/SoftBypass.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tarnwell
{

void SoftBypass::prepare (double sampleRate) noexcept
{
    const double fadeSamples = std::max (1.0, std::round (fadeSeconds * sampleRate));
    step = static_cast<float> (1.0 / fadeSamples);
}

void SoftBypass::keepDry (const float* left, const float* right, int numSamples) noexcept
{
    assert (numSamples >= 0 && numSamples <= maxChunk);
    std::copy (left, left + numSamples, dryLeft.begin());
    std::copy (right, right + numSamples, dryRight.begin());
}

void SoftBypass::blend (float* left, float* right, int numSamples, bool bypassed) noexcept
{
    assert (numSamples >= 0 && numSamples <= maxChunk);
    const float target = bypassed ? 0.0f : 1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        if (processedGain == target)
        {
            // Settled: the dry alone when bypassed, the processed samples untouched otherwise.
            if (bypassed)
            {
                std::copy (dryLeft.begin() + i, dryLeft.begin() + numSamples, left + i);
                std::copy (dryRight.begin() + i, dryRight.begin() + numSamples, right + i);
            }
            return;
        }

        processedGain = bypassed ? std::max (processedGain - step, 0.0f) : std::min (processedGain + step, 1.0f);
        // Linear, not equal power: the processed signal carries the dry at full level, so the two
        // are correlated and a linear blend keeps the dry where it is.
        const size_t k = static_cast<size_t> (i);
        left[i] = dryLeft[k] + processedGain * (left[i] - dryLeft[k]);
        right[i] = dryRight[k] + processedGain * (right[i] - dryRight[k]);
    }
}

} // namespace tarnwell
