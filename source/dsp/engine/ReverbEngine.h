#pragma once

#include "dsp/engine/Ducker.h"
#include "dsp/engine/EngineParameters.h"
#include "dsp/engine/OutputStage.h"
#include "dsp/algorithms/PlateReverb.h"
#include "dsp/engine/PreDelay.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/smart/SmartAnalyser.h"
#include "dsp/algorithms/SpringReverb.h"
#include "dsp/engine/TailEq.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** All wet-signal state of one plug-in instance, in signal order: pre-delay, the three
    algorithms side by side (so a tail rings out after a switch), tail EQ, SMART, then the
    ducker and the output stage that mix the wet into the dry.

    Work nobody hears or sees is left out. Once the dry and the wet have both stayed below
    -100 dBFS for restAfterSeconds, the engine rests: the output is the dry path alone and the
    wet path does nothing until the first dry sample above -100 dBFS, which it takes up in that
    same sample, moved on by the rested time (oscillators, glides, smoothers), so that it goes
    on as if it had run through. And while SMART is off and its blend has closed, its analysis
    runs only for an open editor's displays. */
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
    /** Whether the engine may rest (see above); on by default. Off, it runs every sample. */
    void setRestAllowed (bool allowed) noexcept { restAllowed = allowed; }
    /** Whether anything shows SMART's analysis (an open editor): with SMART off it runs only then. */
    void setAnalysisShown (bool shown) noexcept
    {
        analysisShown = shown;
        smartAnalyser.shown = shown;
    }
    bool isResting() const noexcept { return resting; }
    bool isAnalysisRunning() const noexcept { return ! analyserPaused; }
    /** Samples the wet path (algorithms, tail EQ, SMART, ducker) has run since prepare. */
    uint64_t getWetPathSamples() const noexcept { return wetPathSamples; }

    /** The delay the wet line runs at now, in samples (with SMART, one analysis frame less). */
    float getPreDelaySamples() const noexcept { return preDelay.getDelaySamples(); }

    const SmartAnalyser& getSmartAnalyser() const noexcept { return smartAnalyser; }
    SmartAnalyser& getSmartAnalyser() noexcept { return smartAnalyser; }

    /** Largest output and wet samples since the caller last reset them. */
    const OutputStage::Peaks& getPeaks() const noexcept { return outputStage.getPeaks(); }
    void resetPeaks() noexcept { outputStage.resetPeaks(); }

private:
    /** A deselected algorithm's input fades over this time, so its tail rings on. */
    static constexpr double algorithmFadeSeconds = 0.02;
    /** A deselected algorithm stops running after this much silence... */
    static constexpr double switchOffAfterSeconds = 0.25;
    /** ...where silence means no output sample above -100 dBFS. */
    static constexpr float silentPeak = 0.00001f;
    /** The engine rests after this long with dry and wet below silentPeak... */
    static constexpr double restAfterSeconds = 0.5;
    /** SMART's deepest cut at full strength. */
    static constexpr float smartMaxCutDb = 20.0f;
    /** Output trims that bring the three algorithms to a similar loudness. */
    static constexpr std::array<float, numAlgorithms> algorithmGain { 1.11f, 1.0f, 1.61f };

    void updateTargets (const EngineParameters& parameters, int selected, float preDelaySamples) noexcept;
    void runAlgorithms (int numSamples, int selected, const AlgorithmParameters& algorithmParameters) noexcept;
    template <typename Algorithm>
    float runAlgorithm (Algorithm& algorithm, int index, int numSamples, float fadeTarget,
                        const AlgorithmParameters& algorithmParameters) noexcept;
    /** Clears every delay, filter and smoother as prepare does, without sizing anything. */
    void clearState() noexcept;
    void setOutputTargets (const EngineParameters& parameters) noexcept;

    /** The wet path over one run of the chunk, and whether the engine may rest after it. */
    void runWetPath (float* left, float* right, int numSamples, const EngineParameters& parameters,
                     float preDelaySamples) noexcept;
    /** numSamples of rest: the dry path alone; the time is only counted, and everything else
        is moved on by it in one step when the engine wakes or a setting changes. largestLeft
        and largestRight are the largest magnitudes of the samples given. */
    void rest (float* left, float* right, int numSamples, const EngineParameters& parameters, float preDelaySamples,
               float largestLeft, float largestRight) noexcept;
    /** Moves every part on by the rest counted so far (exact: moving on by a and then by b
        lands where moving on by a + b does, as long as no target changes in between). */
    void catchUpRest() noexcept;
    void moveFades (int numSamples, int selected) noexcept;
    /** Counts the quiet samples at the end of a run and decides whether to rest. */
    void noteQuiet (const float* dryLeft, const float* dryRight, int numSamples) noexcept;
    bool smartHasSettled() const noexcept;
    bool analysisWanted (const EngineParameters& parameters) const noexcept;
    void resumeAnalysis (const EngineParameters& parameters) noexcept;

    double sampleRate = 44100.0;
    PreDelay preDelay;
    RoomReverb roomReverb;
    PlateReverb plateReverb;
    SpringReverb springReverb;
    TailEq tailEq;
    SmartAnalyser smartAnalyser;
    Ducker ducker;
    OutputStage outputStage;

    std::array<float, maxChunk> preDelayedLeft {}, preDelayedRight {};
    std::array<float, maxChunk> wetLeft {}, wetRight {};
    // One algorithm's faded input and its output, for the chunk being run.
    std::array<float, maxChunk> algorithmInLeft {}, algorithmInRight {}, algorithmOutLeft {}, algorithmOutRight {};
    // The dry mid SMART listens to, and the cleaned wet it returns, for the chunk.
    std::array<float, maxChunk> dryMid {}, cleanLeft {}, cleanRight {};
    std::array<float, maxChunk> duckGains {};

    std::array<bool, numAlgorithms> active {};
    std::array<float, numAlgorithms> fade {};
    std::array<int32_t, numAlgorithms> silentSamples {};
    float fadeStep = 0.0f;
    int32_t switchOffAfterSamples = 0;
    bool firstBlock = true;

    bool restAllowed = true, resting = false;
    int64_t quietSamples = 0, restAfterSamples = 0;
    // Rest not yet applied to the parts, and the pre-delay it is applied at.
    int64_t restedSamples = 0;
    float restPreDelaySamples = 0.0f;
    // The settings the parts' targets were last set from: the same settings again change
    // nothing, so a block that brings them costs no coefficient design.
    EngineParameters appliedParameters;
    bool targetsApplied = false;
    // The last block's parameters as the host sent them, and brought into range.
    EngineParameters lastRawParameters, rangedParameters;
    bool rangedValid = false;
    uint64_t wetPathSamples = 0;
    // SMART's analysis stands still while nothing needs it. Stale: audio went by meanwhile, so
    // its rings hold an old signal and it starts afresh; otherwise only silence went by and it
    // is put back on its hop.
    bool analysisShown = false, analyserPaused = false, analyserStale = false;
    int64_t analyserPausedSamples = 0;
    // After a fresh start the cleaned wet is complete one frame later: SMART blends in then.
    int32_t smartWarmupSamples = 0;
};

} // namespace tarnwell
