#pragma once

#include "dsp/core/DelayLine.h"

namespace tarnwell
{

/** The wet's pre-delay on both channels. Small changes of the delay slide the tap, a pitch
    bend of at most maxGlidePerSample; larger jumps crossfade from the old tap to the new one,
    which a slide would turn into a long, audible pitch sweep. */
class PreDelay
{
public:
    /** Longest delay the lines hold: the 250 ms of the knob and some room. */
    static constexpr float capacitySeconds = 0.3f;
    /** Changes larger than this crossfade instead of sliding. */
    static constexpr double jumpSeconds = 0.002;
    static constexpr double crossfadeSeconds = 0.025;
    /** Samples of delay the tap may move per sample while sliding. */
    static constexpr float maxGlidePerSample = 0.05f;

    /** Sizes the lines and clears. May allocate. */
    void prepare (double sampleRate);
    /** Silent lines, delay 0, no crossfade. */
    void reset() noexcept;

    /** Puts the tap at delaySamples at once, without a slide or crossfade. */
    void jumpTo (float delaySamples) noexcept { currentSamples = delaySamples; }
    /** Where any slide or crossfade toward delaySamples ends: for a line that has been left
        alone through a silence longer than either. */
    /** Silences both lines; the tap stays where it is. */
    void clearLines() noexcept
    {
        lineLeft.silence();
        lineRight.silence();
    }
    /** Moves both (silent) lines on by numSamples, as silence would. */
    void skipSilent (int64_t numSamples) noexcept
    {
        lineLeft.skipSilent (numSamples);
        lineRight.skipSilent (numSamples);
    }
    void settleAt (float delaySamples) noexcept
    {
        currentSamples = delaySamples;
        crossfading = false;
    }

    /** Delays numSamples of both channels into outLeft and outRight, moving toward
        delaySamples as described above. */
    void process (const float* left, const float* right, float* outLeft, float* outRight, int numSamples,
                  float delaySamples) noexcept;

    float getDelaySamples() const noexcept { return currentSamples; }
    bool isCrossfading() const noexcept { return crossfading; }

private:
    float read (const DelayLine& line) const noexcept;

    DelayLine lineLeft, lineRight;
    float currentSamples = 0.0f, crossfadeTargetSamples = 0.0f;
    float crossfadePosition = 0.0f, crossfadeStep = 0.0f;
    float jumpThresholdSamples = 0.0f;
    bool crossfading = false;
};

} // namespace tarnwell
