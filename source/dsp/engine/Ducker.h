#pragma once

#include "dsp/core/Primitives.h"

#include <cstdint>

namespace tarnwell
{

/** Turns the wet down while the dry is loud, so the reverb stays out of the way of a busy
    passage and blooms in its gaps. A peak follower on the louder dry channel drives a
    reduction that grows linearly in dB, from none at quietDb to duck x maxDepthDb at loudDb.

    The law is worked out for every sample from that sample's level alone, four samples at a
    time, so the gains never depend on where a host cuts its blocks. */
class Ducker
{
public:
    static constexpr double attackSeconds = 0.008;
    static constexpr double releaseSeconds = 0.3;
    static constexpr float quietDb = -50.0f;
    static constexpr float loudDb = -15.0f;
    static constexpr float maxDepthDb = 18.0f;
    /** A duck setting at or below this is off: the gain is exactly 1. */
    static constexpr float offAtOrBelow = 0.001f;

    void prepare (double sampleRate);
    void reset() noexcept;

    /** One gain per sample for the wet, from the dry's level; duck 0..1. The follower runs
        while the ducker is off, so raising duck acts at once. */
    void process (const float* dryLeft, const float* dryRight, float* gains, int numSamples, float duck) noexcept;

    /** process() in two halves, for a caller that runs the follower inside a loop of its own:
        the follower, fed louderMagnitude of the dry pair each sample, leaves its levels in
        gains; gainsFromLevels then turns them into the gains in place. */
    PeakFollower& getFollower() noexcept { return follower; }
    void gainsFromLevels (float* gains, int numSamples, float duck) const noexcept;

    /** Whether the follower sits at or below quietDb, where no setting reduces anything. */
    bool isQuiet() const noexcept;
    /** Moves the follower on by numSamples of silence in one step. */
    void skipSilence (int64_t numSamples) noexcept;

private:
    void followLevel (const float* dryLeft, const float* dryRight, float* levels, int numSamples) noexcept;
    void levelsToGains (float* levelsToGains, int numSamples, float duck) const noexcept;

    PeakFollower follower;
};

} // namespace tarnwell
