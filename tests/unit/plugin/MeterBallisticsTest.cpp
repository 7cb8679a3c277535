#include "plugin/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float toDb (float level) { return 20.0f * std::log10 (level); }
} // namespace

// The processor test measures the output meters through the engine; the wet level's own fall
// cannot be isolated there, as the tail keeps ringing into it.
TEST (MeterBallistics, EachLevelFallsAtItsOwnRateFromItsOwnPeak)
{
    // Worked by hand: the output meters lose 8 % a block, 20·log10 (0.92) = -0.7242 dB, the wet
    // level 10 %, 20·log10 (0.9) = -0.9151 dB; ten silent blocks after peaks of 1, 0.5 (-6.0206 dB)
    // and 1 leave -7.242, -13.263 and -9.151 dB.
    tarnwell::MeterBallistics ballistics;
    ballistics.update ({ 1.0f, 0.5f, 1.0f });
    tarnwell::MeterBallistics::Levels shown;
    for (int block = 0; block < 10; ++block)
        shown = ballistics.update ({});

    EXPECT_NEAR (toDb (shown.left), -7.242f, 0.005f);
    EXPECT_NEAR (toDb (shown.right), -13.263f, 0.005f);
    EXPECT_NEAR (toDb (shown.wet), -9.151f, 0.005f);
}

// A meter never shows less than the block just played: a peak between the fallen level and the
// level held before shows as itself.
TEST (MeterBallistics, APeakJustBelowTheHeldLevelStillShows)
{
    tarnwell::MeterBallistics ballistics;
    ballistics.update ({ 1.0f, 1.0f, 1.0f });
    const auto shown = ballistics.update ({ 0.95f, 0.5f, 0.95f });

    EXPECT_EQ (shown.left, 0.95f);
    EXPECT_FLOAT_EQ (shown.right, 0.92f);   // below the fall: the held level falls
    EXPECT_EQ (shown.wet, 0.95f);
}
