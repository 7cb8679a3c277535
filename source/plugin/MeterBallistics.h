#pragma once

#include "dsp/engine/OutputStage.h"

namespace tarnwell
{

/** The levels the editor shows: each host block's peaks, held and falling by a fixed factor per
    block until a higher peak comes (the output meters lose 8 % a block, the tail view's wet level
    10 %). Runs on the audio thread: no allocation, no lock. */
class MeterBallistics
{
public:
    using Levels = OutputStage::Peaks;

    /** Forgets the held levels: the next block's peaks show as they are. */
    void reset() noexcept;

    /** One host block's peaks in, the levels to show after it out. */
    const Levels& update (const Levels& blockPeaks) noexcept;

private:
    Levels held;
};

} // namespace tarnwell
