#include "dsp/smart/PartialLevels.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
constexpr int framesKept = PartialLevels::oldestFrameBefore + 1;
} // namespace

void PartialLevels::prepare (int newNumBins, float newBinWidth)
{
    numBins = std::max (newNumBins, 3);
    binWidth = newBinWidth;
    frames.assign (static_cast<size_t> (framesKept * numBins), 0.0f);
    before.assign (static_cast<size_t> (numBins), 0.0f);
    reset();
}

void PartialLevels::reset() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    std::fill (before.begin(), before.end(), 0.0f);
    newest = 0;
}

void PartialLevels::push (const std::vector<float>& dryMagnitude) noexcept
{
    newest = (newest + 1) % framesKept;
    std::copy_n (dryMagnitude.begin(), numBins, frames.begin() + newest * numBins);
}

void PartialLevels::freezeLevelBefore() noexcept
{
    std::fill (before.begin(), before.end(), 0.0f);
    for (int back = newestFrameBefore - 1; back < oldestFrameBefore; ++back)
    {
        const float* frame = frames.data() + ((newest - back + framesKept) % framesKept) * numBins;
        for (size_t b = 0; b < before.size(); ++b)
            before[b] = std::max (before[b], frame[b]);
    }
}

int PartialLevels::binOf (float hz) const noexcept
{
    return static_cast<int> (std::lround (hz / binWidth));
}

float PartialLevels::levelBefore (float hz) const noexcept
{
    const int bin = binOf (hz);
    if (bin < 1 || bin + 1 >= numBins)
        return 0.0f;
    const auto b = static_cast<size_t> (bin);
    return std::max ({ before[b - 1], before[b], before[b + 1] });
}

void PartialLevels::setLevelBefore (float hz, float amplitude) noexcept
{
    const int bin = binOf (hz);
    if (bin >= 1 && bin + 1 < numBins)
        before[static_cast<size_t> (bin)] = amplitude;
}

} // namespace tarnwell
