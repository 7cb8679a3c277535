/*
 * Turns a stereo input into room reverb in two parallel parts. Early reflections are taps on two
 * tapped lines, shaped by one allpass per side. The tail is an eight-line feedback network fed by
 * three cascaded allpasses per side. prepare sizes every line for the rate, then calls reset and
 * setParameters with snap. setParameters only sets targets, which processSample, processBlock and
 * skipSilence glide or smooth toward. processBlock goes sample by sample while lengths or taps
 * move, and in runs of stage-by-stage arithmetic when they are still.
 */
#include "dsp/algorithms/RoomReverb.h"

#include "dsp/core/PhaseAdvance.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
constexpr std::array<float, 8> lineBaseMs { 19.1f, 23.7f, 28.3f, 33.1f, 38.9f, 44.3f, 51.7f, 59.3f };
// Per-line LFO rates; setParameters turns each into a per-sample phase step of rate × 2π /
// sampleRate.
constexpr std::array<float, 8> lfoRateHz { 0.31f, 0.37f, 0.43f, 0.53f, 0.59f, 0.67f, 0.73f, 0.83f };
// Starting phases in radians, each 0.37 past the previous; reset returns every LFO here.
constexpr std::array<float, 8> lfoStartPhase { 0.0f, 0.37f, 0.74f, 1.11f, 1.48f, 1.85f, 2.22f, 2.59f };
// Mutually prime allpass lengths at 48 kHz: 0-2 left input, 3-5 right input, 6-7 early.
constexpr std::array<int, 8> diffuserLengthAt48k { 199, 313, 467, 223, 347, 503, 107, 131 };

// Tap times, scaled by earlyScale: at size 0 that is 0.35, so the first left tap at 48 kHz sits
// 3.1 × 0.35 × 48 = 52.08 samples back.
constexpr std::array<float, 12> leftTapMs { 3.1f, 5.3f, 8.9f, 12.2f, 15.7f, 19.8f, 24.1f, 28.9f, 34.6f, 40.2f, 47.3f, 55.8f };
// Signed tap gains; entries 2, 5, 8 and 11 belong to taps that updateTaps points at the opposite
// side's line.
constexpr std::array<float, 12> leftTapGain { 0.84f, -0.72f, 0.66f, 0.58f, -0.52f, 0.46f, -0.41f, -0.36f, 0.31f, -0.27f, 0.23f, -0.19f };
constexpr std::array<float, 12> rightTapMs { 3.9f, 6.6f, 9.8f, 13.4f, 17.2f, 21.3f, 26.2f, 31.1f, 36.9f, 43.5f, 50.8f, 59.4f };
constexpr std::array<float, 12> rightTapGain { 0.8f, 0.7f, -0.64f, 0.57f, 0.51f, -0.45f, 0.4f, -0.35f, -0.3f, 0.26f, -0.22f, 0.18f };

// Allpass coefficients: inputDiffusion for diffusers 0 to 5 ahead of the network, earlyDiffusion
// for 6 and 7 after the taps.
constexpr float inputDiffusion = 0.62f;
constexpr float earlyDiffusion = 0.45f;
// Upper bound on every line's feedback gain, applied whatever decay asks for.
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
        // The six input diffusers get 0.02 s of room and the two early ones 0.01 s.
        diffusers[k].prepare (sampleRate, k < 6 ? 0.02f : 0.01f);
        // Rescales the 48 kHz lengths to the running rate and keeps them at least 1: at 44.1 kHz,
        // 199 × 0.91875 = 182.83 rounds to 183.
        diffuserLength[k] = std::max (1, roundHalfAway (sampleRate / 48000.0 * diffuserLengthAt48k[k]));
    }

    // Glides move lengths and taps by at most 0.03 samples per sample.
    maxLengthStep = 0.03f;
    feedbackGainCoefficient = smoothingCoefficient (0.03, sampleRate);
    earlyLevel.coefficient = smoothingCoefficient (0.02, sampleRate);
    lateLevel.coefficient = smoothingCoefficient (0.02, sampleRate);
    modulationDepth.coefficient = smoothingCoefficient (0.25, sampleRate);

    // Clearing first, then snapping to the stored parameters, puts every target and current value
    // at the new rate with nothing left gliding.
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
    // Unlike clearSignal, reset also sends the LFOs back to their start phases.
    lfoPhase = lfoStartPhase;
}

void RoomReverb::clearSignal() noexcept
{
    for (auto& line : lines)
        line.silence();
    earlyLeft.silence();
    earlyRight.silence();
    for (auto& diffuser : diffusers)
        diffuser.silence();
    // LFO phases, glides and smoothers stay untouched here.
    lineDampingState.fill (0.0f);
}

void RoomReverb::setParameters (const AlgorithmParameters& parameters, bool snap)
{
    currentParameters = parameters;
    const float s = std::clamp (parameters.size, 0.0f, 1.0f);
    const float c = std::clamp (parameters.character, 0.0f, 1.0f);
    const float m = std::clamp (parameters.modulation, 0.0f, 1.0f);
    const auto sr = static_cast<float> (sampleRate);

    // networkScale spans 0.3 to 1.5 and earlyScale spans 0.35 to 1.55 as size goes from 0 to 1.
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
    // These flags tell processSample and processBlock whether any read still moves; they stay true
    // until the glides land on their targets exactly.
    tapsGliding = tapCurrent != tapTarget;
    linesGliding = lengthCurrent != lengthTarget;
    // taps must follow tapCurrent, so they are rebuilt after every change to it.
    updateTaps();

    const auto lfoIncrement = static_cast<float> (twoPi / sampleRate);
    for (size_t k = 0; k < numLines; ++k)
        lfoStep[k] = lfoRateHz[k] * lfoIncrement;
    // Depth in samples: at 48 kHz and full modulation, 0.0008 × 48000 = 38.4, and readPositions
    // lengthens a line by 0 to 2 × depth.
    modulationDepth.setTarget (m * 0.0008f * sr, snap);
    // Character trades the tail for the early part: early level runs from 0.12 to 1.47 and late
    // level from 1.0 to 0.6.
    earlyLevel.setTarget (1.35f * c + 0.12f, snap);
    lateLevel.setTarget (1.0f - 0.4f * c, snap);
}

void RoomReverb::skipSilence (int64_t numSamples) noexcept
{
    for (size_t k = 0; k < numLines; ++k)
    {
        lengthCurrent[k] = glideSkipping (lengthCurrent[k], lengthTarget[k], maxLengthStep, numSamples);
        // The feedback gains follow a plain one-pole, which stops a few ulps short of its
        // target: run it until it stops moving, as the network's lanes would.
        float gain = feedbackGainCurrent[k];
        for (int64_t n = 0; n < numSamples; ++n)
        {
            const float next = gain + (feedbackGainTarget[k] - gain) * feedbackGainCoefficient;
            if (next == gain)
                break;
            gain = next;
        }
        feedbackGainCurrent[k] = gain;
        // Advances each LFO by numSamples steps, wrapped at 2π as readPositions wraps it.
        lfoPhase[k] = advanceWrappedPhase (lfoPhase[k], lfoStep[k], static_cast<float> (twoPi), numSamples);
    }
    // Glides may land during the skip, which clears the flags here.
    linesGliding = lengthCurrent != lengthTarget;
    for (size_t k = 0; k < tapCurrent.size(); ++k)
        tapCurrent[k] = glideSkipping (tapCurrent[k], tapTarget[k], maxLengthStep, numSamples);
    tapsGliding = tapCurrent != tapTarget;
    updateTaps();
    for (auto* smoothed : { &earlyLevel, &lateLevel, &modulationDepth })
        smoothed->skip (numSamples);
    for (auto& line : lines)
        line.skipSilent (numSamples);
    earlyLeft.skipSilent (numSamples);
    earlyRight.skipSilent (numSamples);
    for (auto& diffuser : diffusers)
        diffuser.skipSilent (numSamples);
}

// Turns each tapCurrent delay into a ready-to-read tap on the line that tap reads.
void RoomReverb::updateTaps() noexcept
{
    for (size_t k = 0; k < numTapsPerSide; ++k)
    {
        // Every third reflection comes from the opposite wall.
        const bool crosses = k % 3 == 2;
        const size_t right = k + numTapsPerSide;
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

    // Pushing before reading means a tap of d samples returns the input from d − 1 samples ago.
    earlyLeft.push (inLeft);
    earlyRight.push (inRight);
    if (tapsGliding)
        glideTaps();

    // Taps read after the push: a tap of d samples returns the input of d - 1 samples ago.
    float sumLeft = 0.0f, sumRight = 0.0f;
    // Steps in threes so the third read of each triple uses the opposite line, as updateTaps set
    // it up.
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

    const float earlyOutLeft = schroederAllpass (diffusers[6], diffuserLength[6], earlyDiffusion, sumLeft);
    const float earlyOutRight = schroederAllpass (diffusers[7], diffuserLength[7], earlyDiffusion, sumRight);

    float dLeft = inLeft, dRight = inRight;
    for (size_t k = 0; k < 3; ++k)
    {
        dLeft = schroederAllpass (diffusers[k], diffuserLength[k], inputDiffusion, dLeft);
        dRight = schroederAllpass (diffusers[k + 3], diffuserLength[k + 3], inputDiffusion, dRight);
    }

    int32_t index[numLines];
    float fraction[numLines], feed[numLines], lateLeft = 0.0f, lateRight = 0.0f;
    // Every line is read before any is pushed, so each feed is made only from the previous
    // sample's contents.
    readPositions (modulationDepth.next(), 0, index, fraction);
    networkStep (index, fraction, dLeft, dRight, feed, lateLeft, lateRight);
    for (size_t k = 0; k < numLines; ++k)
        lines[k].push (feed[k]);

    const float early = earlyLevel.next();
    const float late = lateLevel.next();
    // Late and early parts are mixed with fixed weights of 0.3 and 0.55 on top of their smoothed
    // levels.
    outLeft = late * lateLeft * 0.3f + early * earlyOutLeft * 0.55f;
    outRight = late * lateRight * 0.3f + early * earlyOutRight * 0.55f;
}

void RoomReverb::readPositions (float depth, size_t ahead, int32_t* index, float* fraction) noexcept
{
    // The eight lines as two groups of four lanes. They are prepared, cleared and pushed
    // together, so they share one length and one write position.
    const Float4 longest = Float4::broadcast (lines[0].getMaxDelay());
    // The write position `ahead` samples on, so processRun can work out later samples' reads
    // before those samples are written.
    const Float4 newest = Float4::broadcast (lines[0].positionAhead (ahead));
    for (size_t k = 0; k < numLines; k += 4)
    {
        // Modulation only ever lengthens a line, by 0..2 x depth.
        Float4 phase = Float4::load (&lfoPhase[k]) + Float4::load (&lfoStep[k]);
        // One subtraction is enough to wrap, since a step is far below 2π.
        phase = phase - Float4::ifGreater (phase, Float4::broadcast (static_cast<float> (twoPi)), Float4::broadcast (static_cast<float> (twoPi)));
        phase.store (&lfoPhase[k]);
        Float4 delay = Float4::load (&lengthCurrent[k]) + (lfoSine (phase) + 1.0f) * Float4::broadcast (depth);

        // Limits the delay to the line's capacity and to at least 2 samples, so the cubic read's
        // nearest neighbours have already been written.
        delay = Float4::max (Float4::min (delay, longest), Float4::broadcast (2.0f));
        const Float4 position = newest - delay;
        (position - position.floorTo (index + k)).store (fraction + k);
    }
}

void RoomReverb::networkStep (const int32_t* index, const float* fraction, float dLeft, float dRight, float* feed,
                              float& lateLeft, float& lateRight) noexcept
{
    Float4 x[2], y[2];
    for (size_t group = 0; group < 2; ++group)
    {
        const size_t k = 4 * group;

        // Each line's four neighbours of its cubic read, then the four reads side by side.
        float y0[4], y1[4], y2[4], y3[4];
        for (size_t lane = 0; lane < 4; ++lane)
            lines[k + lane].gatherAround (index[k + lane], y0[lane], y1[lane], y2[lane], y3[lane]);
        x[group] = DelayLine::catmullRom (Float4::of (y0[0], y0[1], y0[2], y0[3]), Float4::of (y1[0], y1[1], y1[2], y1[3]),
                                          Float4::of (y2[0], y2[1], y2[2], y2[3]), Float4::of (y3[0], y3[1], y3[2], y3[3]),
                                          Float4::load (fraction + k));

        // Each line's feedback gain takes one one-pole step toward its target per sample.
        Float4 gain = Float4::load (&feedbackGainCurrent[k]);
        gain = gain + (Float4::load (&feedbackGainTarget[k]) - gain) * Float4::broadcast (feedbackGainCoefficient);
        gain.store (&feedbackGainCurrent[k]);
        Float4 damped = Float4::load (&lineDampingState[k]);
        // One-pole low-pass per line, with the coefficient worked out from the damping parameter.
        damped = damped + (x[group] - damped) * Float4::load (&lineDampingCoefficient[k]);
        damped.store (&lineDampingState[k]);
        y[group] = damped * gain;
    }

    // Orthogonal feedback: a fast Walsh-Hadamard transform (spans 1, 2 within each group, then
    // 4 across them) scaled by 1/sqrt(8), plus the diffused input.
    const Float4 plusMinus = Float4::of (1.0f, -1.0f, 1.0f, -1.0f), plusPlusMinusMinus = Float4::of (1.0f, 1.0f, -1.0f, -1.0f);
    Float4 b[2];
    for (size_t group = 0; group < 2; ++group)
    {
        // First butterfly inside each group of four, then the second, across the halves of a.
        const Float4 a = y[group].evens() + y[group].odds() * plusMinus;
        b[group] = a.lowHalves() + a.highHalves() * plusPlusMinusMinus;
    }
    // 1/sqrt(8) makes the eight-point transform orthogonal, so loop energy only changes through
    // damping and the feedback gains.
    const Float4 norm = Float4::broadcast (0.35355338f);
    // Half of each diffused input goes into the feeds with a different sign pattern per line.
    const float halfLeft = 0.5f * dLeft, halfRight = 0.5f * dRight;
    ((b[0] + b[1]) * norm + Float4::of (halfLeft, halfRight, -halfLeft, halfRight)).store (feed);
    ((b[0] - b[1]) * norm + Float4::of (-halfLeft, -halfRight, halfLeft, -halfRight)).store (feed + 4);

    float pairs[4];
    (x[0] + x[1]).store (pairs);
    // The late outputs are fixed ± sums of the raw line reads, taken before damping and gain.
    lateLeft = pairs[0] - pairs[1] + pairs[2] - pairs[3];
    lateRight = pairs[0] + pairs[1] - pairs[2] - pairs[3];
}

void RoomReverb::processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        // While lengths or taps glide every read moves: sample by sample until they land.
        if (linesGliding || tapsGliding)
        {
            processSample (inLeft[done], inRight[done], outLeft[done], outRight[done]);
            ++done;
            continue;
        }
        // Each run is capped by longestStillRun, so no read in it reaches a sample written in it.
        const int count = std::min (numSamples - done, longestStillRun());
        processRun (inLeft + done, inRight + done, outLeft + done, outRight + done, count);
        done += count;
    }
}

int RoomReverb::longestStillRun() const noexcept
{
    // No read of a run may reach a sample written in it: the allpasses' integer lengths, and the
    // lines' cubic reads (two of look-ahead, one spare), which modulation only lengthens.
    int limit = DelayLine::maxRun;
    for (const int length : diffuserLength)
        limit = std::min (limit, length);
    for (const float length : lengthCurrent)
        limit = std::min (limit, static_cast<int> (length) - 3);
    // Never below 1, so processBlock always moves forward.
    return std::max (limit, 1);
}

void RoomReverb::processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept
{
    // processSample's arithmetic, stage by stage over the run; the network stays sample by
    // sample, writing each sample's feed ahead and moving the lines on once at the end, as no
    // read of the run reaches those writes.
    constexpr int maxRun = DelayLine::maxRun;
    earlyLeft.pushRun (inLeft, count);
    earlyRight.pushRun (inRight, count);

    float sumLeft[maxRun] {}, sumRight[maxRun] {};
    float a[maxRun], b[maxRun], c[maxRun];
    // Adds three taps at a time into sum for the whole run, the third read coming from the far
    // line, as in processSample.
    const auto addTaps = [&] (float* sum, size_t first, const DelayLine& near, const DelayLine& far, const float* gains) {
        for (size_t k = 0; k < numTapsPerSide; k += 3)
        {
            near.readLinearRunAfterPush (taps[first + k], count, a);
            near.readLinearRunAfterPush (taps[first + k + 1], count, b);
            far.readLinearRunAfterPush (taps[first + k + 2], count, c);
            for (int n = 0; n < count; ++n)
                sum[n] += a[n] * gains[k] + b[n] * gains[k + 1] + c[n] * gains[k + 2];
        }
    };
    addTaps (sumLeft, 0, earlyLeft, earlyRight, leftTapGain.data());
    addTaps (sumRight, numTapsPerSide, earlyRight, earlyLeft, rightTapGain.data());
    schroederAllpassRun (diffusers[6], diffuserLength[6], earlyDiffusion, sumLeft, count);
    schroederAllpassRun (diffusers[7], diffuserLength[7], earlyDiffusion, sumRight, count);

    float dLeft[maxRun], dRight[maxRun];
    // Copied first because the allpass runs work in place and the raw inputs are still needed
    // elsewhere.
    std::copy (inLeft, inLeft + count, dLeft);
    std::copy (inRight, inRight + count, dRight);
    for (size_t k = 0; k < 3; ++k)
    {
        schroederAllpassRun (diffusers[k], diffuserLength[k], inputDiffusion, dLeft, count);
        schroederAllpassRun (diffusers[k + 3], diffuserLength[k + 3], inputDiffusion, dRight, count);
    }

    // Where the lines are read does not depend on the sound: worked out for the whole run
    // first, so the network below only waits on its own reads.
    int32_t index[maxRun * numLines];
    float fraction[maxRun * numLines], depth[maxRun], early[maxRun], late[maxRun];
    modulationDepth.nextRun (depth, count);
    earlyLevel.nextRun (early, count);
    lateLevel.nextRun (late, count);
    for (int n = 0; n < count; ++n)
    {
        const auto at = static_cast<size_t> (n) * numLines;
        // With the LFOs advanced once per sample, the phases after this loop match what count
        // calls to processSample would leave.
        readPositions (depth[n], static_cast<size_t> (n), index + at, fraction + at);
    }

    for (int n = 0; n < count; ++n)
    {
        const auto ahead = static_cast<size_t> (n);
        const auto at = ahead * numLines;
        float feed[numLines], lateLeft = 0.0f, lateRight = 0.0f;
        networkStep (index + at, fraction + at, dLeft[n], dRight[n], feed, lateLeft, lateRight);
        for (size_t k = 0; k < numLines; ++k)
            lines[k].writeAhead (ahead, feed[k]);

        outLeft[n] = late[n] * lateLeft * 0.3f + early[n] * sumLeft[n] * 0.55f;
        outRight[n] = late[n] * lateRight * 0.3f + early[n] * sumRight[n] * 0.55f;
    }
    for (auto& line : lines)
        line.advance (count);
}

} // namespace tarnwell
