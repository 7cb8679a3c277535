#include "dsp/smart/PartialLevels.h"

#include "dsp/core/AlsoForAvx2.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
constexpr int framesKept = PartialLevels::oldestFrameBefore + 1;
// A partial begins where its place rises 12 dB against a whole window back, and is followed
// until it falls 3 dB below its peak.
constexpr float onsetRise = 3.98f;
constexpr float followedUntilBelowPeak = 0.708f;
} // namespace

void PartialLevels::prepare (int newNumBins, float newBinWidth)
{
    numBins = std::max (newNumBins, 3);
    binWidth = newBinWidth;
    frames.assign (static_cast<size_t> (framesKept * numBins), 0.0f);
    before.assign (static_cast<size_t> (numBins), 0.0f);
    followedPeak.assign (static_cast<size_t> (numBins), 0.0f);
    nextFollowedPeak.assign (static_cast<size_t> (numBins), 0.0f);
    reset();
}

void PartialLevels::reset() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    std::fill (before.begin(), before.end(), 0.0f);
    std::fill (followedPeak.begin(), followedPeak.end(), 0.0f);
    newest = 0;
    partialBegun = false;
}

TARNWELL_ALSO_FOR_AVX2
void PartialLevels::follow (const std::vector<float>& dryMagnitude, float quietestOnset) noexcept
{
    // A window back: the frame that shares no sample with this one.
    const float* then = frames.data() + ((newest - (windowBack - 1) + framesKept) % framesKept) * numBins;
    const float* level = dryMagnitude.data();
    const float* peak = followedPeak.data();
    float* next = nextFollowedPeak.data();
    const auto last = static_cast<size_t> (numBins - 1);
    // Counted rather than compared, so that the loop still runs four bins at a time.
    int onsets = 0;
    for (size_t b = 1; b < last; ++b)
    {
        const float wasThere = std::max (std::max (then[b - 1], then[b]), then[b + 1]);
        const float onsetPeak = level[b] > onsetRise * wasThere ? level[b] : 0.0f;
        onsets += static_cast<int> (onsetPeak > quietestOnset);
        // Vibrato carries a partial to the bin beside it.
        const float followed = std::max (std::max (std::max (peak[b - 1], peak[b]), peak[b + 1]), onsetPeak);
        next[b] = followed > 0.0f && level[b] >= followedUntilBelowPeak * followed ? std::max (followed, level[b]) : 0.0f;
    }
    std::swap (followedPeak, nextFollowedPeak);
    partialBegun = onsets > 0;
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
