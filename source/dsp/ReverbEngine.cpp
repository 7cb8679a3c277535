/*
 * Turns one chunk of stereo input into the mixed reverb output, in place. process clamps
 * parameters and input, and updateTargets sets the smoothers' targets. preDelayChunk delays the
 * input, and runAlgorithms feeds every active algorithm through its own input fade so that a
 * change of type crossfades. The summed wet is filtered, passed with the dry mid through the SMART
 * analyser, then widened, ducked and mixed sample by sample. prepare sets the rates the fades and
 * smoothers use and then calls clearState, whose firstBlock flag makes the next chunk start at its
 * targets; peak fields grow across calls until resetPeaks.
 */
#include "dsp/ReverbEngine.h"

#include "dsp/Primitives.h"
#include "dsp/SignalGuards.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    roomReverb.prepare (sampleRate);
    plateReverb.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    tailEq.prepare (sampleRate);
    smartAnalyser.prepare (sampleRate);
    preDelayLeft.prepare (sampleRate, 0.3f);
    preDelayRight.prepare (sampleRate, 0.3f);

    // A pre-delay crossfade runs 25 ms and an algorithm's input fade 20 ms: at 48 kHz the steps
    // are 1/1200 and 1/960 per sample.
    crossfadeStep = static_cast<float> (1.0 / (0.025 * sampleRate));
    fadeStep = static_cast<float> (1.0 / (0.02 * sampleRate));
    // Coefficients for the per-sample smoothers in process and for duckGain's envelope.
    smoothing = smoothingCoefficient (0.02, sampleRate);
    smartSmoothing = smoothingCoefficient (0.06, sampleRate);
    duckAttack = smoothingCoefficient (0.008, sampleRate);
    duckRelease = smoothingCoefficient (0.3, sampleRate);

    // Clearing after the rates are set leaves firstBlock true, so the first chunk at the new rate
    // starts its gains and pre-delay at their targets.
    clearState();
    resetPeaks();
}

// Silences every part and marks every algorithm inactive. With firstBlock set, the next
// updateTargets jumps each smoothed gain and the pre-delay straight to its target, and opens the
// selected algorithm at full fade instead of gliding in.
void ReverbEngine::clearState() noexcept
{
    roomReverb.reset();
    plateReverb.reset();
    springReverb.reset();
    tailEq.clear();
    smartAnalyser.reset();
    preDelayLeft.clear();
    preDelayRight.clear();

    preDelayCurrent = preDelayTarget = 0.0f;
    crossfading = false;
    crossfadePosition = 0.0f;
    active.fill (false);
    fade.fill (0.0f);
    silentSamples.fill (0);
    firstBlock = true;
    duckEnvelope = 0.0f;
    duckReductionDb = 0.0f;
}

void ReverbEngine::updateTargets (const EngineParameters& p, int selected, float preDelaySamples) noexcept
{
    const AlgorithmParameters algorithmParameters = p.algorithmParameters();
    // Every algorithm gets the new controls each chunk, active or not, without snapping; only a
    // newly started one is snapped below.
    roomReverb.setParameters (algorithmParameters, false);
    plateReverb.setParameters (algorithmParameters, false);
    springReverb.setParameters (algorithmParameters, false);

    tailEq.setTargets (p.lowCut, p.highCut);

    smartAnalyser.enabled = p.smart;
    // A strength of 0.6 allows up to 12 dB of cut; with SMART off the cut is 0.
    smartAnalyser.maxCutDb = p.smart ? std::clamp (p.strength, 0.0f, 1.0f) * 20.0f : 0.0f;

    // The dry stays at full level up to 50 % mix; the wet reaches full level at 50 %.
    const float m = std::clamp (p.mix, 0.0f, 1.0f);
    // Mix 0.3 gives dry 1 and wet 0.6, while mix 0.75 gives dry 0.5 and wet 1. An output gain of
    // -6 dB becomes about 0.501.
    dryTarget = std::min (2.0f * (1.0f - m), 1.0f);
    wetTarget = std::min (2.0f * m, 1.0f);
    outputGainTarget = static_cast<float> (std::pow (10.0, static_cast<double> (p.outputGain) / 20.0));
    widthTarget = std::clamp (p.width, 0.0f, 1.5f);
    smartBlendTarget = p.smart ? 1.0f : 0.0f;

    // Kept because firstBlock is cleared before the fade decision below needs it.
    const bool wasFirstBlock = firstBlock;
    if (firstBlock)
    {
        preDelayCurrent = preDelaySamples;
        dryGain = dryTarget;
        wetGain = wetTarget;
        outputGainLinear = outputGainTarget;
        width = widthTarget;
        smartBlend = smartBlendTarget;
        firstBlock = false;
    }

    const auto t = static_cast<size_t> (selected);
    // An algorithm that had switched off starts from a reset state, snapped to the controls, with
    // its input fade at 0 so it fades in. One that is still active, such as one still ringing
    // after a switch away, keeps its tail, and its fade continues from where it is.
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
    // Right after clearState there is nothing to fade from, so the selected algorithm gets full
    // input at once.
    if (wasFirstBlock)
        fade[t] = 1.0f;
}

float ReverbEngine::readPreDelay (const DelayLine& line, float targetSamples) noexcept
{
    // The line is read after this sample's push, so +1 makes a delay of d samples.
    if (! crossfading)
        return line.readLinear (preDelayCurrent + 1.0f);

    // During a crossfade both taps are read and mixed linearly: position 0 is all old tap and 1 is
    // all new.
    const float oldTap = line.readLinear (preDelayCurrent + 1.0f);
    const float newTap = line.readLinear (targetSamples + 1.0f);
    return oldTap + (newTap - oldTap) * crossfadePosition;
}

void ReverbEngine::preDelayChunk (const float* left, const float* right, int numSamples, float targetSamples) noexcept
{
    const auto count = static_cast<size_t> (numSamples);
    // Zeroed because runAlgorithm adds each algorithm's output into these buffers.
    std::fill (wetLeft.begin(), wetLeft.begin() + static_cast<std::ptrdiff_t> (count), 0.0f);
    std::fill (wetRight.begin(), wetRight.begin() + static_cast<std::ptrdiff_t> (count), 0.0f);

    if (! crossfading && preDelayCurrent == targetSamples)
    {
        // The usual case: the tap sits still for the whole chunk, so its position is worked
        // out once. Read after the push, so +1 makes a delay of preDelayCurrent samples.
        const auto tapLeft = preDelayLeft.makeLinearTap (preDelayCurrent + 1.0f);
        const auto tapRight = preDelayRight.makeLinearTap (preDelayCurrent + 1.0f);
        for (size_t i = 0; i < count; ++i)
        {
            preDelayLeft.push (left[i]);
            preDelayRight.push (right[i]);
            preDelayedLeft[i] = preDelayLeft.readLinear (tapLeft);
            preDelayedRight[i] = preDelayRight.readLinear (tapRight);
        }
        return;
    }

    // Changes of more than 2 ms of delay (96 samples at 48 kHz) crossfade; smaller ones slide.
    const float jumpThreshold = static_cast<float> (0.002 * sampleRate);

    for (int j = 0; j < numSamples; ++j)
    {
        preDelayLeft.push (left[j]);
        preDelayRight.push (right[j]);

        if (! crossfading)
        {
            // Sliding moves at most 0.05 sample per sample, so a 10-sample change takes 200
            // samples.
            const float d = targetSamples - preDelayCurrent;
            if (std::abs (d) > jumpThreshold)
            {
                // Large jumps crossfade between the old and the new tap instead of sliding.
                preDelayTarget = targetSamples;
                crossfading = true;
                crossfadePosition = 0.0f;
            }
            else
            {
                // Small changes slide the tap: a pitch bend of at most 5 %.
                preDelayCurrent += std::clamp (d, -0.05f, 0.05f);
            }
        }

        const auto i = static_cast<size_t> (j);
        // preDelayTarget is the tap readPreDelay crossfades to. It was fixed when the crossfade
        // began, so a change arriving mid-crossfade waits until this one ends and is then slid or
        // crossfaded in turn.
        preDelayedLeft[i] = readPreDelay (preDelayLeft, preDelayTarget);
        preDelayedRight[i] = readPreDelay (preDelayRight, preDelayTarget);

        if (crossfading)
        {
            crossfadePosition += crossfadeStep;
            if (crossfadePosition >= 1.0f)
            {
                // The crossfade ends after about 1/crossfadeStep samples, and the new tap becomes
                // the steady one.
                preDelayCurrent = preDelayTarget;
                crossfading = false;
            }
        }
    }
}

// Fades one algorithm's input toward fadeTarget, runs the algorithm on the chunk, and adds its
// output times algorithmGain into the wet buffers. Returns the chunk's largest scaled output
// sample, which runAlgorithms uses to decide when to switch the algorithm off.
template <typename Algorithm>
float ReverbEngine::runAlgorithm (Algorithm& algorithm, int index, int numSamples, float fadeTarget,
                                  const AlgorithmParameters& algorithmParameters) noexcept
{
    const auto a = static_cast<size_t> (index);
    const float gain = algorithmGain[a];
    float f = fade[a];

    // The fade acts on the input, so a deselected tail keeps ringing.
    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
    {
        // The fade moves at most fadeStep per sample, so a full rise or fall takes 20 ms; it is
        // stored back for the next chunk.
        f += std::clamp (fadeTarget - f, -fadeStep, fadeStep);
        algorithmInLeft[i] = f * preDelayedLeft[i];
        algorithmInRight[i] = f * preDelayedRight[i];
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
        // A zero peak lets the silence count run on, and nothing of this chunk reaches the wet
        // sum.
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
    // 12000 samples at 48 kHz.
    const int offAfterSamples = static_cast<int> (0.25 * sampleRate);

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

        // The selected algorithm is never switched off.
        if (index == selected)
            continue;

        // A deselected algorithm switches off after a quarter second of silence.
        if (fade[a] <= 0.0f && peak < 0.00001f)
        {
            silentSamples[a] += numSamples;
            if (silentSamples[a] > offAfterSamples)
                active[a] = false;
        }
        else
        {
            silentSamples[a] = 0;
        }
    }
}

// Follows the louder dry channel with a fast rise and a slow fall, and turns that level into a wet
// gain. The envelope runs even with duck off, so turning duck on starts from the current level;
// duckReductionDb keeps the reduction applied.
inline float ReverbEngine::duckGain (float dryLeft, float dryRight, float duck) noexcept
{
    const float x = std::max (std::abs (dryLeft), std::abs (dryRight));
    duckEnvelope += (x - duckEnvelope) * (x > duckEnvelope ? duckAttack : duckRelease);

    // Amounts up to 0.001 count as off.
    if (duck <= 0.001f)
    {
        duckReductionDb = 0.0f;
        return 1.0f;
    }

    // No reduction at -50 dBFS and below, full depth (18 dB x duck) at -15 dBFS and above.
    const float level = duckEnvelope <= 0.000001f ? -120.0f : 20.0f * std::log10 (duckEnvelope);
    // An envelope of 0.1 is -20 dBFS, so amount = 30 / 35 = 0.857. With duck 1 that takes 15.4 dB
    // off, a gain of about 0.169.
    const float amount = std::clamp ((level + 50.0f) / 35.0f, 0.0f, 1.0f);
    duckReductionDb = duck * 18.0f * amount;
    return std::pow (10.0f, -duckReductionDb / 20.0f);
}

void ReverbEngine::process (float* left, float* right, int numSamples, const EngineParameters& parameters) noexcept
{
    // Counts above maxChunk are cut to it; the processor never passes more.
    numSamples = std::clamp (numSamples, 0, maxChunk);
    if (numSamples == 0)
        return;

    // Whatever the host sends, the DSP below sees values inside their ranges and finite input
    // within +60 dBFS; a non-finite sample is taken as silence, in the dry path too.
    const EngineParameters p = withinRanges (parameters);
    tameInput (left, numSamples);
    tameInput (right, numSamples);

    // With SMART on the cleaned wet comes back one analysis frame late: take that off the line.
    float preDelaySamples = std::clamp (p.preDelay, 0.0f, 250.0f) * 0.001f * static_cast<float> (sampleRate);
    if (p.smart)
        preDelaySamples = std::max (preDelaySamples - static_cast<float> (smartAnalyser.getFftSize()), 0.0f);

    // The type is clamped to the three algorithms.
    const int selected = std::clamp (p.type, 0, 2);
    updateTargets (p, selected, preDelaySamples);

    preDelayChunk (left, right, numSamples, preDelaySamples);
    runAlgorithms (numSamples, selected, p.algorithmParameters());

    // Tail EQ runs before SMART so that the analyser works on the filtered wet, with the dry's mid
    // as its reference.
    tailEq.processBlock (wetLeft.data(), wetRight.data(), numSamples);
    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        dryMid[i] = (left[i] + right[i]) * 0.5f;
    smartAnalyser.exchangeBlock (wetLeft.data(), wetRight.data(), dryMid.data(), cleanLeft.data(), cleanRight.data(), numSamples);

    const float halfPi = 1.5707963267948966f;
    for (int j = 0; j < numSamples; ++j)
    {
        const auto i = static_cast<size_t> (j);
        const float dryLeft = left[j];
        const float dryRight = right[j];

        const float wL = wetLeft[i], wR = wetRight[i];

        // The SMART switch is smoothed per sample. Near either end the trigonometry is skipped and
        // one signal is used alone.
        smartBlend += (smartBlendTarget - smartBlend) * smartSmoothing;
        float l = wL, r = wR;
        if (smartBlend > 0.9995f)
        {
            l = cleanLeft[i];
            r = cleanRight[i];
        }
        else if (smartBlend > 0.0005f)
        {
            // Equal-power crossfade between cleaned and untouched wet.
            const float a = smartBlend * halfPi;
            // Halfway, both weights are sin(pi/4) = cos(pi/4) ≈ 0.707, which keeps the power
            // constant.
            const float s = std::sin (a), c = std::cos (a);
            l = s * cleanLeft[i] + c * wL;
            r = s * cleanRight[i] + c * wR;
        }

        width += (widthTarget - width) * smoothing;
        const float mid = (l + r) * 0.5f;
        // Width 0 gives mono, 1 leaves the image as it is, and 1.5 raises the side by half.
        const float side = (l - r) * 0.5f * width;

        const float g = duckGain (dryLeft, dryRight, p.duck);
        const float wetOutLeft = (mid + side) * g;
        const float wetOutRight = (mid - side) * g;
        // Measured after ducking but before the mix and output gains.
        peakWet = std::max (peakWet, std::max (std::abs (wetOutLeft), std::abs (wetOutRight)));

        dryGain += (dryTarget - dryGain) * smoothing;
        wetGain += (wetTarget - wetGain) * smoothing;
        outputGainLinear += (outputGainTarget - outputGainLinear) * smoothing;

        // Output = (wet x wetGain + dry x dryGain) x outputGain, with all three gains smoothed
        // toward their targets.
        left[j] = (wetOutLeft * wetGain + dryGain * dryLeft) * outputGainLinear;
        right[j] = (wetOutRight * wetGain + dryGain * dryRight) * outputGainLinear;
    }

    if (! allFinite (left, numSamples) || ! allFinite (right, numSamples))
    {
        // Last line of defence: something past the algorithms (tail EQ, SMART, a smoother) has
        // gone non-finite. The host never gets such a sample, and the engine starts afresh.
        for (int j = 0; j < numSamples; ++j)
        {
            left[j] = std::isfinite (left[j]) ? left[j] : 0.0f;
            right[j] = std::isfinite (right[j]) ? right[j] : 0.0f;
        }
        // clearState makes the next chunk snap every gain and restart the selected algorithm.
        clearState();
        peakWet = std::isfinite (peakWet) ? peakWet : 0.0f;
    }

    // The meters read the final output after any clean-up, and keep the maximum across chunks
    // until resetPeaks.
    for (int j = 0; j < numSamples; ++j)
    {
        peakLeft = std::max (peakLeft, std::abs (left[j]));
        peakRight = std::max (peakRight, std::abs (right[j]));
    }
}

} // namespace tarnwell
