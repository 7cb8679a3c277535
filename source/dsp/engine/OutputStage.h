#pragma once

#include <array>

namespace tarnwell
{

/** The end of the wet path and the mix into the dry: SMART's cleaned wet blended in, stereo
    width, the ducker's gain, the dry/wet mix and the output gain, each smoothed per sample so
    that automation does not click; and the peaks the meters show. */
class OutputStage
{
public:
    static constexpr double smoothingSeconds = 0.02;
    /** Slower than the rest: switching SMART swaps one wet for another. */
    static constexpr double smartBlendSeconds = 0.06;

    /** Largest output and wet samples since the last resetPeaks. */
    struct Peaks
    {
        float left = 0.0f, right = 0.0f, wet = 0.0f;
    };

    /** What reaches the stage from the wet path, for one chunk. */
    struct Wet
    {
        const float* left;
        const float* right;
        const float* cleanLeft;     // the wet after SMART's clash cut
        const float* cleanRight;
        const float* duckGains;
    };

    void prepare (double sampleRate);

    /** Once per block. mix 0..1, width 0..1.5, output gain in dB; smart chooses the cleaned wet. */
    void setTargets (float mix, float width, float outputGainDb, bool smart) noexcept;
    /** Every smoothed value jumps to its target: for the first block after a reset. */
    void snapToTargets() noexcept;

    /** Mixes the wet into the dry in left and right, in place. Returns false when a sample
        came out non-finite; those samples are silenced before the peaks are taken. */
    bool process (float* left, float* right, const Wet& wet, int numSamples) noexcept;
    /** process() with a wet of exact zeros, for an engine at rest: the dry at its gain and
        the output gain, every smoother landed first. largestLeft and largestRight are the
        largest magnitudes of the samples given (so unity gains need no pass for the peaks). */
    void processDryOnly (float* left, float* right, int numSamples, float largestLeft, float largestRight) noexcept;

    /** How much of SMART's cleaned wet is heard now, 0..1. */
    float getSmartBlend() const noexcept { return smartBlend; }

    const Peaks& getPeaks() const noexcept { return peaks; }
    void resetPeaks() noexcept { peaks = {}; }

private:
    /** Samples the smoothers run ahead of the mix; longer blocks go through in runs. */
    static constexpr int maxRun = 256;

    void smoothRun (int count) noexcept;
    void mixRun (float* left, float* right, const Wet& wet, int count) noexcept;
    bool settled() const noexcept;
    void mixSettledRun (float* left, float* right, const Wet& wet, int count) noexcept;

    float smoothing = 0.0f, smartSmoothing = 0.0f;
    float dryGain = 1.0f, wetGain = 0.5f, outputGain = 1.0f, width = 1.0f, smartBlend = 0.0f;
    float dryTarget = 1.0f, wetTarget = 0.5f, outputGainTarget = 1.0f, widthTarget = 1.0f, smartBlendTarget = 0.0f;
    Peaks peaks;
    std::array<float, maxRun> blendRun {}, widthRun {}, dryRun {}, wetRun {}, outputRun {};
};

} // namespace tarnwell
