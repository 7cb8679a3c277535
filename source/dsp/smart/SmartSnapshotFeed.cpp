#include "dsp/smart/SmartSnapshotFeed.h"

#include "dsp/smart/cut/ClashCut.h"
#include "dsp/smart/SmartPartials.h"

#include "dsp/core/Constants.h"
#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Decibels.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace tarnwell
{

namespace
{
// The tail levels shown stop at -140 dB, the floor SMART puts under the levels of its bins.
constexpr DecibelFloor tailLevelFloor { -140.0, 1.0e-7 };
} // namespace

void SmartSnapshotFeed::prepare (int newFftSize, float binWidth) noexcept
{
    fftSize = newFftSize;
    const int numBins = fftSize / 2 + 1;

    // 128 display bands, logarithmically spaced from 50 Hz to 12 kHz, each half a step wide
    // on either side of its centre.
    const float halfStep = std::pow (240.0f, 1.0f / 254.0f);
    for (int k = 0; k < numBands; ++k)
    {
        const float centre = 50.0f * std::pow (240.0f, static_cast<float> (k) / 127.0f);
        const int lower = static_cast<int> (std::floor (centre / halfStep / binWidth + 0.5f));
        const int upper = static_cast<int> (std::floor (centre * halfStep / binWidth + 0.5f));
        const auto band = static_cast<size_t> (k);
        bandLow[band] = lower > numBins - 1 ? numBins - 1 : std::max (lower, 1);
        bandHigh[band] = upper > numBins - 1 ? numBins - 1 : std::max (upper, bandLow[band]);
    }
}

TARNWELL_ALSO_FOR_AVX2
void SmartSnapshotFeed::publish (const ClashCut& cut, const SmartPartials& partials, bool smartOn) noexcept
{
    // The audio thread never waits for the editor: if it is reading, this frame is dropped.
    const std::unique_lock<SnapshotLock> lock (snapshotLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;

    const std::vector<float>& tailPower = cut.getTailPowers();
    const std::vector<float>& cutDb = cut.getCutDbs();
    const int maxBin = cut.getMaxBin();

    // Largest power and deepest cut per band, four bins side by side; the order of comparisons
    // does not change a maximum or a minimum, and both measures start from 0.
    std::array<float, numBands> largestPower {};
    for (size_t k = 0; k < static_cast<size_t> (numBands); ++k)
    {
        const int high = bandHigh[k], highCut = std::min (high, maxBin);
        Float4 largest = Float4::broadcast (0.0f), deepest = Float4::broadcast (0.0f);
        float largestOfBand = 0.0f, deepestOfBand = 0.0f;
        int b = bandLow[k];
        for (; b + 3 <= highCut; b += 4)
        {
            largest = Float4::max (largest, Float4::load (&tailPower[static_cast<size_t> (b)]));
            deepest = Float4::min (deepest, Float4::load (&cutDb[static_cast<size_t> (b)]));
        }
        for (; b <= highCut; ++b)
        {
            largestOfBand = std::max (largestOfBand, tailPower[static_cast<size_t> (b)]);
            deepestOfBand = std::min (deepestOfBand, cutDb[static_cast<size_t> (b)]);
        }
        for (; b + 3 <= high; b += 4)
            largest = Float4::max (largest, Float4::load (&tailPower[static_cast<size_t> (b)]));
        for (; b <= high; ++b)
            largestOfBand = std::max (largestOfBand, tailPower[static_cast<size_t> (b)]);

        float lanes[4], cuts[4];
        largest.store (lanes);
        deepest.store (cuts);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            largestOfBand = std::max (largestOfBand, lanes[lane]);
            deepestOfBand = std::min (deepestOfBand, cuts[lane]);
        }
        largestPower[k] = largestOfBand;
        snapshot.removedDb[k] = deepestOfBand;
    }

    // The bands' tail levels in decibels four at a time: tailAmplitude, then decibels.
    static_assert (numBands % 4 == 0);
    const Float4 toAmplitude = Float4::broadcast (static_cast<float> (pi) / static_cast<float> (fftSize));
    for (size_t k = 0; k < static_cast<size_t> (numBands); k += 4)
    {
        const Float4 largest = Float4::sqrt (Float4::broadcast (0.5f) * Float4::load (&largestPower[k])) * toAmplitude;
        fastGainToDecibels (largest, tailLevelFloor).store (&snapshot.tailDb[k]);
    }

    snapshot.numPartials = 0;
    for (int i = 0; i < partials.getNumPartials() && snapshot.numPartials < SmartSnapshot::maxPartials; ++i)
    {
        if (partials.getPartialWeight (i) > 0.05f)
        {
            const auto slot = static_cast<size_t> (snapshot.numPartials++);
            snapshot.partialHz[slot] = partials.getPartialHz (i);
            snapshot.partialWeight[slot] = partials.getPartialWeight (i);
        }
    }

    snapshot.noteHz = partials.getNoteHz();
    snapshot.pitchValid = partials.isPitchCurrent();
    snapshot.clashCutDb = cut.getClashCutDb();
    snapshot.smartOn = smartOn;
    ++snapshot.frameCounter;
}

void SmartSnapshotFeed::copy (SmartSnapshot& destination) const noexcept
{
    const std::lock_guard<SnapshotLock> lock (snapshotLock);
    destination = snapshot;
}

} // namespace tarnwell
