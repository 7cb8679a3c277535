#include "dsp/core/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double rate = 48000.0;

// The landing step: 1e-4 of the value (at least of 1), -80 dB, far below any step in a gain
// or a delay that could be heard; 1 % more for the last one-pole step, which lands from up to
// 1 / (1 - coefficient) of that away (coefficients here at most 1.1e-3).
constexpr float inaudibleStep = 1.01e-4f;

// A one-pole step alone stalls a few hundred ulps short of its target and never gets there;
// the engine's settled paths (plain fills, the output stage's mix without smoothers) only ever
// run if a smoother really lands.
TEST (SmoothedValue, LandsExactlyOnItsTargetWithAStepNoOneCanHear)
{
    struct Case
    {
        float from, to;
        double timeConstant;
    };
    const Case cases[] { { 0.0f, 1.0f, 0.02 }, { 1.0f, 0.5f, 0.02 }, { 0.0f, 1.0f, 0.06 },
                         { 1.0f, 3.98107f, 0.02 }, { 11.52f, 0.0f, 0.25 }, { 0.25f, 0.2500001f, 0.02 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.from << " -> " << c.to << ", " << c.timeConstant << " s");
        tarnwell::SmoothedValue value;
        value.coefficient = tarnwell::smoothingCoefficient (c.timeConstant, rate);
        value.setTarget (c.from, true);
        value.setTarget (c.to, false);

        // Arrived once within 1e-4 (of the target, at least of 1): ln (step / 1e-4) time
        // constants, 11.7 for the largest step here, plus a margin.
        const auto within = static_cast<int> (13.0 * c.timeConstant * rate);
        float previous = value.current;
        int n = 0;
        for (; n < within && value.current != c.to; ++n)
        {
            previous = value.current;
            value.next();
        }
        ASSERT_EQ (value.current, c.to) << "after " << n << " samples";
        const float landingStep = std::abs (value.current - previous);
        EXPECT_LE (landingStep, inaudibleStep * std::max (std::abs (c.to), 1.0f)) << "after " << n << " samples";

        // Once there it stays, and a run is a plain fill of the target.
        float run[64];
        value.nextRun (run, 64);
        for (const float x : run)
            EXPECT_EQ (x, c.to);
    }
}

TEST (SmoothedValue, ARunGivesWhatStepByStepGives)
{
    tarnwell::SmoothedValue stepped, run;
    for (auto* v : { &stepped, &run })
    {
        v->coefficient = tarnwell::smoothingCoefficient (0.02, rate);
        v->setTarget (0.2f, true);
        v->setTarget (0.9f, false);
    }
    // Long enough to cover the approach, the landing and the fills after it.
    for (int block = 0; block < 200; ++block)
    {
        float values[48];
        run.nextRun (values, 48);
        for (const float x : values)
            ASSERT_EQ (x, stepped.next()) << "block " << block;
    }
    EXPECT_EQ (run.current, 0.9f);
}

} // namespace
