#pragma once

#include "dsp/core/Biquad.h"
#include "dsp/core/Primitives.h"

#include <cstdint>

namespace tarnwell
{

/** Low cut and high cut on the wet only: one 12 dB/oct Butterworth high-pass and one
    low-pass section per channel. Cutoff changes glide on a logarithmic axis, and a filter
    switched off at the end of its knob's travel fades out instead of dropping out. */
class TailEq
{
public:
    static constexpr float butterworthQ = 0.7071f;

    /** Sets the rate-dependent constants and clears; the next targets are taken at once. */
    void prepare (double newSampleRate);
    /** Clears the four sections' memories; coefficients and glides stay. */
    void clear() noexcept;
    /** Once per block: cutoffs in Hz as the knobs give them, including the "off" ends. */
    void setTargets (float lowCut, float highCut) noexcept;
    void processSample (float& left, float& right) noexcept { processBlock (&left, &right, 1); }
    /** numSamples of both channels in place: the same as processSample on each in turn. */
    void processBlock (float* left, float* right, int numSamples) noexcept;
    /** processBlock, with a peak follower run over another pair of signals in the same loop, its
        level per sample into levels (as Ducker::process follows the dry). Two one-sample
        recurrences side by side overlap, where one after the other each waits on itself. */
    void processBlockFollowing (float* left, float* right, int numSamples, PeakFollower& follower,
                                const float* followLeft, const float* followRight, float* levels) noexcept;
    /** Moves on by numSamples of silence without filtering: the glides and the switches' fades
        get where those samples would have taken them; the sections keep their memories. */
    void skipSilence (int64_t numSamples) noexcept;

    // Read-outs for tests and displays.
    float getLowCutCurrent() const noexcept { return lowCutCurrent; }
    float getHighCutCurrent() const noexcept { return highCutCurrent; }
    float getLowCutTarget() const noexcept { return lowCutTarget; }
    float getHighCutTarget() const noexcept { return highCutTarget; }
    float getHighCutLimit() const noexcept { return highCutLimit; }
    float getLowCutOnCurrent() const noexcept { return lowCutOnCurrent; }
    float getHighCutOnCurrent() const noexcept { return highCutOnCurrent; }
    float getLowCutOnTarget() const noexcept { return lowCutOnTarget; }
    float getHighCutOnTarget() const noexcept { return highCutOnTarget; }
    float getGlideCoefficient() const noexcept { return glideCoefficient; }

private:
    void updateCoefficients() noexcept;
    /** Returns whether the cutoffs moved (and the sections were redesigned). */
    bool glideStep() noexcept;
    template <typename Alongside>
    void processBlockWith (float* left, float* right, int numSamples, Alongside&& alongside) noexcept;
    /** Samples start .. start + count - 1, with alongside (n) called for each. */
    template <typename Alongside>
    void filterRun (float* left, float* right, int start, int count, Alongside& alongside) noexcept;

    double sampleRate = 44100.0;
    Biquad highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    float lowCutTarget = 20.0f, highCutTarget = 20000.0f;
    float lowCutCurrent = 20.0f, highCutCurrent = 20000.0f;
    float highCutLimit = 19845.0f;
    float lowCutOnCurrent = 0.0f, highCutOnCurrent = 0.0f;
    float lowCutOnTarget = 0.0f, highCutOnTarget = 0.0f;
    float glideCoefficient = 0.0f;
    float onOffCoefficient = 0.0f;
    int32_t glideCounter = 0;
    bool needsInit = true;
    // A glide step that left the cutoffs where they were does so again until a target moves:
    // the steps in between cost nothing.
    bool glideArrived = false;
};

} // namespace tarnwell
