#include "dsp/engine/ReverbEngine.h"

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
    ducker.prepare (sampleRate);
    outputStage.prepare (sampleRate);

    fadeStep = static_cast<float> (1.0 / (algorithmFadeSeconds * sampleRate));
    switchOffAfterSamples = static_cast<int32_t> (switchOffAfterSeconds * sampleRate);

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
}

void ReverbEngine::updateTargets (const EngineParameters& p, int selected, float preDelaySamples) noexcept
{
    const AlgorithmParameters algorithmParameters = p.algorithmParameters();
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

    outputStage.setTargets (p.mix, p.width, p.outputGain, p.smart);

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

template <typename Algorithm>
float ReverbEngine::runAlgorithm (Algorithm& algorithm, int index, int numSamples, float fadeTarget,
                                  const AlgorithmParameters& algorithmParameters) noexcept
{
    const auto a = static_cast<size_t> (index);
    const float gain = algorithmGain[a];
    float f = fade[a];

    // The fade acts on the input, so a deselected tail keeps ringing. Once it has arrived, the
    // step below is zero and the fade a plain gain.
    if (f == fadeTarget)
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

    algorithm.processBlock (algorithmInLeft.data(), algorithmInRight.data(), algorithmOutLeft.data(),
                            algorithmOutRight.data(), numSamples);

    if (! allFinite (algorithmOutLeft.data(), numSamples) || ! allFinite (algorithmOutRight.data(), numSamples))
    {
        // A feedback network that holds a NaN or an infinity never recovers by itself: start
        // this algorithm afresh and let its share of the chunk fall silent.
        algorithm.reset();
        algorithm.setParameters (algorithmParameters, true);
        return 0.0f;
    }

    float peak = 0.0f;
    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
    {
        const float l = algorithmOutLeft[i] * gain, r = algorithmOutRight[i] * gain;
        wetLeft[i] += l;
        wetRight[i] += r;
        peak = std::max (peak, std::max (std::abs (l), std::abs (r)));
    }
    return peak;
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

void ReverbEngine::process (float* left, float* right, int numSamples, const EngineParameters& parameters) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxChunk);
    if (numSamples == 0)
        return;

    // Whatever the host sends, the DSP below sees values inside their ranges and finite input
    // within +60 dBFS; a non-finite sample is taken as silence, in the dry path too.
    const EngineParameters p = withinRanges (parameters);
    tameInput (left, numSamples);
    tameInput (right, numSamples);

    // With SMART on the cleaned wet comes back one analysis frame late: take that off the line.
    float preDelaySamples = p.preDelay * 0.001f * static_cast<float> (sampleRate);
    if (p.smart)
        preDelaySamples = std::max (preDelaySamples - static_cast<float> (smartAnalyser.getFftSize()), 0.0f);

    const int selected = p.type;
    updateTargets (p, selected, preDelaySamples);

    preDelay.process (left, right, preDelayedLeft.data(), preDelayedRight.data(), numSamples, preDelaySamples);
    runAlgorithms (numSamples, selected, p.algorithmParameters());

    tailEq.processBlock (wetLeft.data(), wetRight.data(), numSamples);
    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        dryMid[i] = (left[i] + right[i]) * 0.5f;
    smartAnalyser.exchangeBlock (wetLeft.data(), wetRight.data(), dryMid.data(), cleanLeft.data(), cleanRight.data(), numSamples);

    ducker.process (left, right, duckGains.data(), numSamples, p.duck);
    const OutputStage::Wet wet { wetLeft.data(), wetRight.data(), cleanLeft.data(), cleanRight.data(), duckGains.data() };
    if (! outputStage.process (left, right, wet, numSamples))
    {
        // Something past the algorithms (tail EQ, SMART, a smoother) has gone non-finite: the
        // output stage has silenced it, and the engine starts afresh.
        clearState();
    }
}

} // namespace tarnwell
