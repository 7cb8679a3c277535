#include "dsp/algorithms/SpringReverb.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
void SpringReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (size_t i = 0; i < springs.size(); ++i)
        springs[i].prepare (sampleRate, stretchDivisorHz[i]);

    // Keeps rumble out of the springs.
    inputHighPass.design (Biquad::Kind::highPass, sampleRate, inputHighPassHz, inputHighPassQ);
    maxDelayStep = maxDelayStepSamples;
    dripCoefficient = smoothingCoefficient (dripSmoothingSeconds, sampleRate);

    reset();
    setParameters (currentParameters, true);
}

void SpringReverb::reset()
{
    for (auto& spring : springs)
        spring.reset();
    inputHighPass.clear();
    noiseSeed = noiseSeedAtReset;

    // A silent "previous sample" on all-zero state: finishing it writes only zeros.
    halfwayValue.fill (0.0f);
    halfwayDamping.fill (1.0f);
    halfwayDrip = 0.0f;
}

void SpringReverb::clearSignal() noexcept
{
    for (auto& spring : springs)
        spring.clearSignal();
    inputHighPass.clear();
    halfwayValue.fill (0.0f);
}

double SpringReverb::getLoopSeconds (int index) const noexcept
{
    // Two passes along the delay plus the low-frequency group delay of the 80 allpasses.
    const auto& spring = springs[static_cast<size_t> (index)];
    const double a = dripTarget;
    return 2.0 * spring.delayTarget / sampleRate
           + SpringUnit::numStages * spring.stretch * (1.0 - a) / (1.0 + a) / sampleRate;
}

void SpringReverb::setParameters (const AlgorithmParameters& parameters, bool snap)
{
    currentParameters = parameters;
    const float s = std::clamp (parameters.size, 0.0f, 1.0f);
    const float c = std::clamp (parameters.character, 0.0f, 1.0f);
    const float m = std::clamp (parameters.modulation, 0.0f, 1.0f);
    const auto sr = static_cast<float> (sampleRate);

    const float sizeScale = sizeScaleRange * s + sizeScaleAtZero;
    dripTarget = dripRange * c + dripAtZero;
    if (snap)
        dripCurrent = dripTarget;

    for (size_t i = 0; i < springs.size(); ++i)
    {
        auto& spring = springs[i];
        spring.delayTarget = baseDelaySeconds[i] * sizeScale * sr;
        if (snap)
            spring.delayCurrent = spring.delayTarget;

        const double gain = std::min (loopGainForDecay (getLoopSeconds (static_cast<int> (i)), parameters.decay),
                                      maxGainForAnyDecay);
        spring.feedbackGain.setTarget (static_cast<float> (std::min (gain, static_cast<double> (maxLoopGain))), snap);

        // Damping only acts below the chirp band's upper edge; above it the low-passes rule.
        const double dampingHz = parameters.damping < spring.chirpCutoff ? static_cast<double> (parameters.damping) : sampleRate;
        spring.damping.coefficient = onePoleCoefficient (sampleRate, dampingHz);
    }

    wanderDepth = sr * m * wanderSecondsAtFull;
}

void SpringReverb::disperse (std::array<float, numSprings>& current, float a) noexcept
{
    // Each stage is the allpass (a + z^-K) / (1 + a z^-K) on a 32-sample memory. Locals keep
    // the six chains in registers: the memories cannot alias them.
    constexpr int half = SpringUnit::numStages / 2;
    constexpr size_t secondHalf = static_cast<size_t> (half) * SpringUnit::memoryLength;
    const float b = halfwayDrip;
    float v0 = current[0], v1 = current[1], v2 = current[2];
    float u0 = halfwayValue[0], u1 = halfwayValue[1], u2 = halfwayValue[2];

    // This sample writes at allpassIndex; the previous one wrote one place before it.
    const auto position = [this] (size_t spring, int offset)
    {
        return static_cast<size_t> ((springs[spring].allpassIndex + offset) & SpringUnit::memoryMask);
    };
    const size_t w0 = position (0, 0), w1 = position (1, 0), w2 = position (2, 0);
    const size_t r0 = position (0, -springs[0].stretch), r1 = position (1, -springs[1].stretch), r2 = position (2, -springs[2].stretch);
    const size_t pw0 = position (0, -1), pw1 = position (1, -1), pw2 = position (2, -1);
    const size_t pr0 = position (0, -1 - springs[0].stretch), pr1 = position (1, -1 - springs[1].stretch),
                 pr2 = position (2, -1 - springs[2].stretch);

    float* m0 = springs[0].allpassMemory[0].data();
    float* m1 = springs[1].allpassMemory[0].data();
    float* m2 = springs[2].allpassMemory[0].data();
    for (int stage = 0; stage < half; ++stage)
    {
        float* n0 = m0 + secondHalf;
        float* n1 = m1 + secondHalf;
        float* n2 = m2 + secondHalf;

        const float z0 = m0[r0], z1 = m1[r1], z2 = m2[r2];
        const float x0 = v0 - a * z0, x1 = v1 - a * z1, x2 = v2 - a * z2;
        m0[w0] = x0;
        m1[w1] = x1;
        m2[w2] = x2;
        v0 = a * x0 + z0;
        v1 = a * x1 + z1;
        v2 = a * x2 + z2;

        const float y0 = n0[pr0], y1 = n1[pr1], y2 = n2[pr2];
        const float q0 = u0 - b * y0, q1 = u1 - b * y1, q2 = u2 - b * y2;
        n0[pw0] = q0;
        n1[pw1] = q1;
        n2[pw2] = q2;
        u0 = b * q0 + y0;
        u1 = b * q1 + y1;
        u2 = b * q2 + y2;

        m0 += SpringUnit::memoryLength;
        m1 += SpringUnit::memoryLength;
        m2 += SpringUnit::memoryLength;
    }

    current = { v0, v1, v2 };
    halfwayValue = { u0, u1, u2 };
}

void SpringReverb::skipSilence (int64_t numSamples) noexcept
{
    // The drip's one-pole stops a few ulps short of its target: run it until it stops moving.
    for (int64_t n = 0; n < numSamples; ++n)
    {
        const float next = dripCurrent + (dripTarget - dripCurrent) * dripCoefficient;
        if (next == dripCurrent)
            break;
        dripCurrent = next;
    }
    for (auto& spring : springs)
    {
        spring.delayCurrent = glideSkipping (spring.delayCurrent, spring.delayTarget, maxDelayStep, numSamples);
        spring.feedbackGain.skip (numSamples);
        spring.skipSilent (numSamples);
    }
    for (int64_t n = 0; n < numSamples; ++n)
        for (auto& spring : springs)
            spring.wanderStep (wanderDepth, noiseSeed);
}

void SpringReverb::processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const float x = (inLeft + inRight) * 0.5f;
    const float h = inputHighPass.process (x);
    // Soft saturation of the drive, as a spring's transducer would.
    const float drive = std::tanh (driveSaturation * h) * driveGain;

    dripCurrent += (dripTarget - dripCurrent) * dripCoefficient;
    const float a = dripCurrent;

    // The springs draw wander goals from one generator, in the order 0, 1, 2.
    std::array<float, numSprings> v {}, tap {};
    for (size_t i = 0; i < numSprings; ++i)
        v[i] = springs[i].beginSample (drive, maxDelayStep, wanderDepth, noiseSeed, tap[i]);

    // The previous sample's cascades finish here and go into the slots reserved for them.
    disperse (v, a);
    for (size_t i = 0; i < numSprings; ++i)
        springs[i].endSample (halfwayValue[i], halfwayDamping[i]);

    halfwayValue = v;
    halfwayDrip = a;
    for (size_t i = 0; i < numSprings; ++i)
    {
        halfwayDamping[i] = springs[i].damping.coefficient;
        springs[i].reserveSlot();
    }

    outLeft = (tap[0] + thirdSpringSpread * tap[2]) * outputGain;
    outRight = (tap[1] - thirdSpringSpread * tap[2]) * outputGain;
}

void SpringReverb::processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        processSample (inLeft[n], inRight[n], outLeft[n], outRight[n]);
}

} // namespace tarnwell
