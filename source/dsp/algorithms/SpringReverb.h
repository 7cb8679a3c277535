#pragma once

#include "dsp/core/Biquad.h"
#include "dsp/algorithms/AlgorithmParameters.h"
#include "dsp/algorithms/SpringUnit.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** SPRING: three dispersive springs of different lengths. The input is high-passed and
    softly saturated, drives all three, and each spring's chirping echoes go left, right or
    (the third) to both sides in opposite polarity. */
class SpringReverb
{
public:
    static constexpr int numSprings = 3;
    static constexpr float maxLoopGain = 0.985f;

    // The tank's design, named once for the code and for the tests' plain model of it.
    // Per spring: rate / divisor gives the allpass stretch K, then the base delay in seconds.
    static constexpr std::array<double, numSprings> stretchDivisorHz { 8600.0, 7800.0, 9400.0 };
    static constexpr std::array<float, numSprings> baseDelaySeconds { 0.027f, 0.0335f, 0.039f };
    static constexpr double maxGainForAnyDecay = 0.99995;
    static constexpr double inputHighPassHz = 90.0, inputHighPassQ = 0.7071;
    // The drive: tanh (driveSaturation x input) x driveGain.
    static constexpr float driveSaturation = 1.6f, driveGain = 0.625f;
    static constexpr float maxDelayStepSamples = 0.02f;
    static constexpr double dripSmoothingSeconds = 0.05;
    static constexpr uint32_t noiseSeedAtReset = 0x1234567u;
    // Size scales the delays by sizeScaleAtZero + sizeScaleRange x size; character sets the
    // allpass coefficient (the drip) to dripAtZero + dripRange x character.
    static constexpr float sizeScaleAtZero = 0.6f, sizeScaleRange = 0.8f;
    static constexpr float dripAtZero = 0.42f, dripRange = 0.33f;
    // The deepest wander (modulation 1), in seconds of delay.
    static constexpr float wanderSecondsAtFull = 0.0006f;
    static constexpr float thirdSpringSpread = 0.55f;
    static constexpr float outputGain = 0.72f;

    void prepare (double newSampleRate);
    void reset();
    void setParameters (const AlgorithmParameters& parameters, bool snap);
    /** Moves on by numSamples of silence without running the springs: what glides or smooths
        gets where those samples would have taken it, and the springs' wander draws its goals
        and follows them as it would have (its one-pole cannot be jumped exactly, so it runs,
        a few operations a sample); the delays keep what they hold. */
    void skipSilence (int64_t numSamples) noexcept;
    /** Silences every line and filter memory; oscillators, glides and smoothers stay where
        they are. For a tail that has died away below anything heard, before a rest. */
    void clearSignal() noexcept;
    void processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;
    /** The same as processSample over numSamples samples. */
    void processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    // Read-outs for tests and displays.
    const SpringUnit& getSpring (int index) const noexcept { return springs[static_cast<size_t> (index)]; }
    float getDripTarget() const noexcept { return dripTarget; }
    float getDripCurrent() const noexcept { return dripCurrent; }
    float getWanderDepth() const noexcept { return wanderDepth; }
    uint32_t getNoiseSeed() const noexcept { return noiseSeed; }
    /** Loop time in seconds of spring i at the current targets, as the loop gain uses it. */
    double getLoopSeconds (int index) const noexcept;

private:
    /** The first half of this sample's cascades and the second half of the previous one's. */
    void disperse (std::array<float, numSprings>& current, float a) noexcept;

    double sampleRate = 44100.0;
    AlgorithmParameters currentParameters;
    std::array<SpringUnit, numSprings> springs;
    Biquad inputHighPass;
    float dripCurrent = 0.5f, dripTarget = 0.5f, dripCoefficient = 1.0f;
    float maxDelayStep = maxDelayStepSamples;
    float wanderDepth = 0.0f;
    uint32_t noiseSeed = noiseSeedAtReset;

    // The cascades are pipelined over two samples: each call runs stages 0-39 of this sample
    // together with stages 40-79 of the previous one, so six independent chains overlap
    // instead of three. This holds the previous sample halfway through, with the allpass
    // coefficient and damping it was started with. The samples come out exactly as without
    // the pipeline: a cascade's result is not heard before it has gone round the delay.
    std::array<float, numSprings> halfwayValue {};
    std::array<float, numSprings> halfwayDamping {};
    float halfwayDrip = 0.0f;
};

} // namespace tarnwell
