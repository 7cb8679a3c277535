/*
 * Sets up and clears one spring. prepare derives the allpass stretch, the chirp cutoff, the
 * low-pass pair, the DC blocker's pole and the feedback-gain smoothing from the sample rate.
 * reset, clearSignal and skipSilent zero or move on the per-sample state that the header's
 * beginSample, endSample and reserveSlot run on. reset also zeroes the wander, the allpass
 * position and the delay's write position; clearSignal keeps all three.
 */
#include "dsp/algorithms/SpringUnit.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void SpringUnit::prepare (double sampleRate, double stretchDivisorHz)
{
    delay.prepare (sampleRate, capacitySeconds);

    // Each allpass delays by K samples, so the chirp's band ends at rate / (2 K).
    stretch = std::clamp (roundHalfAway (sampleRate / stretchDivisorHz), 1, memoryLength);
    chirpCutoff = static_cast<float> (sampleRate / (2.0 * stretch));

    // A fourth-order Butterworth low-pass keeps only the dispersive band.
    lowPass1.design (Biquad::Kind::lowPass, sampleRate, lowPassShareOfCutoff * chirpCutoff, lowPassQ1);
    lowPass2.design (Biquad::Kind::lowPass, sampleRate, lowPassShareOfCutoff * chirpCutoff, lowPassQ2);

    // At 48000 Hz this is exp(-0.00157), about 0.99843.
    dcCoefficient = static_cast<float> (std::exp (-dcBlockerRadiansPerSecond / sampleRate));
    feedbackGain.coefficient = smoothingCoefficient (feedbackGainSmoothingSeconds, sampleRate);
}

void SpringUnit::reset() noexcept
{
    // clear() also puts the write position back to zero, which clearSignal's silence() keeps.
    delay.clear();
    for (auto& stage : allpassMemory)
        stage.fill (0.0f);
    allpassIndex = 0;
    lowPass1.clear();
    lowPass2.clear();
    damping.state = 0.0f;
    dcInput = dcOutput = 0.0f;
    wander = wanderTarget = 0.0f;
    wanderCounter = 0;
}

void SpringUnit::skipSilent (int64_t numSamples) noexcept
{
    delay.skipSilent (numSamples);
    // This is the position numSamples calls of reserveSlot would reach. Masking the 64-bit sum
    // keeps it in 0..31 for any count.
    allpassIndex = static_cast<int32_t> ((allpassIndex + numSamples) & memoryMask);
}

void SpringUnit::clearSignal() noexcept
{
    delay.silence();
    for (auto& stage : allpassMemory)
        stage.fill (0.0f);
    lowPass1.clear();
    lowPass2.clear();
    damping.state = 0.0f;
    dcInput = dcOutput = 0.0f;
}

} // namespace tarnwell
