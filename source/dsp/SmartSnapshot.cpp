#include "dsp/SmartAnalyser.h"

#include "dsp/AlsoForAvx2.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

TARNWELL_ALSO_FOR_AVX2
void SmartAnalyser::publishSnapshot() noexcept
{
    // The audio thread never waits for the editor: if it is reading, this frame is dropped.
    const juce::SpinLock::ScopedTryLockType lock (snapshotLock);
    if (! lock.isLocked())
        return;

    for (size_t k = 0; k < static_cast<size_t> (numBands); ++k)
    {
        float largestPower = 0.0f;
        float deepest = 0.0f;
        for (int b = bandLow[k]; b <= bandHigh[k]; ++b)
        {
            const auto bin = static_cast<size_t> (b);
            largestPower = std::max (largestPower, tailPower[bin]);
            if (b <= maxBin)
                deepest = std::min (deepest, cutDb[bin]);
        }
        const float largest = tailAmplitude (largestPower);
        snapshot.tailDb[k] = amplitudeToDb (largest);
        snapshot.removedDb[k] = deepest;
    }

    snapshot.numPartials = 0;
    for (int i = 0; i < numPartials && snapshot.numPartials < SmartSnapshot::maxPartials; ++i)
    {
        const auto p = static_cast<size_t> (i);
        if (partialWeight[p] > 0.05f)
        {
            const auto slot = static_cast<size_t> (snapshot.numPartials++);
            snapshot.partialHz[slot] = partialHz[p];
            snapshot.partialWeight[slot] = partialWeight[p];
        }
    }

    snapshot.noteHz = noteHz;
    snapshot.pitchValid = holdFrames > 0;
    snapshot.clashCutDb = clashCutDb;
    snapshot.smartOn = enabled;
    ++snapshot.frameCounter;
}

void SmartAnalyser::copySnapshot (SmartSnapshot& destination) const noexcept
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    destination = snapshot;
}

} // namespace tarnwell
