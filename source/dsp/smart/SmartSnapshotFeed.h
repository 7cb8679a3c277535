#pragma once

#include "dsp/smart/SmartSnapshot.h"
#include "dsp/core/SnapshotLock.h"

#include <array>

namespace tarnwell
{

class ClashCut;
class SmartPartials;

/** Hands what SMART found to the editor once per analysis hop: the tail and the cut reduced
    to 128 log-spaced bands, the salient partials and the note. The audio thread never waits:
    while the editor is copying, that hop's publication is skipped. */
class SmartSnapshotFeed
{
public:
    static constexpr int numBands = SmartSnapshot::numBands;

    /** The bins of each display band, for frames of newFftSize samples, bins binWidth apart. */
    void prepare (int newFftSize, float binWidth) noexcept;

    /** Audio thread: fills the snapshot from this frame's results, or skips it while the
        reader holds the lock. */
    void publish (const ClashCut& cut, const SmartPartials& partials, bool smartOn) noexcept;

    /** Reader side (message thread): waits for the lock, copies, releases. */
    void copy (SmartSnapshot& destination) const noexcept;

    int getBandLow (int band) const noexcept { return bandLow[static_cast<size_t> (band)]; }
    int getBandHigh (int band) const noexcept { return bandHigh[static_cast<size_t> (band)]; }

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    int fftSize = 2048;
    std::array<int, numBands> bandLow {}, bandHigh {};
    mutable SnapshotLock snapshotLock;
    SmartSnapshot snapshot;
};

} // namespace tarnwell
