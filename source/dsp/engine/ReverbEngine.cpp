#include "dsp/engine/ReverbEngine.h"

#include "dsp/core/Float4.h"
#include "dsp/core/SignalGuards.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    preDelay.prepare (sampleRate);
    roomReverb.prepare (sampleRate);
    plateReverb.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    tailEq.prepare (sampleRate);
    smartAnalyser.prepare (sampleRate);
    smartAnalyser.shown = analysisShown;
    ducker.prepare (sampleRate);
    outputStage.prepare (sampleRate);

    fadeStep = static_cast<float> (1.0 / (algorithmFadeSeconds * sampleRate));
    switchOffAfterSamples = static_cast<int32_t> (switchOffAfterSeconds * sampleRate);
    restAfterSamples = static_cast<int64_t> (restAfterSeconds * sampleRate);
    wetPathSamples = 0;

    clearState();
}

void ReverbEngine::clearState() noexcept
{
    preDelay.reset();
    roomReverb.reset();
    plateReverb.reset();
    springReverb.reset();
    tailEq.clear();
    smartAnalyser.reset();
    ducker.reset();

    active.fill (false);
    fade.fill (0.0f);
    silentSamples.fill (0);
    firstBlock = true;

    resting = false;
    quietSamples = 0;
    restedSamples = 0;
    targetsApplied = false;
    analyserPaused = analyserStale = false;
    analyserPausedSamples = 0;
    smartWarmupSamples = 0;
}

void ReverbEngine::setOutputTargets (const EngineParameters& p) noexcept
{
    outputStage.setTargets (p.mix, p.width, p.outputGain, p.smart && smartWarmupSamples == 0);
}

void ReverbEngine::updateTargets (const EngineParameters& p, int selected, float preDelaySamples) noexcept
{
    const AlgorithmParameters algorithmParameters = p.algorithmParameters();
    if (! targetsApplied || ! (p == appliedParameters))
    {
        // Rest so far was spent at the old targets.
        catchUpRest();

        // Only the running algorithms follow the settings; one being switched on below is reset
        // and snapped to them anyway.
        if (active[0])
            roomReverb.setParameters (algorithmParameters, false);
        if (active[1])
            plateReverb.setParameters (algorithmParameters, false);
        if (active[2])
            springReverb.setParameters (algorithmParameters, false);

        tailEq.setTargets (p.lowCut, p.highCut);

        smartAnalyser.enabled = p.smart;
        smartAnalyser.maxCutDb = p.smart ? std::clamp (p.strength, 0.0f, 1.0f) * smartMaxCutDb : 0.0f;

        setOutputTargets (p);
        appliedParameters = p;
        targetsApplied = true;
    }

    const bool wasFirstBlock = firstBlock;
    if (firstBlock)
    {
        // The first block sounds at its settings at once: no pre-delay slide, no gain ramps.
        preDelay.jumpTo (preDelaySamples);
        outputStage.snapToTargets();
        firstBlock = false;
    }

    const auto t = static_cast<size_t> (selected);
    if (! active[t])
    {
        const bool snap = true;
        switch (selected)
        {
            case 0: roomReverb.reset(); roomReverb.setParameters (algorithmParameters, snap); break;
            case 1: plateReverb.reset(); plateReverb.setParameters (algorithmParameters, snap); break;
            default: springReverb.reset(); springReverb.setParameters (algorithmParameters, snap); break;
        }
        fade[t] = 0.0f;
        active[t] = true;
        silentSamples[t] = 0;
    }
    if (wasFirstBlock)
        fade[t] = 1.0f;
}

namespace
{
/** sum[i] += x[i] * gain, returning the largest |x[i]| on the way: one pass instead of two. */
float addScaledMeasuring (const float* x, float gain, float* sum, int numSamples) noexcept
{
    const Float4 g = Float4::broadcast (gain);
    Float4 largest = Float4::broadcast (0.0f);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const Float4 v = Float4::load (x + i);
        (Float4::load (sum + i) + v * g).store (sum + i);
        largest = Float4::max (largest, Float4::abs (v));
    }
    float lanes[4];
    largest.store (lanes);
    float result = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    for (; i < numSamples; ++i)
    {
        sum[i] += x[i] * gain;
        result = std::max (result, std::abs (x[i]));
    }
    return result;
}
} // namespace

template <typename Algorithm>
float ReverbEngine::runAlgorithm (Algorithm& algorithm, int index, int numSamples, float fadeTarget,
                                  const AlgorithmParameters& algorithmParameters) noexcept
{
    const auto a = static_cast<size_t> (index);
    const float gain = algorithmGain[a];
    float f = fade[a];

    // The fade acts on the input, so a deselected tail keeps ringing. Once it has arrived, the
    // step below is zero and the fade a plain gain, and a gain of exactly 1 changes no sample:
    // the algorithm then reads the pre-delayed input itself.
    const float* inLeft = algorithmInLeft.data();
    const float* inRight = algorithmInRight.data();
    if (f == fadeTarget && f == 1.0f)
    {
        inLeft = preDelayedLeft.data();
        inRight = preDelayedRight.data();
    }
    else if (f == fadeTarget)
    {
        for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        {
            algorithmInLeft[i] = f * preDelayedLeft[i];
            algorithmInRight[i] = f * preDelayedRight[i];
        }
    }
    else
    {
        for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        {
            f += std::clamp (fadeTarget - f, -fadeStep, fadeStep);
            algorithmInLeft[i] = f * preDelayedLeft[i];
            algorithmInRight[i] = f * preDelayedRight[i];
        }
    }
    fade[a] = f;

    algorithm.processBlock (inLeft, inRight, algorithmOutLeft.data(), algorithmOutRight.data(), numSamples);

    if (! allFinite (algorithmOutLeft.data(), numSamples) || ! allFinite (algorithmOutRight.data(), numSamples))
    {
        // A feedback network that holds a NaN or an infinity never recovers by itself: start
        // this algorithm afresh and let its share of the chunk fall silent.
        algorithm.reset();
        algorithm.setParameters (algorithmParameters, true);
        return 0.0f;
    }

    // A positive gain keeps the order of magnitudes through its rounding: the largest scaled
    // sample is the largest sample scaled.
    const float largestLeft = addScaledMeasuring (algorithmOutLeft.data(), gain, wetLeft.data(), numSamples);
    const float largestRight = addScaledMeasuring (algorithmOutRight.data(), gain, wetRight.data(), numSamples);
    return std::max (largestLeft, largestRight) * gain;
}

void ReverbEngine::runAlgorithms (int numSamples, int selected, const AlgorithmParameters& algorithmParameters) noexcept
{
    std::fill (wetLeft.begin(), wetLeft.begin() + numSamples, 0.0f);
    std::fill (wetRight.begin(), wetRight.begin() + numSamples, 0.0f);

    for (int index = 0; index < numAlgorithms; ++index)
    {
        const auto a = static_cast<size_t> (index);
        if (! active[a])
            continue;

        const float fadeTarget = index == selected ? 1.0f : 0.0f;
        float peak = 0.0f;
        switch (index)
        {
            case 0: peak = runAlgorithm (roomReverb, index, numSamples, fadeTarget, algorithmParameters); break;
            case 1: peak = runAlgorithm (plateReverb, index, numSamples, fadeTarget, algorithmParameters); break;
            default: peak = runAlgorithm (springReverb, index, numSamples, fadeTarget, algorithmParameters); break;
        }

        if (index == selected)
            continue;

        if (fade[a] <= 0.0f && peak < silentPeak)
        {
            silentSamples[a] += numSamples;
            if (silentSamples[a] > switchOffAfterSamples)
                active[a] = false;
        }
        else
        {
            silentSamples[a] = 0;
        }
    }
}

namespace
{
int firstSampleAbove (const float* left, const float* right, int numSamples, float level) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (std::abs (left[i]) > level || std::abs (right[i]) > level)
            return i;
    return numSamples;
}

int lastSampleAbove (const float* a, const float* b, const float* c, const float* d, int numSamples, float level) noexcept
{
    for (int i = numSamples - 1; i >= 0; --i)
        if (std::max (std::max (std::abs (a[i]), std::abs (b[i])), std::max (std::abs (c[i]), std::abs (d[i]))) > level)
            return i;
    return -1;
}
} // namespace

void ReverbEngine::moveFades (int numSamples, int selected) noexcept
{
    // runAlgorithms' bookkeeping for a run in which every algorithm stayed silent.
    for (int index = 0; index < numAlgorithms; ++index)
    {
        const auto a = static_cast<size_t> (index);
        if (! active[a])
            continue;
        const float target = index == selected ? 1.0f : 0.0f;
        float f = fade[a];
        for (int n = 0; n < numSamples && f != target; ++n)
            f += std::clamp (target - f, -fadeStep, fadeStep);
        fade[a] = f;

        if (index == selected)
            continue;
        if (fade[a] <= 0.0f)
        {
            silentSamples[a] += numSamples;
            if (silentSamples[a] > switchOffAfterSamples)
                active[a] = false;
        }
        else
        {
            silentSamples[a] = 0;
        }
    }
}

void ReverbEngine::rest (float* left, float* right, int numSamples, const EngineParameters& p, float preDelaySamples,
                         float largestLeft, float largestRight) noexcept
{
    // Fades and switch-offs are bookkeeping the next block's decisions read: they move now.
    moveFades (numSamples, p.type);
    restPreDelaySamples = preDelaySamples;
    restedSamples += numSamples;
    analyserPausedSamples += numSamples;
    outputStage.processDryOnly (left, right, numSamples, largestLeft, largestRight);
}

void ReverbEngine::catchUpRest() noexcept
{
    if (restedSamples == 0)
        return;
    const int64_t numSamples = restedSamples;
    restedSamples = 0;
    if (active[0])
        roomReverb.skipSilence (numSamples);
    if (active[1])
        plateReverb.skipSilence (numSamples);
    if (active[2])
        springReverb.skipSilence (numSamples);
    preDelay.settleAt (restPreDelaySamples);
    preDelay.skipSilent (numSamples);
    tailEq.skipSilence (numSamples);
    ducker.skipSilence (numSamples);
}

bool ReverbEngine::analysisWanted (const EngineParameters& p) const noexcept
{
    return p.smart || analysisShown || outputStage.getSmartBlend() != 0.0f;
}

void ReverbEngine::resumeAnalysis (const EngineParameters& p) noexcept
{
    if (analyserStale)
    {
        // Its rings hold whatever went by before it stopped: start afresh, and blend the
        // cleaned wet in once it comes back whole, one frame later.
        smartAnalyser.reset();
        if (p.smart)
        {
            smartWarmupSamples = smartAnalyser.getFftSize();
            setOutputTargets (p);
        }
    }
    else
    {
        // Only silence went by: silence puts it back on its hop, where running through would
        // have left it.
        std::fill (algorithmInLeft.begin(), algorithmInLeft.end(), 0.0f);
        auto behind = static_cast<int> (analyserPausedSamples % smartAnalyser.getHopSize());
        while (behind > 0)
        {
            const int count = std::min (behind, maxChunk);
            smartAnalyser.exchangeBlock (algorithmInLeft.data(), algorithmInLeft.data(), algorithmInLeft.data(),
                                         algorithmOutLeft.data(), algorithmOutRight.data(), count);
            behind -= count;
        }
    }
    analyserPaused = analyserStale = false;
    analyserPausedSamples = 0;
}

bool ReverbEngine::smartHasSettled() const noexcept
{
    // Resting stops SMART's frames: only where more silent frames would change nothing.
    if (analyserPaused)
        return true;
    const float blend = outputStage.getSmartBlend();
    if (blend != 0.0f && blend != 1.0f)
        return false;
    const auto& partials = smartAnalyser.getPartials();
    if (partials.getNumPartials() != 0 || partials.isPitchCurrent())
        return false;
    const auto& cuts = smartAnalyser.getClashCut().getCutDbs();
    return std::all_of (cuts.begin(), cuts.end(), [] (float cut) { return cut == 0.0f; });
}

void ReverbEngine::noteQuiet (const float* dryLeft, const float* dryRight, int numSamples) noexcept
{
    const int lastLoud = lastSampleAbove (dryLeft, dryRight, wetLeft.data(), wetRight.data(), numSamples, silentPeak);
    quietSamples = lastLoud < 0 ? quietSamples + numSamples : numSamples - 1 - lastLoud;
}

void ReverbEngine::runWetPath (float* left, float* right, int numSamples, const EngineParameters& p, float preDelaySamples) noexcept
{
    wetPathSamples += static_cast<uint64_t> (numSamples);

    const bool analysing = analysisWanted (p);
    if (analysing && analyserPaused)
        resumeAnalysis (p);

    preDelay.process (left, right, preDelayedLeft.data(), preDelayedRight.data(), numSamples, preDelaySamples);
    runAlgorithms (numSamples, p.type, p.algorithmParameters());

    // The ducker's follower rides in the tail EQ's loop (see processBlockFollowing).
    tailEq.processBlockFollowing (wetLeft.data(), wetRight.data(), numSamples, ducker.getFollower(), left, right, duckGains.data());
    noteQuiet (left, right, numSamples);
    if (analysing)
    {
        for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
            dryMid[i] = (left[i] + right[i]) * 0.5f;
        smartAnalyser.exchangeBlock (wetLeft.data(), wetRight.data(), dryMid.data(), cleanLeft.data(), cleanRight.data(), numSamples);
        if (smartWarmupSamples > 0)
        {
            smartWarmupSamples = std::max (smartWarmupSamples - numSamples, 0);
            if (smartWarmupSamples == 0)
                setOutputTargets (p);
        }
    }
    else
    {
        // SMART off, its blend closed, nothing showing it: neither its cut nor its analysis
        // is heard or seen. The output stage reads only the untouched wet.
        analyserPaused = analyserStale = true;
        analyserPausedSamples += numSamples;
    }

    ducker.gainsFromLevels (duckGains.data(), numSamples, p.duck);
    const OutputStage::Wet wet { wetLeft.data(), wetRight.data(), cleanLeft.data(), cleanRight.data(), duckGains.data() };
    if (! outputStage.process (left, right, wet, numSamples))
    {
        // Something past the algorithms (tail EQ, SMART, a smoother) has gone non-finite: the
        // output stage has silenced it, and the engine starts afresh.
        clearState();
        return;
    }

    if (restAllowed && quietSamples >= restAfterSamples && ducker.isQuiet() && smartHasSettled())
    {
        // What the lines still hold lies below anything heard and would only decay further:
        // they wake silent, as after a long rest.
        resting = true;
        analyserPaused = true;
        preDelay.clearLines();
        if (active[0])
            roomReverb.clearSignal();
        if (active[1])
            plateReverb.clearSignal();
        if (active[2])
            springReverb.clearSignal();
        tailEq.clear();
    }
}

void ReverbEngine::process (float* left, float* right, int numSamples, const EngineParameters& parameters) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxChunk);
    if (numSamples == 0)
        return;

    // Whatever the host sends, the DSP below sees values inside their ranges and finite input
    // within +60 dBFS; a non-finite sample is taken as silence, in the dry path too.
    // The host sends the same values block after block: they are brought into range once.
    if (! rangedValid || ! (parameters == lastRawParameters))
    {
        lastRawParameters = parameters;
        rangedParameters = withinRanges (parameters);
        rangedValid = true;
    }
    const EngineParameters& p = rangedParameters;
    // Digital silence, what a resting engine mostly gets, needs no taming and has no peak.
    const bool silent = allZero (left, right, numSamples);
    const float largestLeft = silent ? 0.0f : tameInput (left, numSamples);
    const float largestRight = silent ? 0.0f : tameInput (right, numSamples);

    // With SMART on the cleaned wet comes back one analysis frame late: take that off the line.
    float preDelaySamples = p.preDelay * 0.001f * static_cast<float> (sampleRate);
    if (p.smart)
        preDelaySamples = std::max (preDelaySamples - static_cast<float> (smartAnalyser.getFftSize()), 0.0f);

    updateTargets (p, p.type, preDelaySamples);

    int start = 0;
    if (resting)
    {
        // At rest nearly every chunk is silent throughout, which the taming has measured.
        if (! (std::max (largestLeft, largestRight) > silentPeak))
        {
            rest (left, right, numSamples, p, preDelaySamples, largestLeft, largestRight);
            return;
        }
        // Waking takes the first sample above silence and everything after it.
        start = firstSampleAbove (left, right, numSamples, silentPeak);
        if (start > 0)
            rest (left, right, start, p, preDelaySamples, largestMagnitude (left, start, 0.0f),
                  largestMagnitude (right, start, 0.0f));
        catchUpRest();
        resting = false;
        quietSamples = 0;
    }
    runWetPath (left + start, right + start, numSamples - start, p, preDelaySamples);
}

} // namespace tarnwell
