#pragma once

#include <array>

namespace tarnwell
{

/** The host's bypass as a crossfade instead of a switch: the output slides between the processed
    and the dry signal over fadeSeconds, so toggling never steps. The caller keeps the engine
    running on the input while bypassed, which lets the tail ring out as it would have: after a
    while in bypass there is nothing old left to come back. Runs on the audio thread: no
    allocation, no lock. */
class SoftBypass
{
public:
    static constexpr int maxChunk = 256;
    static constexpr double fadeSeconds = 0.02;

    /** Sets the fade's speed for the rate; where the fade stands is kept (the host's bypass
        switch does not change with a prepare). */
    void prepare (double sampleRate) noexcept;

    /** Whether a chunk needs its dry copy: while bypassed or fading. Without it the processed
        output stands as it is. */
    bool needsDry (bool bypassed) const noexcept { return bypassed || processedGain < 1.0f; }

    /** Copies up to maxChunk input samples before the engine overwrites them. */
    void keepDry (const float* left, const float* right, int numSamples) noexcept;

    /** Blends the kept dry into the processed samples, moving towards dry when bypassed and
        towards processed when not, one step per sample. */
    void blend (float* left, float* right, int numSamples, bool bypassed) noexcept;

    /** 1 when the output is the processed signal alone, 0 when it is the dry alone. */
    float getProcessedGain() const noexcept { return processedGain; }

private:
    std::array<float, maxChunk> dryLeft {}, dryRight {};
    float processedGain = 1.0f;
    float step = 1.0f;
};

} // namespace tarnwell
