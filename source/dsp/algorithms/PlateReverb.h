#pragma once

#include "dsp/core/DelayLine.h"
#include "dsp/algorithms/AlgorithmParameters.h"
#include "dsp/core/Primitives.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** PLATE: the figure-8 plate tank. Its classic lengths are given in samples at 29761 Hz and
    are rescaled here to the running rate and to a continuously variable size. A mono sum
    passes a band limit and four input diffusers, then circulates through two cross-coupled
    halves (modulated allpass, delay, damping, decay allpass, delay); seven taps per side
    make the stereo output. */
class PlateReverb
{
public:
    static constexpr double referenceRate = 29761.0;
    static constexpr int numInputDiffusers = 4;
    static constexpr int numTankLines = 8;
    static constexpr int numTapsPerSide = 7;

    /** The tank lines, in the order the read-outs below number them. */
    enum TankLine
    {
        leftModulatedAllpass, rightModulatedAllpass, leftDecayAllpass, rightDecayAllpass,
        leftDelay1, rightDelay1, leftDelay2, rightDelay2
    };

    void prepare (double newSampleRate);
    void reset();
    void setParameters (const AlgorithmParameters& parameters, bool snap);
    void processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;
    /** The same as processSample over numSamples samples, stage by stage over short runs. */
    void processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;
    /** Moves on by numSamples of silence without running the tank: what glides or smooths
        gets where those samples would have taken it, the LFO advances as far, and the lines
        keep what they hold. For an engine at rest, whose tail has already died away. */
    void skipSilence (int64_t numSamples) noexcept;
    /** Silences every line and filter memory; oscillators, glides and smoothers stay where
        they are. For a tail that has died away below anything heard, before a rest. */
    void clearSignal() noexcept;

    // Read-outs for tests and displays; tank lines are numbered as in TankLine.
    float getRateScale() const noexcept { return rateScale; }
    float getSizeScaleCurrent() const noexcept { return sizeCurrent; }
    float getSizeScaleTarget() const noexcept { return sizeTarget; }
    float getMaxSizeStep() const noexcept { return maxSizeStep; }
    int getInputDiffuserLength (int index) const noexcept { return inputDiffuserLength[static_cast<size_t> (index)]; }
    float getInputDiffuserMaxDelay (int index) const noexcept { return inputDiffusers[static_cast<size_t> (index)].getMaxDelay(); }
    /** Length of a tank line in samples at the current size, modulation excluded. */
    float getTankLineLength (int line) const noexcept;
    float getTankLineMaxDelay (int line) const noexcept;
    /** Position in samples of output tap `tap` (0..6) of the left (0) or right (1) output. */
    float getTapPosition (int side, int tap) const noexcept;
    float getBandwidthCoefficient() const noexcept { return bandwidth.coefficient; }
    float getDampingCoefficient() const noexcept { return dampingLeft.coefficient; }
    float getDecayGainTarget() const noexcept { return decayGain.target; }
    float getDecayGainCurrent() const noexcept { return decayGain.current; }
    float getInputDiffusion1Target() const noexcept { return inputDiffusion1.target; }
    float getInputDiffusion2Target() const noexcept { return inputDiffusion2.target; }
    float getDecayDiffusion1Target() const noexcept { return decayDiffusion1.target; }
    float getDecayDiffusion2Target() const noexcept { return decayDiffusion2.target; }
    float getModulationDepthTarget() const noexcept { return modulationDepth.target; }
    float getLfoIncrement() const noexcept { return lfoIncrement; }

private:
    const DelayLine& tankLine (int line) const noexcept { return tank[static_cast<size_t> (line)]; }
    DelayLine& tankLine (int line) noexcept { return tank[static_cast<size_t> (line)]; }
    void prepareStillReads (float scale) noexcept;
    void processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept;

    double sampleRate = 44100.0;
    float rateScale = 1.0f;
    AlgorithmParameters currentParameters;
    std::array<int32_t, numInputDiffusers> inputDiffuserLength {};
    std::array<DelayLine, numInputDiffusers> inputDiffusers;
    std::array<DelayLine, numTankLines> tank;
    OnePoleLowPass dampingLeft, dampingRight;
    OnePoleLowPass bandwidth;
    float sizeCurrent = 1.0f, sizeTarget = 1.0f, maxSizeStep = 0.0f;
    SmoothedValue decayGain, inputDiffusion1, inputDiffusion2, decayDiffusion1, decayDiffusion2;
    SmoothedValue modulationDepth;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;

    // Every read but the two modulated ones only moves when the size does: their positions
    // are worked out once per size scale instead of once per sample.
    float preparedScale = -1.0f;
    std::array<DelayLine::CubicTap, numTankLines> stillTankReads {};
    std::array<std::array<DelayLine::LinearTap, numTapsPerSide>, 2> stillOutputReads {};
    // Longest run whose tank reads all reach back before the run, at the prepared size.
    int longestRun = 1;
};

} // namespace tarnwell
