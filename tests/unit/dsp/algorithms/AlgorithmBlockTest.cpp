#include "dsp/algorithms/PlateReverb.h"
#include "dsp/algorithms/RoomReverb.h"
#include "dsp/engine/Ducker.h"
#include "dsp/engine/TailEq.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using tarnwell::AlgorithmParameters;

// The engine runs ROOM and PLATE a chunk at a time (processBlock), stage by stage over short
// runs; processSample is the reference. Both must give the same output bit for bit, through
// everything that changes how a run is cut: size glides (every read moves), size, decay and
// modulation changes, blocks shorter and longer than a run, and sample rates whose shortest
// lines are shorter than the longest run. SPRING's blocks are checked against a plain model of
// the springs in SpringReverbTest.
namespace
{
struct BlockCase
{
    double rate;
    int blockSize;
};

const BlockCase blockCases[] { { 48000.0, 256 }, { 44100.0, 7 }, { 96000.0, 64 }, { 22050.0, 100 }, { 8000.0, 256 } };

// Parameter changes at these blocks of input: a size jump (glides for a while), then decay,
// character and modulation changes with the size still, then size 0 (the shortest lines).
const AlgorithmParameters settings[] {
    { 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f },
    { 0.9f, 2.2f, 7000.0f, 0.5f, 0.3f },
    { 0.9f, 8.0f, 3000.0f, 1.0f, 1.0f },
    { 0.0f, 0.5f, 19900.0f, 0.0f, 0.0f },
};

template <typename Algorithm>
void expectBlocksMatchSamples (const BlockCase& c)
{
    Algorithm bySample, byBlock;
    for (auto* a : { &bySample, &byBlock })
    {
        a->prepare (c.rate);
        a->setParameters (settings[0], true);
    }

    const auto segment = static_cast<size_t> (0.25 * c.rate);
    const auto left = testsignals::noise (segment * std::size (settings), 3u), right = testsignals::noise (left.size(), 4u);
    std::vector<float> expectedLeft (left.size()), expectedRight (left.size()), blockLeft (left.size()), blockRight (left.size());

    for (size_t s = 0; s < std::size (settings); ++s)
    {
        bySample.setParameters (settings[s], false);
        byBlock.setParameters (settings[s], false);
        const size_t begin = s * segment, end = begin + segment;
        for (size_t n = begin; n < end; ++n)
            bySample.processSample (left[n], right[n], expectedLeft[n], expectedRight[n]);
        for (size_t n = begin; n < end; n += static_cast<size_t> (c.blockSize))
        {
            const int count = static_cast<int> (std::min (end - n, static_cast<size_t> (c.blockSize)));
            byBlock.processBlock (&left[n], &right[n], &blockLeft[n], &blockRight[n], count);
        }
    }

    EXPECT_EQ (testsignals::firstDifference (blockLeft, expectedLeft), left.size()) << c.rate << " Hz, blocks of " << c.blockSize;
    EXPECT_EQ (testsignals::firstDifference (blockRight, expectedRight), left.size()) << c.rate << " Hz, blocks of " << c.blockSize;
}
} // namespace

TEST (AlgorithmBlocks, RoomBlocksMatchSamples)
{
    for (const auto& c : blockCases)
        expectBlocksMatchSamples<tarnwell::RoomReverb> (c);
}

TEST (AlgorithmBlocks, PlateBlocksMatchSamples)
{
    for (const auto& c : blockCases)
        expectBlocksMatchSamples<tarnwell::PlateReverb> (c);
}

// The tail EQ redesigns its sections every few samples while a cutoff glides: blocks must cut
// across those steps without changing a bit, through glides both ways and a switch off.
TEST (AlgorithmBlocks, TailEqBlocksMatchSamples)
{
    struct Targets
    {
        float lowCut, highCut;
    };
    const Targets targets[] { { 120.0f, 11000.0f }, { 900.0f, 2000.0f }, { 20.0f, 20000.0f }, { 300.0f, 6000.0f } };

    for (const auto& c : blockCases)
    {
        tarnwell::TailEq bySample, byBlock;
        for (auto* eq : { &bySample, &byBlock })
            eq->prepare (c.rate);

        const auto segment = static_cast<size_t> (0.1 * c.rate);
        auto expectedLeft = testsignals::noise (segment * std::size (targets), 5u), expectedRight = testsignals::noise (expectedLeft.size(), 6u);
        auto blockLeft = expectedLeft, blockRight = expectedRight;
        for (size_t s = 0; s < std::size (targets); ++s)
        {
            bySample.setTargets (targets[s].lowCut, targets[s].highCut);
            byBlock.setTargets (targets[s].lowCut, targets[s].highCut);
            const size_t begin = s * segment, end = begin + segment;
            for (size_t n = begin; n < end; ++n)
                bySample.processSample (expectedLeft[n], expectedRight[n]);
            for (size_t n = begin; n < end; n += static_cast<size_t> (c.blockSize))
                byBlock.processBlock (&blockLeft[n], &blockRight[n], static_cast<int> (std::min (end - n, static_cast<size_t> (c.blockSize))));
        }
        EXPECT_EQ (testsignals::firstDifference (blockLeft, expectedLeft), expectedLeft.size()) << c.rate << " Hz, blocks of " << c.blockSize;
        EXPECT_EQ (testsignals::firstDifference (blockRight, expectedRight), expectedRight.size()) << c.rate << " Hz, blocks of " << c.blockSize;
    }
}

// The ducker's gains must not depend on where the host cuts its blocks: bursts at several
// levels (attacks and releases), duck at 50 %. The engine runs the follower inside the tail
// EQ's loop: that way must give the same gains, and leave the tail EQ's own output untouched.
TEST (AlgorithmBlocks, DuckerBlocksMatchSamples)
{
    for (const auto& c : blockCases)
    {
        const auto segment = static_cast<size_t> (0.1 * c.rate);
        std::vector<float> left, right;
        for (const float level : { 0.5f, 0.0f, 0.05f, 0.0f, 0.9f })
        {
            const auto l = testsignals::noise (segment, 7u, level), r = testsignals::noise (segment, 8u, level);
            left.insert (left.end(), l.begin(), l.end());
            right.insert (right.end(), r.begin(), r.end());
        }
        tarnwell::Ducker bySample, byBlock;
        bySample.prepare (c.rate);
        byBlock.prepare (c.rate);
        std::vector<float> expected (left.size()), blocks (left.size());
        for (size_t n = 0; n < left.size(); ++n)
            bySample.process (&left[n], &right[n], &expected[n], 1, 0.5f);
        for (size_t n = 0; n < left.size(); n += static_cast<size_t> (c.blockSize))
            byBlock.process (&left[n], &right[n], &blocks[n], static_cast<int> (std::min (left.size() - n, static_cast<size_t> (c.blockSize))), 0.5f);
        EXPECT_EQ (testsignals::firstDifference (blocks, expected), expected.size()) << c.rate << " Hz, blocks of " << c.blockSize;

        tarnwell::Ducker inTailEq;
        inTailEq.prepare (c.rate);
        tarnwell::TailEq alone, carrying;
        for (auto* eq : { &alone, &carrying })
        {
            eq->prepare (c.rate);
            eq->setTargets (120.0f, 11000.0f);
        }
        auto wetAlone = testsignals::noise (left.size(), 9u), wetAloneRight = testsignals::noise (left.size(), 10u);
        auto wetCarrying = wetAlone, wetCarryingRight = wetAloneRight;
        std::vector<float> followed (left.size());
        for (size_t n = 0; n < left.size(); n += static_cast<size_t> (c.blockSize))
        {
            const int count = static_cast<int> (std::min (left.size() - n, static_cast<size_t> (c.blockSize)));
            alone.processBlock (&wetAlone[n], &wetAloneRight[n], count);
            carrying.processBlockFollowing (&wetCarrying[n], &wetCarryingRight[n], count, inTailEq.getFollower(), &left[n], &right[n], &followed[n]);
            inTailEq.gainsFromLevels (&followed[n], count, 0.5f);
        }
        EXPECT_EQ (testsignals::firstDifference (followed, expected), expected.size()) << "in the tail EQ's loop, " << c.rate << " Hz, blocks of " << c.blockSize;
        EXPECT_EQ (testsignals::firstDifference (wetCarrying, wetAlone), wetAlone.size()) << c.rate << " Hz, blocks of " << c.blockSize;
        EXPECT_EQ (testsignals::firstDifference (wetCarryingRight, wetAloneRight), wetAloneRight.size());
    }
}
