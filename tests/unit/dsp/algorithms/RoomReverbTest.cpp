/*
 * Checks the targets RoomReverb derives from rate and settings: line lengths, loop gains, early
 * tap, levels, modulation depth and diffuser lengths. Each test reads getters on an instance built
 * by algorithmtest::prepared. The last test runs an impulse to find where it first reaches the
 * left output.
 */
#include "dsp/algorithms/RoomReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

using tarnwell::AlgorithmParameters;
using tarnwell::RoomReverb;

TEST (RoomReverb, LineLengthsAndLoopGainsAt48k)
{
    const auto room = algorithmtest::prepared<RoomReverb> (48000.0, { 0.5f, 2.2f, 7000.0f, 0.5f, 0.3f });
    // Base lengths 19.1 .. 59.3 ms scaled by 0.9 at size 0.5; gains 10^(-3 L / RT60).
    EXPECT_NEAR (room.getLineLengthTarget (0), 825.12f, 0.01f);
    // 59.3 ms x 0.9 x 48000 = 2561.76 samples.
    EXPECT_NEAR (room.getLineLengthTarget (7), 2561.76f, 0.01f);
    EXPECT_NEAR (room.getFeedbackGainTarget (0), 0.947456f, 1e-6f);
    EXPECT_NEAR (room.getFeedbackGainTarget (7), 0.845712f, 1e-6f);
    // The first left reflection: 3.1 ms x early scale 0.95.
    EXPECT_NEAR (room.getTapTarget (0), 141.36f, 0.01f);
}

TEST (RoomReverb, SizeRangeAndLoopGainCap)
{
    auto room = algorithmtest::prepared<RoomReverb> (48000.0, { 0.0f, 2.2f, 7000.0f, 0.5f, 0.3f });
    // At size 0 the scale is 0.3: 59.3 ms x 0.3 = 853.92 samples. At size 1 it is 1.5, giving
    // 4269.6.
    EXPECT_NEAR (room.getLineLengthTarget (7), 853.92f, 0.01f);
    room.setParameters ({ 1.0f, 2.2f, 7000.0f, 0.5f, 0.3f }, false);
    EXPECT_NEAR (room.getLineLengthTarget (7), 4269.6f, 0.01f);
    // Very long decays stay just below unity gain.
    room.setParameters ({ 0.5f, 1.0e9f, 7000.0f, 0.5f, 0.3f }, true);
    EXPECT_FLOAT_EQ (room.getFeedbackGainTarget (7), 0.99995f);
}

TEST (RoomReverb, CharacterAndModulationTargets)
{
    struct Case { float character, modulation, early, late, depth; };
    // Full modulation is 38.4 samples, 0.8 ms at 48 kHz, and character trades late level for early
    // level.
    const Case cases[] { { 0.0f, 0.0f, 0.12f, 1.0f, 0.0f }, { 1.0f, 1.0f, 1.47f, 0.6f, 38.4f } };
    for (const auto& c : cases)
    {
        const auto room = algorithmtest::prepared<RoomReverb> (48000.0, { 0.5f, 2.2f, 7000.0f, c.character, c.modulation });
        EXPECT_NEAR (room.getEarlyLevelTarget(), c.early, 1e-6f);
        EXPECT_NEAR (room.getLateLevelTarget(), c.late, 1e-6f);
        EXPECT_NEAR (room.getModulationDepthTarget(), c.depth, 1e-4f);
    }
}

TEST (RoomReverb, DiffuserLengthsFollowTheSampleRate)
{
    const int at44k[] { 183, 288, 429, 205, 319, 462, 98, 120 };
    // Default parameters, so only the rate sets these lengths.
    const auto room = algorithmtest::prepared<RoomReverb> (44100.0, {});
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (room.getDiffuserLength (k), at44k[k]) << "diffuser " << k;
}

TEST (RoomReverb, FirstReflectionArrivesAtTheLeftTap)
{
    auto room = algorithmtest::prepared<RoomReverb> (48000.0, { 0.5f, 2.2f, 7000.0f, 0.5f, 0.0f });
    // Tap 0 sits at 141.36 samples and reads after the push: the impulse lands between
    // output samples 140 and 141, weighted 0.84, then passes the early diffuser.
    std::vector<float> left (200), right (200);
    for (size_t n = 0; n < left.size(); ++n)
        room.processSample (n == 0 ? 1.0f : 0.0f, 0.0f, left[n], right[n]);
    // ASSERT stops at the first nonzero sample, so the failure names where the impulse came too
    // early.
    for (size_t n = 0; n < 140; ++n)
        ASSERT_EQ (left[n], 0.0f) << "sample " << n;
    EXPECT_NE (left[140], 0.0f);
}
