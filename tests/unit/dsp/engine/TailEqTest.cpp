#include "dsp/engine/TailEq.h"

#include "TestSignals.h"
#include "dsp/core/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

using tarnwell::TailEq;
using tarnwell::pi;

namespace
{
TailEq preparedEq (double rate, float lowCut, float highCut)
{
    TailEq eq;
    eq.prepare (rate);
    eq.setTargets (lowCut, highCut);
    return eq;
}

/** Runs n samples of silence, so the glides and fades move on. */
void idle (TailEq& eq, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float l = 0.0f, r = 0.0f;
        eq.processSample (l, r);
    }
}

/** Gain in dB at a frequency, from the EQ's impulse response by a single-bin DFT. */
double measuredGainDb (TailEq eq, double frequencyHz, double rate)
{
    eq.clear();
    double re = 0.0, im = 0.0;
    for (int n = 0; n < static_cast<int> (rate); ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        eq.processSample (l, r);
        const double phase = 2.0 * pi * frequencyHz * n / rate;
        re += l * std::cos (phase);
        im -= l * std::sin (phase);
    }
    return testsignals::toDb (std::hypot (re, im));
}

/** Second-order Butterworth through the bilinear transform (which the cookbook sections are):
    the analog curve on the prewarped axis tan(pi f / rate). */
double butterworthDb (double frequencyHz, double cutoffHz, double rate, bool highPass)
{
    const double ratio = std::tan (pi * frequencyHz / rate) / std::tan (pi * cutoffHz / rate);
    const double r4 = std::pow (ratio, 4.0);
    return 10.0 * std::log10 (highPass ? r4 / (1.0 + r4) : 1.0 / (1.0 + r4));
}
} // namespace

TEST (TailEq, EndsOfTheKnobsSwitchTheFiltersOff)
{
    struct Row { float lowCut, highCut; float lowOn, highOn; };
    const Row rows[] {
        { 20.0f, 20000.0f, 0.0f, 0.0f },   // both knobs at their "off" ends
        { 20.5f, 19900.0f, 0.0f, 0.0f },   // the thresholds themselves are still off
        { 21.0f, 19899.0f, 1.0f, 1.0f },
        { 1000.0f, 1000.0f, 1.0f, 1.0f },
    };
    for (const auto& row : rows)
    {
        const auto eq = preparedEq (48000.0, row.lowCut, row.highCut);
        EXPECT_EQ (eq.getLowCutOnTarget(), row.lowOn) << row.lowCut;
        EXPECT_EQ (eq.getHighCutOnTarget(), row.highOn) << row.highCut;
        // The first targets after prepare are taken at once.
        EXPECT_EQ (eq.getLowCutOnCurrent(), row.lowOn);
        EXPECT_EQ (eq.getHighCutOnCurrent(), row.highOn);
        EXPECT_EQ (eq.getLowCutCurrent(), std::max (row.lowCut, 20.0f));
    }
}

TEST (TailEq, HighCutStopsBelowNyquist)
{
    struct Row { double rate; float limit; };
    for (const auto& row : { Row { 32000.0, 14400.0f }, Row { 44100.0, 19845.0f }, Row { 48000.0, 20000.0f } })
        EXPECT_FLOAT_EQ (preparedEq (row.rate, 120.0f, 11000.0f).getHighCutLimit(), row.limit) << row.rate;

    // 18 kHz at 32 kHz is designed at the limit and stays on.
    const auto eq = preparedEq (32000.0, 20.0f, 18000.0f);
    EXPECT_FLOAT_EQ (eq.getHighCutCurrent(), 14400.0f);
    EXPECT_EQ (eq.getHighCutOnCurrent(), 1.0f);
    EXPECT_NEAR (measuredGainDb (eq, 14400.0, 32000.0), -3.0103, 0.05);
}

// A listener hears the magnitude response: each section must sit on the second-order
// Butterworth curve. In the pass band the sections' Q of 0.7071 (not 1/sqrt 2 exactly) and
// the float arithmetic move the curve by well under 0.01 dB; 0.02 dB allows for that.
constexpr double curveToleranceDb = 0.02;

/** Deep in a stop band the curve hangs on the numerator's double zero (at DC for the
    high-pass, at Nyquist for the low-pass), |1 -/+ 1/z|^2 times b0. Float rounding of b0, b1
    and b2 (half an ulp each, b1 twice as large) leaves up to 2.4e-7 of b0 there, which moves
    a stop-band gain by that much relative to the zero's own size. */
double numeratorRoundingDb (double frequencyHz, double rate, bool highPass)
{
    const double halfAngle = pi * frequencyHz / rate;
    const double zeroSize = 4.0 * std::pow (highPass ? std::sin (halfAngle) : std::cos (halfAngle), 2.0);
    return 20.0 * std::log10 (1.0 + 2.4e-7 / zeroSize);
}

TEST (TailEq, MagnitudeFollowsTheButterworthCurves)
{
    constexpr double rate = 48000.0;
    struct Row { float lowCut, highCut; };
    const Row settings[] { { 120.0f, 11000.0f }, { 400.0f, 3000.0f }, { 21.0f, 19899.0f } };
    const double probes[] { 20.0, 40.0, 60.0, 120.0, 250.0, 400.0, 1000.0, 3000.0, 6000.0, 11000.0, 16000.0, 20000.0 };

    for (const auto& s : settings)
    {
        const auto eq = preparedEq (rate, s.lowCut, s.highCut);
        for (double f : probes)
        {
            const double expected = butterworthDb (f, s.lowCut, rate, true) + butterworthDb (f, s.highCut, rate, false);
            if (expected < -40.0)
                continue;   // the DFT of a float response is not meant for deep stop bands
            const double tolerance = curveToleranceDb + numeratorRoundingDb (f, rate, true) + numeratorRoundingDb (f, rate, false);
            EXPECT_NEAR (measuredGainDb (eq, f, rate), expected, tolerance)
                << "low cut " << s.lowCut << ", high cut " << s.highCut << ", at " << f << " Hz";
        }
    }
}

TEST (TailEq, BothFiltersOffPassTheSignalUntouched)
{
    auto eq = preparedEq (48000.0, 20.0f, 20000.0f);
    const auto input = testsignals::noise (4800, 3u);
    for (float x : input)
    {
        float l = x, r = -x;
        eq.processSample (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, -x);
    }
}

TEST (TailEq, CutoffsGlideOnALogarithmicAxis)
{
    // 100 Hz to 1000 Hz: half the way in octaves is 316 Hz, reached after 30 ms x ln 2 = 20.8 ms,
    // plus up to one 16-sample redesign interval.
    constexpr double rate = 48000.0;
    auto eq = preparedEq (rate, 100.0f, 11000.0f);
    eq.setTargets (1000.0f, 11000.0f);
    int n = 0;
    while (eq.getLowCutCurrent() < std::sqrt (100.0f * 1000.0f) && n < 48000)
    {
        idle (eq, 1);
        ++n;
    }
    const double halfWayMs = 1000.0 * n / rate;
    SCOPED_TRACE (::testing::Message() << "half way after " << halfWayMs << " ms");
    EXPECT_GE (halfWayMs, 20.0);
    EXPECT_LE (halfWayMs, 20.8 + 1000.0 * 16.0 / rate + 0.2);
}

TEST (TailEq, GlideComesToRestCloseToTheTarget)
{
    // The glide stops once a step would change a cutoff by 0.01 % or less; that happens when
    // the log distance is below 0.0001 / glideCoefficient: 0.84 %, 0.91 % and 1.8 %.
    struct Row { double rate; double restPercent; };
    for (const auto& row : { Row { 44100.0, 0.84 }, Row { 48000.0, 0.91 }, Row { 96000.0, 1.8 } })
    {
        for (const float target : { 1000.0f, 20.0f })
        {
            auto eq = preparedEq (row.rate, target == 20.0f ? 1000.0f : 20.0f, 11000.0f);
            const double restBandPercent = 100.0 * 0.0001 / eq.getGlideCoefficient();
            EXPECT_NEAR (restBandPercent, row.restPercent, 0.005 + 0.01 * row.restPercent) << row.rate;   // as quoted

            eq.setTargets (target, 1000.0f);
            idle (eq, static_cast<int> (row.rate));   // about 33 time constants
            const float lowRest = eq.getLowCutCurrent(), highRest = eq.getHighCutCurrent();
            const double lowOffPercent = 100.0 * std::abs (std::log (lowRest / target));
            const double highOffPercent = 100.0 * std::abs (std::log (highRest / 1000.0f));
            // Within the rest band (up to the step's second-order term, under 1 %), and truly at rest.
            EXPECT_LE (lowOffPercent, restBandPercent * 1.01) << row.rate;
            EXPECT_LE (highOffPercent, restBandPercent * 1.01) << row.rate;
            idle (eq, 4800);
            EXPECT_EQ (eq.getLowCutCurrent(), lowRest);
            EXPECT_EQ (eq.getHighCutCurrent(), highRest);
        }
    }
}

TEST (TailEq, SwitchingOffFadesOverTwentyMilliseconds)
{
    constexpr double rate = 48000.0;
    auto eq = preparedEq (rate, 400.0f, 3000.0f);
    eq.setTargets (20.0f, 20000.0f);
    // The sections stay designed at the clamped ends while their share fades.
    idle (eq, 960);   // one time constant
    EXPECT_NEAR (eq.getLowCutOnCurrent(), std::exp (-1.0), 1e-3);
    EXPECT_NEAR (eq.getHighCutOnCurrent(), std::exp (-1.0), 1e-3);
    EXPECT_EQ (eq.getLowCutTarget(), 20.0f);
    EXPECT_EQ (eq.getHighCutTarget(), 20000.0f);
}

TEST (TailEq, MonoInMonoOut)
{
    auto eq = preparedEq (48000.0, 150.0f, 8000.0f);
    eq.setTargets (600.0f, 2000.0f);
    const auto input = testsignals::noise (9600, 9u);
    for (float x : input)
    {
        float l = x, r = x;
        eq.processSample (l, r);
        ASSERT_EQ (l, r);
    }
}
