/*
 * Stereo room reverb: taps on two short delay lines make early reflections, and three allpasses
 * per side diffuse the input into an eight-line feedback network mixed by a Hadamard matrix.
 * prepare sizes every buffer, clears it and re-applies the stored parameters with snap, so a rate
 * change keeps the settings. setParameters only sets targets, and processSample glides line
 * lengths, tap positions, feedback gains, modulation depth and levels toward them. updateTaps and
 * the tap sum in processSample must agree on which line each tap reads. reset clears audio state
 * and LFO phases but leaves lengths, gains and levels where they stand.
 */
#include "dsp/RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
constexpr std::array<float, 8> lineBaseMs { 19.1f, 23.7f, 28.3f, 33.1f, 38.9f, 44.3f, 51.7f, 59.3f };
constexpr std::array<float, 8> lfoRateHz { 0.31f, 0.37f, 0.43f, 0.53f, 0.59f, 0.67f, 0.73f, 0.83f };
// The LFOs start staggered 0.37 radians apart rather than all at zero, so the lines do not begin
// moving in step.
constexpr std::array<float, 8> lfoStartPhase { 0.0f, 0.37f, 0.74f, 1.11f, 1.48f, 1.85f, 2.22f, 2.59f };
// Mutually prime allpass lengths at 48 kHz: 0-2 left input, 3-5 right input, 6-7 early.
constexpr std::array<int, 8> diffuserLengthAt48k { 199, 313, 467, 223, 347, 503, 107, 131 };

// Tap times are scaled by earlyScale in setParameters; on each side the gains shrink in size as
// the delay grows.
constexpr std::array<float, 12> leftTapMs { 3.1f, 5.3f, 8.9f, 12.2f, 15.7f, 19.8f, 24.1f, 28.9f, 34.6f, 40.2f, 47.3f, 55.8f };
constexpr std::array<float, 12> leftTapGain { 0.84f, -0.72f, 0.66f, 0.58f, -0.52f, 0.46f, -0.41f, -0.36f, 0.31f, -0.27f, 0.23f, -0.19f };
constexpr std::array<float, 12> rightTapMs { 3.9f, 6.6f, 9.8f, 13.4f, 17.2f, 21.3f, 26.2f, 31.1f, 36.9f, 43.5f, 50.8f, 59.4f };
constexpr std::array<float, 12> rightTapGain { 0.8f, 0.7f, -0.64f, 0.57f, 0.51f, -0.45f, 0.4f, -0.35f, -0.3f, 0.26f, -0.22f, 0.18f };

constexpr float inputDiffusion = 0.62f;
constexpr float earlyDiffusion = 0.45f;
// Caps each line's feedback gain just below 1, however long a decay is asked for.
constexpr float maxLoopGain = 0.99995f;
} // namespace

void RoomReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (auto& line : lines)
        line.prepare (sampleRate, 0.16f);
    earlyLeft.prepare (sampleRate, 0.14f);
    earlyRight.prepare (sampleRate, 0.14f);
    for (size_t k = 0; k < diffusers.size(); ++k)
    {
        diffusers[k].prepare (sampleRate, k < 6 ? 0.02f : 0.01f);
        // Lengths follow the rate and are rounded: at 44.1 kHz, 199 becomes 182.83, so 183. The
        // max keeps at least one sample at very low rates.
        diffuserLength[k] = std::max (1, roundHalfAway (sampleRate / 48000.0 * diffuserLengthAt48k[k]));
    }

    maxLengthStep = 0.03f;
    feedbackGainCoefficient = smoothingCoefficient (0.03, sampleRate);
    earlyLevel.coefficient = smoothingCoefficient (0.02, sampleRate);
    lateLevel.coefficient = smoothingCoefficient (0.02, sampleRate);
    modulationDepth.coefficient = smoothingCoefficient (0.25, sampleRate);

    // Clears first, so the network starts silent at the new lengths. currentParameters holds the
    // last parameters set, or its defaults before any call.
    reset();
    setParameters (currentParameters, true);
}

void RoomReverb::reset()
{
    for (auto& line : lines)
        line.clear();
    earlyLeft.clear();
    earlyRight.clear();
    for (auto& diffuser : diffusers)
        diffuser.clear();
    lineDampingState.fill (0.0f);
    lfoPhase = lfoStartPhase;
}

void RoomReverb::setParameters (const AlgorithmParameters& parameters, bool snap)
{
    currentParameters = parameters;
    // Size, character and modulation are clamped here; damping and decay reach onePoleCoefficient
    // and loopGainForDecay as given.
    const float s = std::clamp (parameters.size, 0.0f, 1.0f);
    const float c = std::clamp (parameters.character, 0.0f, 1.0f);
    const float m = std::clamp (parameters.modulation, 0.0f, 1.0f);
    const auto sr = static_cast<float> (sampleRate);

    const float networkScale = 1.2f * s + 0.3f;
    const float earlyScale = 1.2f * s + 0.35f;
    const float dampingCoefficient = onePoleCoefficient (sampleRate, parameters.damping);

    for (size_t k = 0; k < numLines; ++k)
    {
        lengthTarget[k] = lineBaseMs[k] * 0.001f * networkScale * sr;
        if (snap)
            lengthCurrent[k] = lengthTarget[k];
        lineDampingCoefficient[k] = dampingCoefficient;

        // From the target length, so the reverb time follows decay while lengths still glide.
        const double gain = std::min (loopGainForDecay (lengthTarget[k] / sampleRate, parameters.decay),
                                      static_cast<double> (maxLoopGain));
        feedbackGainTarget[k] = static_cast<float> (gain);
        if (snap)
            feedbackGainCurrent[k] = feedbackGainTarget[k];
    }

    for (size_t k = 0; k < numTapsPerSide; ++k)
    {
        tapTarget[k] = leftTapMs[k] * 0.001f * earlyScale * sr;
        tapTarget[k + numTapsPerSide] = rightTapMs[k] * 0.001f * earlyScale * sr;
    }
    if (snap)
        tapCurrent = tapTarget;
    // The comparisons are exact, so a flag clears only once every current value equals its target;
    // after a snap both are false at once.
    tapsGliding = tapCurrent != tapTarget;
    linesGliding = lengthCurrent != lengthTarget;
    updateTaps();

    // Radians per sample for 1 Hz; each LFO multiplies it by its own rate.
    lfoIncrement = static_cast<float> (twoPi / sampleRate);
    // Depth in samples: modulation 1 at 48 kHz gives 38.4, so reads lengthen by up to 76.8
    // samples.
    modulationDepth.setTarget (m * 0.0008f * sr, snap);
    // Character moves level from late to early: at 0 early is 0.12 and late 1.0; at 1 early is
    // 1.47 and late 0.6.
    earlyLevel.setTarget (1.35f * c + 0.12f, snap);
    lateLevel.setTarget (1.0f - 0.4f * c, snap);
}

void RoomReverb::updateTaps() noexcept
{
    for (size_t k = 0; k < numTapsPerSide; ++k)
    {
        // Every third reflection comes from the opposite wall.
        const bool crosses = k % 3 == 2;
        const size_t right = k + numTapsPerSide;
        // Taps 2, 5, 8 and 11 of each side read the opposite side's line. The sum in processSample
        // reads taps[k + 2] from the other line to match.
        taps[k] = (crosses ? earlyRight : earlyLeft).makeLinearTap (tapCurrent[k]);
        taps[right] = (crosses ? earlyLeft : earlyRight).makeLinearTap (tapCurrent[right]);
    }
}

void RoomReverb::glideTaps() noexcept
{
    for (size_t k = 0; k < tapCurrent.size(); ++k)
        tapCurrent[k] = glideToward (tapCurrent[k], tapTarget[k], maxLengthStep);
    tapsGliding = tapCurrent != tapTarget;
    updateTaps();
}

void RoomReverb::processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    // Lengths and taps only move after a size change; the rest of the time they sit still.
    if (linesGliding)
    {
        for (size_t k = 0; k < numLines; ++k)
            lengthCurrent[k] = glideToward (lengthCurrent[k], lengthTarget[k], maxLengthStep);
        linesGliding = lengthCurrent != lengthTarget;
    }

    earlyLeft.push (inLeft);
    earlyRight.push (inRight);
    if (tapsGliding)
        glideTaps();

    // Taps read after the push: a tap of d samples returns the input of d - 1 samples ago.
    float sumLeft = 0.0f, sumRight = 0.0f;
    for (size_t k = 0; k < numTapsPerSide; k += 3)
    {
        const size_t r = k + numTapsPerSide;
        sumLeft += earlyLeft.readLinear (taps[k]) * leftTapGain[k]
                 + earlyLeft.readLinear (taps[k + 1]) * leftTapGain[k + 1]
                 + earlyRight.readLinear (taps[k + 2]) * leftTapGain[k + 2];
        sumRight += earlyRight.readLinear (taps[r]) * rightTapGain[k]
                  + earlyRight.readLinear (taps[r + 1]) * rightTapGain[k + 1]
                  + earlyLeft.readLinear (taps[r + 2]) * rightTapGain[k + 2];
    }

    // The early sums get one allpass per side of their own and never enter the feedback network.
    const float earlyOutLeft = schroederAllpass (diffusers[6], diffuserLength[6], earlyDiffusion, sumLeft);
    const float earlyOutRight = schroederAllpass (diffusers[7], diffuserLength[7], earlyDiffusion, sumRight);

    // Three allpasses in series per side; this diffused input feeds only the network.
    float dLeft = inLeft, dRight = inRight;
    for (size_t k = 0; k < 3; ++k)
    {
        dLeft = schroederAllpass (diffusers[k], diffuserLength[k], inputDiffusion, dLeft);
        dRight = schroederAllpass (diffusers[k + 3], diffuserLength[k + 3], inputDiffusion, dRight);
    }

    const float depth = modulationDepth.next();

    // Modulation only ever lengthens a line, by 0..2 x depth. Kept in its own loop so the
    // eight LFOs are computed side by side.
    std::array<float, numLines> readDelay {};
    for (size_t k = 0; k < numLines; ++k)
    {
        float phase = lfoPhase[k] + lfoRateHz[k] * lfoIncrement;
        // Subtracts 2 pi without a branch once the phase passes it. One subtraction is enough, as
        // the fastest LFO (0.83 Hz) moves far less than 2 pi per sample.
        phase -= static_cast<float> (twoPi) * static_cast<float> (phase > 6.2831855f);
        lfoPhase[k] = phase;
        readDelay[k] = lengthCurrent[k] + (lfoSine (phase) + 1.0f) * depth;
    }

    // Gather the eight lines' neighbours first, then interpolate all eight together.
    std::array<float, numLines> y0 {}, y1 {}, y2 {}, y3 {}, fraction {};
    for (size_t k = 0; k < numLines; ++k)
    {
        const auto points = lines[k].gatherCubic (readDelay[k]);
        y0[k] = points.y0;
        y1[k] = points.y1;
        y2[k] = points.y2;
        y3[k] = points.y3;
        fraction[k] = points.fraction;
    }

    std::array<float, numLines> x {}, y {};
    for (size_t k = 0; k < numLines; ++k)
        x[k] = DelayLine::catmullRom (y0[k], y1[k], y2[k], y3[k], fraction[k]);

    for (size_t k = 0; k < numLines; ++k)
    {
        // The feedback gain glides one-pole toward its target. The damping low-pass sits inside
        // the loop, so each trip around a line darkens the signal again.
        feedbackGainCurrent[k] += (feedbackGainTarget[k] - feedbackGainCurrent[k]) * feedbackGainCoefficient;
        lineDampingState[k] += (x[k] - lineDampingState[k]) * lineDampingCoefficient[k];
        y[k] = lineDampingState[k] * feedbackGainCurrent[k];
    }

    // Orthogonal feedback: a fast Walsh-Hadamard transform (spans 1, 2, 4) scaled by 1/sqrt(8).
    const float a0 = y[0] + y[1], a1 = y[0] - y[1], a2 = y[2] + y[3], a3 = y[2] - y[3];
    const float a4 = y[4] + y[5], a5 = y[4] - y[5], a6 = y[6] + y[7], a7 = y[6] - y[7];
    const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    constexpr float norm = 0.35355338f;
    const float halfLeft = 0.5f * dLeft, halfRight = 0.5f * dRight;
    // The diffused input enters at half level with a different sign pattern per line, so left and
    // right excite the network differently.
    lines[0].push ((b0 + b4) * norm + halfLeft);
    lines[1].push ((b1 + b5) * norm + halfRight);
    lines[2].push ((b2 + b6) * norm - halfLeft);
    lines[3].push ((b3 + b7) * norm + halfRight);
    lines[4].push ((b0 - b4) * norm - halfLeft);
    lines[5].push ((b1 - b5) * norm - halfRight);
    lines[6].push ((b2 - b6) * norm + halfLeft);
    lines[7].push ((b3 - b7) * norm - halfRight);

    // The outputs take the lines before damping and gain, through two orthogonal sign patterns, so
    // the two sides share no common sum of lines.
    const float lateLeft = x[0] - x[1] + x[2] - x[3] + x[4] - x[5] + x[6] - x[7];
    const float lateRight = x[0] + x[1] - x[2] - x[3] + x[4] + x[5] - x[6] - x[7];

    const float early = earlyLevel.next();
    const float late = lateLevel.next();
    outLeft = late * lateLeft * 0.3f + early * earlyOutLeft * 0.55f;
    outRight = late * lateRight * 0.3f + early * earlyOutRight * 0.55f;
}

// Each input sample is read before its output is written, so input and output may be the same
// buffers.
void RoomReverb::processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        processSample (inLeft[n], inRight[n], outLeft[n], outRight[n]);
}

} // namespace tarnwell
