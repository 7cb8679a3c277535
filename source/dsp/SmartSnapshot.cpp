/*
 * Builds the editor's snapshot from the analyser's per-bin and per-partial state, and lets another
 * thread copy it out under the same lock. publishSnapshot reduces each band's bins to a peak tail
 * power and a deepest cut, turns the peak powers into decibels, keeps the partials weighing more
 * than 0.05, and copies the pitch and clash state. copySnapshot waits for the lock, so a reader
 * gets a whole frame, never a half-written one.
 */
#include "dsp/SmartAnalyser.h"

#include "dsp/AlsoForAvx2.h"
#include "dsp/Float4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace tarnwell
{

TARNWELL_ALSO_FOR_AVX2
void SmartAnalyser::publishSnapshot() noexcept
{
    // The audio thread never waits for the editor: if it is reading, this frame is dropped.
    const std::unique_lock<SnapshotLock> lock (snapshotLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;

    // Largest power and deepest cut per band, four bins side by side; the order of comparisons
    // does not change a maximum or a minimum, and both measures start from 0.
    std::array<float, numBands> largestPower {};
    for (size_t k = 0; k < static_cast<size_t> (numBands); ++k)
    {
        // Cuts are read only up to maxBin, but power runs to the band's top bin. Because deepest
        // starts at 0, a band with no negative cut reports 0.
        const int high = bandHigh[k], highCut = std::min (high, maxBin);
        Float4 largest = Float4::broadcast (0.0f), deepest = Float4::broadcast (0.0f);
        float largestOfBand = 0.0f, deepestOfBand = 0.0f;
        int b = bandLow[k];
        // Whole groups of four first, then single bins. For bins 10..20 with highCut 20, the
        // groups cover 10-13 and 14-17, and the single-bin loop takes 18, 19 and 20.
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
        // These loops take the power of the bins above maxBin; when highCut equals high they do
        // nothing.
        for (; b + 3 <= high; b += 4)
            largest = Float4::max (largest, Float4::load (&tailPower[static_cast<size_t> (b)]));
        for (; b <= high; ++b)
            largestOfBand = std::max (largestOfBand, tailPower[static_cast<size_t> (b)]);

        float lanes[4], cuts[4];
        largest.store (lanes);
        deepest.store (cuts);
        // The four lanes are folded into the scalar results, so a lane that never loaded keeps its
        // neutral 0.
        for (size_t lane = 0; lane < 4; ++lane)
        {
            largestOfBand = std::max (largestOfBand, lanes[lane]);
            deepestOfBand = std::min (deepestOfBand, cuts[lane]);
        }
        largestPower[k] = largestOfBand;
        snapshot.removedDb[k] = deepestOfBand;
    }

    // The bands' tail levels in decibels four at a time: tailAmplitude, then amplitudeToDb.
    static_assert (numBands % 4 == 0);
    const Float4 toAmplitude = Float4::broadcast (3.14159265f / static_cast<float> (fftSize));
    for (size_t k = 0; k < static_cast<size_t> (numBands); k += 4)
    {
        // A peak power of 2·(fftSize/π)² gives amplitude 1, which is 0 dB; half that amplitude
        // gives -6.02 dB. An amplitude at or below 1e-7 is floored to -140 dB, which also keeps
        // log2 away from 0.
        const Float4 largest = Float4::sqrt (Float4::broadcast (0.5f) * Float4::load (&largestPower[k])) * toAmplitude;
        Float4::whereGreater (largest, Float4::broadcast (1e-7f), Float4::broadcast (6.0205999f) * Float4::log2 (largest),
                              Float4::broadcast (-140.0f))
            .store (&snapshot.tailDb[k]);
    }

    snapshot.numPartials = 0;
    // Partials keep their order; once maxPartials have passed the weight test, the rest are left
    // out.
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
    // The counter rises only on frames that are published; a frame dropped because of the lock
    // leaves it unchanged.
    ++snapshot.frameCounter;
}

void SmartAnalyser::copySnapshot (SmartSnapshot& destination) const noexcept
{
    // This side blocks, unlike publishSnapshot's try-lock, so while the copy runs the audio thread
    // drops its frame.
    const std::lock_guard<SnapshotLock> lock (snapshotLock);
    destination = snapshot;
}

} // namespace tarnwell
