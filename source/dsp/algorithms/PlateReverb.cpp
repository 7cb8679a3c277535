#include "dsp/algorithms/PlateReverb.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Constants.h"
#include "dsp/core/PhaseAdvance.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
using Line = PlateReverb::TankLine;

// The classic tank, in samples at 29761 Hz, indexed by TankLine.
constexpr std::array<float, PlateReverb::numTankLines> tankBaseLength { 672.0f, 908.0f, 1800.0f, 2656.0f, 4453.0f, 4217.0f, 3720.0f, 3163.0f };
constexpr std::array<int, 4> inputDiffuserBase { 142, 107, 379, 277 };

// The size scale runs from 0.45 to 1.55; the modulated allpasses swing by up to twice the
// deepest modulation, 24 samples at 29761 Hz.
constexpr float smallestSizeScale = 0.45f;
constexpr float sizeScaleSpan = 1.1f;
constexpr float deepestModulationAtReference = 24.0f;
constexpr float capacityMarginSeconds = 0.002f;

/** Room for a tank line at the largest size and the widest modulation swing. */
float tankCapacitySeconds (int line)
{
    const bool modulated = line == Line::leftModulatedAllpass || line == Line::rightModulatedAllpass;
    const float longest = tankBaseLength[static_cast<size_t> (line)] * (smallestSizeScale + sizeScaleSpan)
                        + (modulated ? 2.0f * deepestModulationAtReference : 0.0f);
    return longest / static_cast<float> (PlateReverb::referenceRate) + capacityMarginSeconds;
}

struct OutputTap
{
    Line line;
    float basePosition;
    float sign;
};

// Both outputs draw from both halves, which decorrelates them.
constexpr std::array<std::array<OutputTap, 7>, 2> outputTaps { {
    { { { Line::rightDelay1, 266.0f, 1.0f }, { Line::rightDelay1, 2974.0f, 1.0f }, { Line::rightDecayAllpass, 1913.0f, -1.0f },
        { Line::rightDelay2, 1996.0f, 1.0f }, { Line::leftDelay1, 1990.0f, -1.0f }, { Line::leftDecayAllpass, 187.0f, -1.0f },
        { Line::leftDelay2, 1066.0f, -1.0f } } },
    { { { Line::leftDelay1, 353.0f, 1.0f }, { Line::leftDelay1, 3627.0f, 1.0f }, { Line::leftDecayAllpass, 1228.0f, -1.0f },
        { Line::leftDelay2, 2673.0f, 1.0f }, { Line::rightDelay1, 2111.0f, -1.0f }, { Line::rightDecayAllpass, 335.0f, -1.0f },
        { Line::rightDelay2, 121.0f, -1.0f } } },
} };

// Time of one half of the figure-8 at size scale 1: half the sum of the eight lengths / 29761.
constexpr double halfLoopSeconds = 0.36270622626927856;
constexpr double maxLoopGain = 0.99995;
constexpr float outputGain = 0.62f;

// The tank's per-run stages, each array its own restrict pointer so that the loops vectorise
// although the destination may lie in a delay line.
void mixThree (float* __restrict out, const float* __restrict u, const float* __restrict g, const float* __restrict crossFeed,
               const float* __restrict d1, const float* __restrict modulated, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        out[n] = u[n] + g[n] * crossFeed[n] + d1[n] * modulated[n];
}

void subtractProduct (float* __restrict out, const float* __restrict a, const float* __restrict b, const float* __restrict c,
                      int count) noexcept
{
    for (int n = 0; n < count; ++n)
        out[n] = a[n] - b[n] * c[n];
}

void differenceOfProducts (float* __restrict out, const float* __restrict a, const float* __restrict b, const float* __restrict c,
                           const float* __restrict d, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        out[n] = a[n] * b[n] - c[n] * d[n];
}

void addProduct (float* __restrict out, const float* __restrict a, const float* __restrict b, const float* __restrict c,
                 int count) noexcept
{
    for (int n = 0; n < count; ++n)
        out[n] = a[n] * b[n] + c[n];
}

/** Where a stage writes its run: in place in the line when it can, else the scratch array. */
float* lineOrScratch (DelayLine& line, int count, float* scratch) noexcept
{
    float* const inPlace = line.runInPlace (count);
    return inPlace != nullptr ? inPlace : scratch;
}

void finishRun (DelayLine& line, const float* written, int count) noexcept
{
    if (line.runInPlace (count) == written)
        line.commitRun (count);
    else
        line.pushRun (written, count);
}
} // namespace

void PlateReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    rateScale = static_cast<float> (sampleRate / referenceRate);

    for (size_t i = 0; i < inputDiffusers.size(); ++i)
    {
        const float capacity = static_cast<float> (inputDiffuserBase[i]) / static_cast<float> (referenceRate) + 0.002f;
        inputDiffusers[i].prepare (sampleRate, capacity);
        inputDiffuserLength[i] = std::max (1, roundHalfAway (static_cast<double> (rateScale) * inputDiffuserBase[i]));
    }

    for (int line = 0; line < numTankLines; ++line)
        tankLine (line).prepare (sampleRate, tankCapacitySeconds (line));

    bandwidth.coefficient = onePoleCoefficient (sampleRate, std::min (0.45 * sampleRate, 13000.0));

    // The longest line slides by at most 0.04 samples per sample.
    maxSizeStep = 0.04f / (rateScale * tankBaseLength[leftDelay1]);

    const float smoothing30ms = smoothingCoefficient (0.03, sampleRate);
    decayGain.coefficient = smoothing30ms;
    inputDiffusion1.coefficient = smoothing30ms;
    inputDiffusion2.coefficient = smoothing30ms;
    decayDiffusion1.coefficient = smoothing30ms;
    decayDiffusion2.coefficient = smoothing30ms;
    modulationDepth.coefficient = smoothingCoefficient (0.25, sampleRate);

    preparedScale = -1.0f;
    reset();
    setParameters (currentParameters, true);
}

void PlateReverb::reset()
{
    for (auto& diffuser : inputDiffusers)
        diffuser.clear();
    for (auto& line : tank)
        line.clear();
    dampingLeft.state = 0.0f;
    dampingRight.state = 0.0f;
    bandwidth.state = 0.0f;
    lfoPhase = 0.0f;
}

void PlateReverb::clearSignal() noexcept
{
    for (auto& diffuser : inputDiffusers)
        diffuser.silence();
    for (auto& line : tank)
        line.silence();
    dampingLeft.state = 0.0f;
    dampingRight.state = 0.0f;
    bandwidth.state = 0.0f;
}

void PlateReverb::setParameters (const AlgorithmParameters& parameters, bool snap)
{
    currentParameters = parameters;
    const float s = std::clamp (parameters.size, 0.0f, 1.0f);
    const float c = std::clamp (parameters.character, 0.0f, 1.0f);
    const float m = std::clamp (parameters.modulation, 0.0f, 1.0f);

    sizeTarget = sizeScaleSpan * s + smallestSizeScale;
    if (snap)
        sizeCurrent = sizeTarget;

    // Each half applies the gain twice, so each application gets the square root.
    const double halfLoopGain = std::min (loopGainForDecay (sizeTarget * halfLoopSeconds, parameters.decay), maxLoopGain);
    decayGain.setTarget (static_cast<float> (std::sqrt (halfLoopGain)), snap);

    const float dampingCoefficient = onePoleCoefficient (sampleRate, parameters.damping);
    dampingLeft.coefficient = dampingCoefficient;
    dampingRight.coefficient = dampingCoefficient;

    const float diffusion1 = std::min (0.45f + 0.43f * c, 0.82f);
    inputDiffusion1.setTarget (diffusion1, snap);
    inputDiffusion2.setTarget (0.833f * diffusion1, snap);
    decayDiffusion1.setTarget (std::min (0.45f + 0.36f * c, 0.76f), snap);
    decayDiffusion2.setTarget (0.3f + 0.29f * c, snap);

    modulationDepth.setTarget (m * deepestModulationAtReference * rateScale, snap);
    // One 0.9 Hz LFO: 2 pi x 0.9 radians per second.
    lfoIncrement = static_cast<float> (5.654866776461628 / sampleRate);
}

void PlateReverb::skipSilence (int64_t numSamples) noexcept
{
    sizeCurrent = glideSkipping (sizeCurrent, sizeTarget, maxSizeStep, numSamples);
    for (auto* smoothed : { &decayGain, &inputDiffusion1, &inputDiffusion2, &decayDiffusion1, &decayDiffusion2, &modulationDepth })
        smoothed->skip (numSamples);
    lfoPhase = advanceWrappedPhase (lfoPhase, lfoIncrement, static_cast<float> (twoPi), numSamples);
    for (auto& diffuser : inputDiffusers)
        diffuser.skipSilent (numSamples);
    for (auto& line : tank)
        line.skipSilent (numSamples);
}

void PlateReverb::processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const float x = (inLeft + inRight) * 0.5f;

    sizeCurrent = glideToward (sizeCurrent, sizeTarget, maxSizeStep);
    const float g = decayGain.next();
    const float i1 = inputDiffusion1.next();
    const float i2 = inputDiffusion2.next();
    const float d1 = decayDiffusion1.next();
    const float d2 = decayDiffusion2.next();

    float u = bandwidth.process (x);
    u = schroederAllpass (inputDiffusers[0], inputDiffuserLength[0], i1, u);
    u = schroederAllpass (inputDiffusers[1], inputDiffuserLength[1], i1, u);
    u = schroederAllpass (inputDiffusers[2], inputDiffuserLength[2], i2, u);
    u = schroederAllpass (inputDiffusers[3], inputDiffuserLength[3], i2, u);

    lfoPhase += lfoIncrement;
    if (lfoPhase > static_cast<float> (twoPi))
        lfoPhase -= static_cast<float> (twoPi);
    const float depth = modulationDepth.next();

    // Every tank line is read once, before its own write, and no write touches another line:
    // so all eight reads (the figure-8's cross-feeds among them) can come first and their
    // interpolations run side by side.
    const float k = sizeCurrent * rateScale;
    if (k != preparedScale)
        prepareStillReads (k);
    const DelayLine::CubicPoints points[numTankLines] {
        tank[leftModulatedAllpass].gatherCubic ((lfoSine (lfoPhase) + 1.0f) * depth + tankBaseLength[leftModulatedAllpass] * k),
        tank[rightModulatedAllpass].gatherCubic ((lfoCosine (lfoPhase) + 1.0f) * depth + tankBaseLength[rightModulatedAllpass] * k),   // quadrature
        tank[leftDecayAllpass].gatherCubic (stillTankReads[leftDecayAllpass]),
        tank[rightDecayAllpass].gatherCubic (stillTankReads[rightDecayAllpass]),
        tank[leftDelay1].gatherCubic (stillTankReads[leftDelay1]),
        tank[rightDelay1].gatherCubic (stillTankReads[rightDelay1]),
        tank[leftDelay2].gatherCubic (stillTankReads[leftDelay2]),
        tank[rightDelay2].gatherCubic (stillTankReads[rightDelay2]),
    };
    float y0[numTankLines], y1[numTankLines], y2[numTankLines], y3[numTankLines], fraction[numTankLines];
    for (size_t line = 0; line < numTankLines; ++line)
    {
        y0[line] = points[line].y0;
        y1[line] = points[line].y1;
        y2[line] = points[line].y2;
        y3[line] = points[line].y3;
        fraction[line] = points[line].fraction;
    }
    float read[numTankLines];
    for (size_t line = 0; line < numTankLines; ++line)
        read[line] = DelayLine::catmullRom (y0[line], y1[line], y2[line], y3[line], fraction[line]);

    // Each half is fed by the other half's last delay. The modulated allpass uses the negated
    // coefficient, as in the classic tank.
    const auto runHalf = [&] (DelayLine& modulatedAllpass, DelayLine& delay1, DelayLine& decayAllpass, DelayLine& delay2,
                              OnePoleLowPass& damping, float modulated, float crossFeed, float fromDelay1, float decayRead) {
        const float v = u + g * crossFeed + d1 * modulated;
        modulatedAllpass.push (v);
        delay1.push (modulated - d1 * v);

        const float w = g * damping.process (fromDelay1) - d2 * decayRead;
        decayAllpass.push (w);
        delay2.push (d2 * w + decayRead);
    };
    runHalf (tank[leftModulatedAllpass], tank[leftDelay1], tank[leftDecayAllpass], tank[leftDelay2], dampingLeft,
             read[leftModulatedAllpass], read[rightDelay2], read[leftDelay1], read[leftDecayAllpass]);
    runHalf (tank[rightModulatedAllpass], tank[rightDelay1], tank[rightDecayAllpass], tank[rightDelay2], dampingRight,
             read[rightModulatedAllpass], read[leftDelay2], read[rightDelay1], read[rightDecayAllpass]);

    // Taps are read after this sample's writes.
    float sums[2] {};
    for (size_t side = 0; side < 2; ++side)
        for (size_t t = 0; t < numTapsPerSide; ++t)
        {
            const auto& tap = outputTaps[side][t];
            sums[side] += tap.sign * tankLine (tap.line).readLinear (stillOutputReads[side][t]);
        }
    const float sumLeft = sums[0], sumRight = sums[1];

    outLeft = outputGain * sumLeft;
    outRight = outputGain * sumRight;
}

void PlateReverb::processBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        // While the size glides every read moves: sample by sample until it lands.
        if (sizeCurrent != sizeTarget)
        {
            processSample (inLeft[done], inRight[done], outLeft[done], outRight[done]);
            ++done;
            continue;
        }
        const float k = sizeCurrent * rateScale;
        if (k != preparedScale)
            prepareStillReads (k);
        const int count = std::min (numSamples - done, longestRun);
        processRun (inLeft + done, inRight + done, outLeft + done, outRight + done, count);
        done += count;
    }
}

TARNWELL_ALSO_FOR_AVX2
void PlateReverb::processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept
{
    // Every stage over the whole run in turn: no read of the run reaches a sample written in it
    // (longestRun), so this does exactly what processSample does, in the same arithmetic.
    constexpr int maxRun = DelayLine::maxRun;
    float read[numTankLines][maxRun];
    for (int line = leftDecayAllpass; line < numTankLines; ++line)
        tankLine (line).readCubicRun (stillTankReads[static_cast<size_t> (line)], count, read[line]);

    // The smoothers (constant once they have arrived), then the other one-sample recurrences
    // (band limit, LFO phase, both dampings) in one loop, where they overlap; what only depends
    // on their values follows in loops that vectorise.
    float u[maxRun], g[maxRun], i1[maxRun], i2[maxRun], d1[maxRun], d2[maxRun];
    float phase[maxRun], depth[maxRun], dampedLeft[maxRun], dampedRight[maxRun];
    decayGain.nextRun (g, count);
    inputDiffusion1.nextRun (i1, count);
    inputDiffusion2.nextRun (i2, count);
    decayDiffusion1.nextRun (d1, count);
    decayDiffusion2.nextRun (d2, count);
    modulationDepth.nextRun (depth, count);
    for (int n = 0; n < count; ++n)
    {
        u[n] = bandwidth.process ((inLeft[n] + inRight[n]) * 0.5f);

        lfoPhase += lfoIncrement;
        if (lfoPhase > static_cast<float> (twoPi))
            lfoPhase -= static_cast<float> (twoPi);
        phase[n] = lfoPhase;
        dampedLeft[n] = dampingLeft.process (read[leftDelay1][n]);
        dampedRight[n] = dampingRight.process (read[rightDelay1][n]);
    }

    float leftModulatedDelay[maxRun], rightModulatedDelay[maxRun];
    const float leftBase = tankBaseLength[leftModulatedAllpass] * preparedScale;
    const float rightBase = tankBaseLength[rightModulatedAllpass] * preparedScale;
    for (int n = 0; n < count; ++n)
    {
        leftModulatedDelay[n] = (lfoSine (phase[n]) + 1.0f) * depth[n] + leftBase;
        rightModulatedDelay[n] = (lfoCosine (phase[n]) + 1.0f) * depth[n] + rightBase;   // quadrature
    }

    schroederAllpassRun (inputDiffusers[0], inputDiffuserLength[0], i1, u, count);
    schroederAllpassRun (inputDiffusers[1], inputDiffuserLength[1], i1, u, count);
    schroederAllpassRun (inputDiffusers[2], inputDiffuserLength[2], i2, u, count);
    schroederAllpassRun (inputDiffusers[3], inputDiffuserLength[3], i2, u, count);

    tank[leftModulatedAllpass].readCubicMovingRun (leftModulatedDelay, count, read[leftModulatedAllpass]);
    tank[rightModulatedAllpass].readCubicMovingRun (rightModulatedDelay, count, read[rightModulatedAllpass]);

    // Each stage writes its run straight into its line where the run lies in a row there.
    float v[maxRun], w[maxRun], v2[maxRun], w2[maxRun];
    const auto runHalf = [&] (DelayLine& modulatedAllpass, DelayLine& delay1, DelayLine& decayAllpass, DelayLine& delay2,
                              const float* modulated, const float* crossFeed, const float* damped, const float* decayRead) {
        float* const toModulated = lineOrScratch (modulatedAllpass, count, v);
        mixThree (toModulated, u, g, crossFeed, d1, modulated, count);
        finishRun (modulatedAllpass, toModulated, count);
        float* const toDelay1 = lineOrScratch (delay1, count, w);
        subtractProduct (toDelay1, modulated, d1, toModulated, count);
        finishRun (delay1, toDelay1, count);

        float* const toDecayAllpass = lineOrScratch (decayAllpass, count, w2);
        differenceOfProducts (toDecayAllpass, g, damped, d2, decayRead, count);
        finishRun (decayAllpass, toDecayAllpass, count);
        float* const toDelay2 = lineOrScratch (delay2, count, v2);
        addProduct (toDelay2, d2, toDecayAllpass, decayRead, count);
        finishRun (delay2, toDelay2, count);
    };
    runHalf (tank[leftModulatedAllpass], tank[leftDelay1], tank[leftDecayAllpass], tank[leftDelay2],
             read[leftModulatedAllpass], read[rightDelay2], dampedLeft, read[leftDecayAllpass]);
    runHalf (tank[rightModulatedAllpass], tank[rightDelay1], tank[rightDecayAllpass], tank[rightDelay2],
             read[rightModulatedAllpass], read[leftDelay2], dampedRight, read[rightDecayAllpass]);

    float* const outputs[2] { outLeft, outRight };
    for (size_t side = 0; side < 2; ++side)
    {
        float sum[maxRun];
        for (int n = 0; n < count; ++n)
            sum[n] = 0.0f;
        for (size_t t = 0; t < numTapsPerSide; ++t)
        {
            const auto& tap = outputTaps[side][t];
            tankLine (tap.line).addLinearRunAfterPush (stillOutputReads[side][t], count, tap.sign, sum);
        }
        for (int n = 0; n < count; ++n)
            outputs[side][n] = outputGain * sum[n];
    }
}

void PlateReverb::prepareStillReads (float scale) noexcept
{
    for (int line = leftDecayAllpass; line < numTankLines; ++line)
        stillTankReads[static_cast<size_t> (line)] = tankLine (line).makeCubicTap (tankBaseLength[static_cast<size_t> (line)] * scale);
    for (size_t side = 0; side < 2; ++side)
        for (size_t t = 0; t < numTapsPerSide; ++t)
        {
            const auto& tap = outputTaps[side][t];
            stillOutputReads[side][t] = tankLine (tap.line).makeLinearTap (tap.basePosition * scale);
        }
    preparedScale = scale;

    // A run may not reach a sample it writes itself: the shortest integer allpass, the still
    // cubic reads (two of look-ahead) and the modulated reads, whose delay never falls below
    // their base length (one more sample spare for the LFO polynomial's error).
    int limit = DelayLine::maxRun;
    for (const int length : inputDiffuserLength)
        limit = std::min (limit, length);
    for (size_t line = leftDecayAllpass; line < numTankLines; ++line)
        limit = std::min (limit, static_cast<int> (stillTankReads[line].back) - 2);
    limit = std::min (limit, static_cast<int> (tankBaseLength[leftModulatedAllpass] * scale) - 3);
    longestRun = std::max (limit, 1);
}

float PlateReverb::getTankLineLength (int line) const noexcept
{
    return tankBaseLength[static_cast<size_t> (line)] * (sizeCurrent * rateScale);
}

float PlateReverb::getTankLineMaxDelay (int line) const noexcept
{
    return tankLine (line).getMaxDelay();
}

float PlateReverb::getTapPosition (int side, int tap) const noexcept
{
    return outputTaps[static_cast<size_t> (side)][static_cast<size_t> (tap)].basePosition * (sizeCurrent * rateScale);
}

} // namespace tarnwell
