#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/algorithms/SpringReverb.h"
#include "dsp/core/ParameterTable.h"
#include "dsp/engine/TailEq.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using tarnwell::AlgorithmParameters;

// Turning a knob across its whole range within a few blocks must glide, never click. The
// measure is the largest sample-to-sample step of the output while seeded noise plays,
// compared with the same noise through the same algorithm with the knob held at either end.
//
// The noise is low-passed (two one-poles at 1 kHz) so that its own steps are small next to
// its level: the held outputs step by a sixth to a tenth of their peak. A click (a delay tap
// or a gain that jumps) adds a step comparable to the signal's level itself: letting the
// plate's or the springs' lengths jump instead of slide gave five to seven times the held
// steps. A clean glide only moves between the two held sounds, so its steps stay near the
// larger held one (measured: at most 1.11 times); the bound allows 1.5 times, for a sweep
// passing through settings that step a little more than either end (a brighter damping on a
// fuller tail, or the pitch bend of a sliding length, at most 4 %).
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpSamples = 94 * blockSize;   // half a second of tail before the knob moves
constexpr int sweepBlocks = 8;         // end to end in 43 ms
constexpr int settleBlocks = 16;       // then held, while the smoothers catch up
constexpr float allowedStepRatio = 1.5f;

std::vector<float> smoothNoise (size_t length, uint32_t seed)
{
    auto x = testsignals::noise (length, seed, 0.5f);
    const float c = tarnwell::onePoleCoefficient (rate, 1000.0);
    float s1 = 0.0f, s2 = 0.0f;
    for (auto& v : x)
    {
        s1 += (v - s1) * c;
        s2 += (s1 - s2) * c;
        v = s2;
    }
    return x;
}

enum class Knob { size, decay, damping, character, modulation };

struct KnobRange
{
    Knob knob;
    const char* name;
    float lowest, highest;
};

// Each knob end to end, over the range the host offers.
KnobRange fullRange (Knob knob, tarnwell::ParameterIndex index)
{
    const auto& row = tarnwell::parameterSpec (index);
    return { knob, row.id, row.minimum, row.maximum };
}

const KnobRange knobRanges[] {
    fullRange (Knob::size, tarnwell::ParameterIndex::size),
    fullRange (Knob::decay, tarnwell::ParameterIndex::decay),
    fullRange (Knob::damping, tarnwell::ParameterIndex::damping),
    fullRange (Knob::character, tarnwell::ParameterIndex::character),
    fullRange (Knob::modulation, tarnwell::ParameterIndex::modulation),
};

AlgorithmParameters withKnob (Knob knob, float value)
{
    AlgorithmParameters p { 0.5f, 2.0f, 7000.0f, 0.5f, 0.3f };
    switch (knob)
    {
        case Knob::size: p.size = value; break;
        case Knob::decay: p.decay = value; break;
        case Knob::damping: p.damping = value; break;
        case Knob::character: p.character = value; break;
        case Knob::modulation: p.modulation = value; break;
    }
    return p;
}

/** Largest step of either output channel from the moment the knob starts moving. The knob
    is set once per block, as the engine does, moving linearly from `from` to `to`. */
template <typename Algorithm>
float largestStepWhileTurning (Knob knob, float from, float to, const std::vector<float>& input)
{
    Algorithm algorithm;
    algorithm.prepare (rate);
    algorithm.setParameters (withKnob (knob, from), true);

    std::vector<float> left, right;
    const int total = warmUpSamples + (sweepBlocks + settleBlocks) * blockSize;
    for (int start = 0; start < total; start += blockSize)
    {
        const int block = (start - warmUpSamples) / blockSize + 1;
        if (start >= warmUpSamples)
        {
            const float progress = std::min (static_cast<float> (block) / sweepBlocks, 1.0f);
            algorithm.setParameters (withKnob (knob, from + (to - from) * progress), false);
        }
        for (int n = start; n < start + blockSize; ++n)
        {
            float l = 0.0f, r = 0.0f;
            algorithm.processSample (input[static_cast<size_t> (n)], input[static_cast<size_t> (n) + 1], l, r);
            if (n >= warmUpSamples - 1)
            {
                left.push_back (l);
                right.push_back (r);
            }
        }
    }
    return std::max (testsignals::largestStep (left), testsignals::largestStep (right));
}

template <typename Algorithm>
void expectGlidesForEveryKnob (const char* algorithmName)
{
    const auto input = smoothNoise (static_cast<size_t> (warmUpSamples + (sweepBlocks + settleBlocks) * blockSize + 1), 2024u);
    for (const auto& range : knobRanges)
    {
        const float heldLow = largestStepWhileTurning<Algorithm> (range.knob, range.lowest, range.lowest, input);
        const float heldHigh = largestStepWhileTurning<Algorithm> (range.knob, range.highest, range.highest, input);
        const float held = std::max (heldLow, heldHigh);
        ASSERT_GT (held, 0.0f) << algorithmName << " " << range.name;

        const float up = largestStepWhileTurning<Algorithm> (range.knob, range.lowest, range.highest, input);
        const float down = largestStepWhileTurning<Algorithm> (range.knob, range.highest, range.lowest, input);
        EXPECT_LE (up, allowedStepRatio * held) << algorithmName << " " << range.name << " turned up; held steps "
                                                << heldLow << " and " << heldHigh << ", seed 2024";
        EXPECT_LE (down, allowedStepRatio * held) << algorithmName << " " << range.name << " turned down; held steps "
                                                  << heldLow << " and " << heldHigh << ", seed 2024";
    }
}
} // namespace

TEST (AlgorithmGlide, RoomKnobsGlide)
{
    expectGlidesForEveryKnob<tarnwell::RoomReverb> ("room");
}

TEST (AlgorithmGlide, PlateKnobsGlide)
{
    expectGlidesForEveryKnob<tarnwell::PlateReverb> ("plate");
}

TEST (AlgorithmGlide, SpringKnobsGlide)
{
    expectGlidesForEveryKnob<tarnwell::SpringReverb> ("spring");
}

namespace
{
/** The tail EQ on its own, same measure: the cutoffs move once per block from one end of
    their knob to the other, which also switches the filter on or off on the way. */
float largestEqStep (float lowFrom, float lowTo, float highFrom, float highTo, const std::vector<float>& input)
{
    tarnwell::TailEq eq;
    eq.prepare (rate);
    eq.setTargets (lowFrom, highFrom);

    std::vector<float> out;
    const int total = warmUpSamples + (sweepBlocks + settleBlocks) * blockSize;
    for (int start = 0; start < total; start += blockSize)
    {
        const int block = (start - warmUpSamples) / blockSize + 1;
        const float progress = start < warmUpSamples ? 0.0f : std::min (static_cast<float> (block) / sweepBlocks, 1.0f);
        // Knobs are logarithmic: move the frequencies by equal ratios per block.
        eq.setTargets (lowFrom * std::pow (lowTo / lowFrom, progress), highFrom * std::pow (highTo / highFrom, progress));
        for (int n = start; n < start + blockSize; ++n)
        {
            float l = input[static_cast<size_t> (n)], r = input[static_cast<size_t> (n) + 1];
            eq.processSample (l, r);
            if (n >= warmUpSamples - 1)
                out.push_back (l), out.push_back (r);
        }
    }
    // Left and right interleaved: compare each channel with itself.
    std::vector<float> left, right;
    for (size_t i = 0; i < out.size(); i += 2)
        left.push_back (out[i]), right.push_back (out[i + 1]);
    return std::max (testsignals::largestStep (left), testsignals::largestStep (right));
}
} // namespace

TEST (AlgorithmGlide, TailEqCutoffsGlide)
{
    const auto input = smoothNoise (static_cast<size_t> (warmUpSamples + (sweepBlocks + settleBlocks) * blockSize + 1), 77u);
    struct Sweep { const char* name; float lowFrom, lowTo, highFrom, highTo; };
    const Sweep sweeps[] {
        { "low cut up", 20.0f, 1000.0f, 20000.0f, 20000.0f },
        { "low cut down", 1000.0f, 20.0f, 20000.0f, 20000.0f },
        { "high cut down", 20.0f, 20.0f, 20000.0f, 1000.0f },
        { "high cut up", 20.0f, 20.0f, 1000.0f, 20000.0f },
    };
    for (const auto& s : sweeps)
    {
        const float heldFrom = largestEqStep (s.lowFrom, s.lowFrom, s.highFrom, s.highFrom, input);
        const float heldTo = largestEqStep (s.lowTo, s.lowTo, s.highTo, s.highTo, input);
        const float swept = largestEqStep (s.lowFrom, s.lowTo, s.highFrom, s.highTo, input);
        EXPECT_LE (swept, allowedStepRatio * std::max (heldFrom, heldTo))
            << s.name << "; held steps " << heldFrom << " and " << heldTo << ", seed 77";
    }
}
