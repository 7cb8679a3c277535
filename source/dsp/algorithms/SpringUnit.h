#pragma once

#include "dsp/core/Biquad.h"
#include "dsp/core/DelayLine.h"
#include "dsp/core/Primitives.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** One spring of the tank: a delay loop whose feedback runs through 80 stretched allpasses
    (the dispersion that makes each round trip chirp), a fourth-order low-pass at the chirp's
    upper edge, optional damping and a DC blocker. SpringReverb drives three of them and runs
    their three allpass cascades side by side. */
struct SpringUnit
{
    static constexpr int numStages = 80;
    static constexpr int memoryLength = 32;
    static constexpr int32_t memoryMask = memoryLength - 1;

    static constexpr float capacitySeconds = 0.2f;
    // The fourth-order Butterworth low-pass: two sections at this share of the chirp's cutoff.
    static constexpr double lowPassShareOfCutoff = 0.95;
    static constexpr double lowPassQ1 = 0.5412, lowPassQ2 = 1.3066;
    // The DC blocker's pole is exp(-this / rate): 2 pi x 12 Hz.
    static constexpr double dcBlockerRadiansPerSecond = 75.39822368615503;
    static constexpr double feedbackGainSmoothingSeconds = 0.03;
    // The wander draws a new goal every wanderPeriod samples from a linear congruential
    // generator shared by the springs, and follows it with a slow one-pole.
    static constexpr int32_t wanderPeriod = 2048;
    static constexpr float wanderSmoothing = 0.0004f;
    static constexpr uint32_t noiseMultiplier = 1664525u, noiseIncrement = 1013904223u;

    /** Sizes the delay and designs the rate-dependent filters; may allocate. */
    void prepare (double sampleRate, double stretchDivisorHz);
    void reset() noexcept;
    /** Silences the delay and every filter memory; the wander and the glides stay. */
    void clearSignal() noexcept;
    /** Moves the delay and the allpass memories on by numSamples, as silence would. */
    void skipSilent (int64_t numSamples) noexcept;

    /** Delay glide, wander, the two reads and the DC blocker: returns what enters the
        allpass cascade (loop feedback plus drive) and leaves the output tap in tapOut. */
    float beginSample (float drive, float maxDelayStep, float wanderDepth, uint32_t& noiseSeed, float& tapOut) noexcept
    {
        delayCurrent = glideToward (delayCurrent, delayTarget, maxDelayStep);
        wanderStep (wanderDepth, noiseSeed);
        const float w = delayCurrent + wander;

        // The round trip (there and back) feeds the loop; the single trip is heard.
        const float back = delay.readCubic (2.0f * w);
        const float y = dcCoefficient * dcOutput + back - dcInput;
        dcInput = back;
        dcOutput = y;

        tapOut = delay.readCubic (w);
        return feedbackGain.next() * y + drive;
    }

    /** A slow random drift of the spring's length: a new goal every wanderPeriod samples. */
    void wanderStep (float wanderDepth, uint32_t& noiseSeed) noexcept
    {
        if (++wanderCounter >= wanderPeriod)
        {
            wanderCounter = 0;
            noiseSeed = noiseSeed * noiseMultiplier + noiseIncrement;
            wanderTarget = (static_cast<float> (noiseSeed >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f) * wanderDepth;
        }
        wander += (wanderTarget - wander) * wanderSmoothing;
    }

    /** The cascade's output through the low-passes and the damping (with the coefficient of
        the sample it belongs to), into the slot reserved for it by reserveSlot(). */
    void endSample (float v, float dampingCoefficient) noexcept
    {
        v = lowPass2.process (lowPass1.process (v));
        damping.state += (v - damping.state) * dampingCoefficient;
        delay.overwriteNewest (damping.state);
    }

    /** Moves the delay and the allpass memories on by one sample. The delay's new slot is
        filled by endSample() during the next sample: the nearest read is far older. */
    void reserveSlot() noexcept
    {
        delay.push (0.0f);
        allpassIndex = (allpassIndex + 1) & memoryMask;
    }

    DelayLine delay;
    std::array<std::array<float, memoryLength>, numStages> allpassMemory {};
    int32_t allpassIndex = 0;
    int32_t stretch = 1;
    float chirpCutoff = 22050.0f;
    Biquad lowPass1, lowPass2;
    OnePoleLowPass damping;
    float dcCoefficient = 0.0f;
    float dcInput = 0.0f, dcOutput = 0.0f;
    float delayCurrent = 0.0f, delayTarget = 0.0f;
    SmoothedValue feedbackGain;
    float wander = 0.0f, wanderTarget = 0.0f;
    int32_t wanderCounter = 0;
};

} // namespace tarnwell
