#pragma once

namespace tarnwell
{

/** Turns the wet down while the dry is loud, so the reverb stays out of the way of a busy
    passage and blooms in its gaps. A peak follower on the louder dry channel drives a
    reduction that grows linearly in dB, from none at quietDb to duck x maxDepthDb at loudDb.

    The law is smooth, so it is worked out exactly once per segment of segmentSamples and the
    gain ramps there on a straight line in dB. Where the reduction moves more than
    rampToleranceDb within a segment (the attack on a hit) it is worked out for every sample;
    so the gain is never further than about rampToleranceDb from the exact law. */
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
    static constexpr int segmentSamples = 16;
    static constexpr float rampToleranceDb = 0.1f;

    void prepare (double sampleRate);
    void reset() noexcept;

    /** One gain per sample for the wet, from the dry's level; duck 0..1. The follower runs
        while the ducker is off, so raising duck acts at once. */
    void process (const float* dryLeft, const float* dryRight, float* gains, int numSamples, float duck) noexcept;

private:
    static float reductionDb (float envelope, float duck) noexcept;
    void followLevel (const float* dryLeft, const float* dryRight, float* levels, int numSamples) noexcept;
    void segmentGains (float* levelsToGains, int count, float duck) noexcept;

    float attack = 0.0f, release = 0.0f;
    float envelope = 0.0f;
    // Where the last segment ended.
    float lastReductionDb = 0.0f, lastGain = 1.0f;
};

} // namespace tarnwell
