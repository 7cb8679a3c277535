/*
 * Each case builds two copies of one algorithm and gives both the same history: prepare, a tenth
 * of a second of noise, clearSignal, then optionally new settings. Afterwards one copy plays the
 * silence as zero blocks of 256 and the other calls skipSilence once. Both then process the same
 * half second of noise, and every sample must match.
 */
#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/algorithms/SpringReverb.h"
#include "dsp/engine/TailEq.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

// Skipping a silence must leave an algorithm exactly where running through it would have:
// the same oscillator phases, glides, smoothers and line positions, so that what comes after
// is the same to the bit. Both copies start from silent lines, so the silence itself leaves
// nothing behind in either.
namespace
{
constexpr double rate = 48000.0;

const tarnwell::AlgorithmParameters before { 0.5f, 2.2f, 7000.0f, 0.5f, 0.8f };
const tarnwell::AlgorithmParameters during { 0.9f, 4.0f, 3000.0f, 0.2f, 1.0f };   // changed in the silence

template <typename Algorithm>
void expectSkipMatchesRunning (int64_t silence, bool changeSettings)
{
    Algorithm running, skipping;
    const auto lead = testsignals::noise (4800, 11u, 0.3f), after = testsignals::noise (24000, 12u, 0.3f);
    std::vector<float> outLeft (after.size()), outRight (after.size()), skipLeft (after.size()), skipRight (after.size());
    for (auto* a : { &running, &skipping })
    {
        a->prepare (rate);
        a->setParameters (before, true);
        std::vector<float> l (lead.size()), r (lead.size());
        // The lead noise moves oscillators, smoothers and read positions away from their starting
        // state, so the skip starts mid-run. The same buffer feeds both inputs.
        a->processBlock (lead.data(), lead.data(), l.data(), r.data(), static_cast<int> (lead.size()));
        a->clearSignal();
        // Changing settings after the clear leaves glides and smoothers still moving through the
        // silence, so skipSilence must advance them exactly as running would.
        if (changeSettings)
            a->setParameters (during, false);
    }

    const std::vector<float> zeros (256, 0.0f);
    std::vector<float> l (256), r (256);
    // The final block is partial: 480007 runs 1875 full blocks and then 7 samples, while 255 runs
    // as a single block.
    for (int64_t done = 0; done < silence; done += 256)
    {
        const int count = static_cast<int> (std::min<int64_t> (256, silence - done));
        running.processBlock (zeros.data(), zeros.data(), l.data(), r.data(), count);
    }
    skipping.skipSilence (silence);

    running.processBlock (after.data(), after.data(), outLeft.data(), outRight.data(), static_cast<int> (after.size()));
    skipping.processBlock (after.data(), after.data(), skipLeft.data(), skipRight.data(), static_cast<int> (after.size()));
    EXPECT_EQ (testsignals::firstDifference (skipLeft, outLeft), after.size()) << silence << " samples skipped";
    EXPECT_EQ (testsignals::firstDifference (skipRight, outRight), after.size()) << silence << " samples skipped";
}

// These cover one sample, lengths below a block, an exact multiple of 256, and ten seconds plus 7
// samples.
const int64_t silences[] { 1, 48, 255, 4096, 480007 };
} // namespace

TEST (AlgorithmSkip, RoomSkipsSilenceAsItWouldHaveRun)
{
    for (const auto silence : silences)
        for (const bool change : { false, true })
            expectSkipMatchesRunning<tarnwell::RoomReverb> (silence, change);
}

TEST (AlgorithmSkip, PlateSkipsSilenceAsItWouldHaveRun)
{
    for (const auto silence : silences)
        for (const bool change : { false, true })
            expectSkipMatchesRunning<tarnwell::PlateReverb> (silence, change);
}

TEST (AlgorithmSkip, SpringSkipsSilenceAsItWouldHaveRun)
{
    for (const auto silence : silences)
        for (const bool change : { false, true })
            expectSkipMatchesRunning<tarnwell::SpringReverb> (silence, change);
}
