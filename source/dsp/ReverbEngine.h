#pragma once

#include "dsp/DelayLine.h"
#include "dsp/EngineParameters.h"
#include "dsp/PlateReverb.h"
#include "dsp/RoomReverb.h"
#include "dsp/SmartAnalyser.h"
#include "dsp/SpringReverb.h"
#include "dsp/TailEq.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** All wet-signal state of one plug-in instance: pre-delay, the three algorithms side by
    side (so a tail rings out after a switch), tail EQ, SMART, width, ducker, mix and gain. */
class ReverbEngine
{
public:
    static constexpr int maxChunk = 256;
    static constexpr int numAlgorithms = 3;

    /** Sizes and clears everything; there is no separate reset. May allocate. */
    void prepare (double newSampleRate);

    /** Processes 1..maxChunk samples of both channels in place. Input samples that are not
        finite count as silence and the rest are held within +-inputLimit; parameters are held
        inside their ranges (NaN takes the default). An algorithm whose state goes non-finite
        starts afresh, and the output is always finite. */
    void process (float* left, float* right, int numSamples, const EngineParameters& parameters) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isActive (int algorithm) const noexcept { return active[static_cast<size_t> (algorithm)]; }
    float getDuckReductionDb() const noexcept { return duckReductionDb; }
    float getPreDelaySamples() const noexcept { return preDelayCurrent; }
    bool isPreDelayCrossfading() const noexcept { return crossfading; }

    const SmartAnalyser& getSmartAnalyser() const noexcept { return smartAnalyser; }
    SmartAnalyser& getSmartAnalyser() noexcept { return smartAnalyser; }

    /** Largest output and wet samples since the caller last zeroed them. */
    float peakLeft = 0.0f, peakRight = 0.0f, peakWet = 0.0f;

    void resetPeaks() noexcept { peakLeft = peakRight = peakWet = 0.0f; }

private:
    void updateTargets (const EngineParameters& parameters, int selected, float preDelaySamples) noexcept;
    void preDelayChunk (const float* left, const float* right, int numSamples, float targetSamples) noexcept;
    float readPreDelay (const DelayLine& line, float targetSamples) noexcept;
    void runAlgorithms (int numSamples, int selected, const AlgorithmParameters& algorithmParameters) noexcept;
    float duckGain (float dryLeft, float dryRight, float duck) noexcept;

    template <typename Algorithm>
    float runAlgorithm (Algorithm& algorithm, int index, int numSamples, float fadeTarget,
                        const AlgorithmParameters& algorithmParameters) noexcept;
    /** Clears every delay, filter and smoother as prepare does, without sizing anything. */
    void clearState() noexcept;

    double sampleRate = 44100.0;
    RoomReverb roomReverb;
    PlateReverb plateReverb;
    SpringReverb springReverb;
    TailEq tailEq;
    SmartAnalyser smartAnalyser;
    DelayLine preDelayLeft, preDelayRight;
    std::array<float, maxChunk> preDelayedLeft {}, preDelayedRight {};
    std::array<float, maxChunk> wetLeft {}, wetRight {};
    // One algorithm's faded input and its output, for the chunk being run.
    std::array<float, maxChunk> algorithmInLeft {}, algorithmInRight {}, algorithmOutLeft {}, algorithmOutRight {};
    // The dry mid SMART listens to, and the cleaned wet it returns, for the chunk.
    std::array<float, maxChunk> dryMid {}, cleanLeft {}, cleanRight {};

    // Output trims that bring the three algorithms to a similar loudness.
    static constexpr std::array<float, numAlgorithms> algorithmGain { 1.11f, 1.0f, 1.61f };
    std::array<bool, numAlgorithms> active {};
    std::array<float, numAlgorithms> fade {};
    std::array<int32_t, numAlgorithms> silentSamples {};

    float preDelayCurrent = 0.0f, preDelayTarget = 0.0f;
    float crossfadePosition = 0.0f, crossfadeStep = 0.0f;
    bool crossfading = false;
    float fadeStep = 0.0f;
    float smoothing = 0.0f, smartSmoothing = 0.0f;

    float dryGain = 1.0f, wetGain = 0.5f, outputGainLinear = 1.0f, width = 1.0f, smartBlend = 0.0f;
    float dryTarget = 1.0f, wetTarget = 0.5f, outputGainTarget = 1.0f, widthTarget = 1.0f, smartBlendTarget = 0.0f;
    bool firstBlock = true;

    float duckEnvelope = 0.0f, duckAttack = 0.0f, duckRelease = 0.0f, duckReductionDb = 0.0f;
};

} // namespace tarnwell
