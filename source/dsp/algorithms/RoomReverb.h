#pragma once

#include "dsp/core/DelayLine.h"
#include "dsp/algorithms/AlgorithmParameters.h"
#include "dsp/core/Primitives.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** ROOM: 12 early reflections per side from two tapped lines, and an eight-line
    feedback delay network (Hadamard matrix, damping, slow modulation) for the tail. */
class RoomReverb
{
public:
    static constexpr int numLines = 8;
    static constexpr int numTapsPerSide = 12;

    void prepare (double newSampleRate);
    void reset();
    void setParameters (const AlgorithmParameters& parameters, bool snap);
    /** Moves on by numSamples of silence without running the network: what glides or smooths
        gets where those samples would have taken it, the LFOs advance as far, and the lines
        keep what they hold. For an engine at rest, whose tail has already died away. */
    void skipSilence (int64_t numSamples) noexcept;
    /** Silences every line and filter memory; oscillators, glides and smoothers stay where
        they are. For a tail that has died away below anything heard, before a rest. */
    void clearSignal() noexcept;
    void processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;
    /** The same as processSample over numSamples samples. */
    void processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    // Read-outs for tests and displays.
    float getLineLengthTarget (int line) const noexcept { return lengthTarget[static_cast<size_t> (line)]; }
    float getFeedbackGainTarget (int line) const noexcept { return feedbackGainTarget[static_cast<size_t> (line)]; }
    float getTapTarget (int tap) const noexcept { return tapTarget[static_cast<size_t> (tap)]; }
    int getDiffuserLength (int index) const noexcept { return diffuserLength[static_cast<size_t> (index)]; }
    float getEarlyLevelTarget() const noexcept { return earlyLevel.target; }
    float getLateLevelTarget() const noexcept { return lateLevel.target; }
    float getModulationDepthTarget() const noexcept { return modulationDepth.target; }

private:
    void glideTaps() noexcept;
    void processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept;
    /** Moves the LFOs on one sample and works out where each line's cubic read lands, `ahead`
        samples after the lines' last push: the second neighbour's index and the fraction. */
    void readPositions (float depth, size_t ahead, int32_t* index, float* fraction) noexcept;
    /** One sample of the feedback network from the read positions: returns what each line
        gets next (feed) and the late sound of both sides. */
    void networkStep (const int32_t* index, const float* fraction, float dLeft, float dRight, float* feed,
                      float& lateLeft, float& lateRight) noexcept;
    int longestStillRun() const noexcept;
    void updateTaps() noexcept;

    double sampleRate = 44100.0;
    AlgorithmParameters currentParameters;
    std::array<DelayLine, numLines> lines;
    // Per-line state is kept as one array per quantity so the per-sample loops vectorise.
    std::array<float, numLines> lineDampingCoefficient {}, lineDampingState {};
    std::array<float, numLines> lengthCurrent {}, lengthTarget {};
    std::array<float, numLines> lfoPhase {}, lfoStep {};
    std::array<float, numLines> feedbackGainCurrent {}, feedbackGainTarget {};
    float feedbackGainCoefficient = 1.0f;
    DelayLine earlyLeft, earlyRight;
    std::array<float, 2 * numTapsPerSide> tapCurrent {}, tapTarget {};
    std::array<DelayLine::LinearTap, 2 * numTapsPerSide> taps {};   // tapCurrent, ready to read
    bool tapsGliding = false;
    bool linesGliding = false;
    std::array<DelayLine, 8> diffusers;
    float maxLengthStep = 0.03f;
    SmoothedValue earlyLevel, lateLevel, modulationDepth;
    std::array<int32_t, 8> diffuserLength {};
};

} // namespace tarnwell
