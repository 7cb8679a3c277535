#include "dsp/SpringUnit.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void SpringUnit::prepare (double sampleRate, double stretchDivisorHz)
{
    delay.prepare (sampleRate, 0.2f);

    // Each allpass delays by K samples, so the chirp's band ends at rate / (2 K).
    stretch = std::clamp (roundHalfAway (sampleRate / stretchDivisorHz), 1, memoryLength);
    chirpCutoff = static_cast<float> (sampleRate / (2.0 * stretch));

    // A fourth-order Butterworth low-pass keeps only the dispersive band.
    lowPass1.design (Biquad::Kind::lowPass, sampleRate, 0.95 * chirpCutoff, 0.5412);
    lowPass2.design (Biquad::Kind::lowPass, sampleRate, 0.95 * chirpCutoff, 1.3066);

    // 12 Hz DC blocker: exp(-2 pi x 12 / rate).
    dcCoefficient = static_cast<float> (std::exp (-75.39822368615503 / sampleRate));
    feedbackGain.coefficient = smoothingCoefficient (0.03, sampleRate);
}

void SpringUnit::reset() noexcept
{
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

} // namespace tarnwell
