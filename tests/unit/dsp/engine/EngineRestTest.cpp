#include "dsp/engine/ReverbEngine.h"

#include "dsp/core/Constants.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using tarnwell::EngineParameters;
using tarnwell::ReverbEngine;

// At rest the engine skips the whole wet path and moves its clocks on in one step when it
// wakes. What it plays must be what the engine that never rests plays, within -100 dBFS (the
// level below which it rests), through every way into and out of rest.
//
// One limit: the engine that never rests is itself only that reproducible while a tail that
// has not died away is still in it. Its lines keep the last of the old tail below -100 dBFS; a
// difference down there, even of 1e-8, changes how the new burst's sums round, and the network
// carries those roundings on until they reach about 2e-5. Where a burst comes before the old
// tail has gone, the bound is twice what such a nudge does to the engine that never rests.
namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 256;
constexpr float restTolerance = 1.0e-5f;   // -100 dBFS

size_t samples (double seconds) { return static_cast<size_t> (seconds * rate); }

/** A plucked chord with a breath of noise: partials for SMART to find, and a tail. */
std::vector<float> burst (double seconds, uint32_t seed, float amplitude = 0.5f)
{
    auto x = testsignals::noise (samples (seconds), seed, 0.05f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        const double chord = std::sin (tarnwell::twoPi * 220.0 * t) + 0.6 * std::sin (tarnwell::twoPi * 277.2 * t)
                           + 0.5 * std::sin (tarnwell::twoPi * 329.6 * t);
        x[n] = static_cast<float> ((x[n] + 0.4 * chord) * std::exp (-3.0 * t)) * amplitude / 0.5f;
    }
    return x;
}

struct Piece
{
    double atSeconds;
    std::vector<float> signal;
};

std::vector<float> assemble (double totalSeconds, const std::vector<Piece>& pieces)
{
    std::vector<float> x (samples (totalSeconds), 0.0f);
    for (const auto& piece : pieces)
    {
        const auto at = samples (piece.atSeconds);
        for (size_t n = 0; n < piece.signal.size() && at + n < x.size(); ++n)
            x[at + n] += piece.signal[n];
    }
    return x;
}

struct Rendering
{
    std::vector<float> left, right;
    bool rested = false;
    size_t restsFrom = 0;
    uint64_t wetPathSamples = 0;
};

using ParametersAt = std::function<EngineParameters (double seconds)>;

Rendering run (const std::vector<float>& input, const ParametersAt& parametersAt, bool restAllowed)
{
    ReverbEngine engine;
    engine.prepare (rate);
    engine.setRestAllowed (restAllowed);
    Rendering out { input, input };
    for (size_t offset = 0; offset < input.size(); offset += chunk)
    {
        const int count = static_cast<int> (std::min (input.size() - offset, static_cast<size_t> (chunk)));
        engine.process (out.left.data() + offset, out.right.data() + offset, count,
                        parametersAt (static_cast<double> (offset) / rate));
        if (! out.rested && engine.isResting())
            out.restsFrom = offset + static_cast<size_t> (count);
        out.rested = out.rested || engine.isResting();
    }
    out.wetPathSamples = engine.getWetPathSamples();
    return out;
}

/** When an engine left alone after `input` first rests, in seconds. */
double firstRest (const std::vector<float>& input, const EngineParameters& p)
{
    ReverbEngine engine;
    engine.prepare (rate);
    std::vector<float> left (chunk), right (chunk);
    for (size_t offset = 0;; offset += chunk)
    {
        for (size_t n = 0; n < static_cast<size_t> (chunk); ++n)
            left[n] = right[n] = offset + n < input.size() ? input[offset + n] : 0.0f;
        engine.process (left.data(), right.data(), chunk, p);
        if (engine.isResting())
            return static_cast<double> (offset + chunk) / rate;
    }
}

struct RestCase
{
    const char* name;
    int type;
    std::function<std::vector<float> (const EngineParameters&)> input;
    std::function<void (EngineParameters&, double seconds)> change;   // settings over time
};

const RestCase restCases[] {
    { "ROOM, a burst after 10 s of silence", 0, [] (const EngineParameters&) { return assemble (16.0, { { 0.0, burst (0.5, 1) }, { 14.0, burst (0.5, 2) } }); }, nullptr },
    { "PLATE, a burst after 10 s of silence", 1, [] (const EngineParameters&) { return assemble (16.0, { { 0.0, burst (0.5, 1) }, { 14.0, burst (0.5, 2) } }); }, nullptr },
    { "SPRING, a burst after 10 s of silence", 2, [] (const EngineParameters&) { return assemble (16.0, { { 0.0, burst (0.5, 1) }, { 14.0, burst (0.5, 2) } }); }, nullptr },
    { "a burst right at the end of the tail", 0,
      [] (const EngineParameters& p) {
          const auto first = burst (0.5, 1);
          const double restsAt = firstRest (first, p);
          return assemble (restsAt + 2.0, { { 0.0, first }, { restsAt + 0.001, burst (0.5, 2) } });
      }, nullptr },
    { "a single click", 1, [] (const EngineParameters&) { return assemble (4.0, { { 1.5003, std::vector<float> { 0.8f } } }); }, nullptr },
    { "input at -99 dBFS", 1, [] (const EngineParameters&) { return assemble (4.0, { { 2.0, testsignals::noise (samples (0.05), 7, 1.122e-5f) } }); }, nullptr },
    { "input at -101 dBFS", 1, [] (const EngineParameters&) { return assemble (4.0, { { 2.0, testsignals::noise (samples (0.05), 7, 0.891e-5f) } }); }, nullptr },
    { "settings changed during rest", 0,
      [] (const EngineParameters&) { return assemble (16.0, { { 0.0, burst (0.5, 1) }, { 14.0, burst (0.5, 2) } }); },
      [] (EngineParameters& p, double t) {
          if (t >= 11.0)
          {
              p.size = 0.8f;
              p.decay = 4.0f;
              p.highCut = 5000.0f;
              p.lowCut = 200.0f;
              p.preDelay = 60.0f;
              p.mix = 0.4f;
              p.modulation = 0.9f;
          }
      } },
    { "type changed during rest", 0,
      [] (const EngineParameters&) { return assemble (16.0, { { 0.0, burst (0.5, 1) }, { 14.0, burst (0.5, 2) } }); },
      [] (EngineParameters& p, double t) { p.type = t >= 11.0 ? 1 : 0; } },
};
} // namespace

TEST (EngineRest, PlaysWhatTheEngineThatNeverRestsPlays)
{
    for (const auto& c : restCases)
        for (const bool smart : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", SMART " << (smart ? "on" : "off"));
            EngineParameters p;
            p.type = c.type;
            p.smart = smart;
            const ParametersAt parametersAt = [&c, p] (double t) {
                EngineParameters q = p;
                if (c.change)
                    c.change (q, t);
                return q;
            };
            const auto input = c.input (p);
            const Rendering always = run (input, parametersAt, false);
            const Rendering resting = run (input, parametersAt, true);

            ASSERT_TRUE (resting.rested) << "the case never reached rest";
            EXPECT_LT (resting.wetPathSamples, always.wetPathSamples);
            float largest = 0.0f;
            size_t where = 0;
            for (size_t n = 0; n < input.size(); ++n)
            {
                const float d = std::max (std::abs (resting.left[n] - always.left[n]), std::abs (resting.right[n] - always.right[n]));
                if (d > largest)
                {
                    largest = d;
                    where = n;
                }
            }

            auto nudgedInput = input;
            nudgedInput[resting.restsFrom] += 1.0e-8f;
            const Rendering nudged = run (nudgedInput, parametersAt, false);
            float nudgedBy = 0.0f;
            for (size_t n = 0; n < input.size(); ++n)
                nudgedBy = std::max (nudgedBy, std::max (std::abs (nudged.left[n] - always.left[n]), std::abs (nudged.right[n] - always.right[n])));

            EXPECT_LE (largest, std::max (restTolerance, 2.0f * nudgedBy))
                << "at " << static_cast<double> (where) / rate << " s; a nudge of the engine that never rests moves it by " << nudgedBy;
        }
}

// Resting means no per-sample work on the wet path at all, and waking runs it from the first
// sample above silence on.
TEST (EngineRest, RestsWithoutRunningTheWetPathAndWakesOnTheFirstLoudSample)
{
    ReverbEngine engine;
    engine.prepare (rate);
    EngineParameters p;
    p.smart = true;
    std::vector<float> left (chunk), right (chunk);
    auto feed = [&] (float value, int at) {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (at >= 0)
            left[static_cast<size_t> (at)] = value;
        engine.process (left.data(), right.data(), chunk, p);
    };

    feed (0.9f, 0);
    int blocks = 0;
    while (! engine.isResting() && blocks++ < 4000)
        feed (0.0f, -1);
    ASSERT_TRUE (engine.isResting());
    EXPECT_FALSE (engine.isAnalysisRunning());

    const uint64_t atRest = engine.getWetPathSamples();
    for (int b = 0; b < static_cast<int> (10.0 * rate) / chunk; ++b)
        feed (0.0f, -1);
    feed (0.9e-5f, 17);   // below -100 dBFS: still silence
    EXPECT_EQ (engine.getWetPathSamples(), atRest);
    EXPECT_TRUE (engine.isResting());

    feed (0.5f, 100);
    EXPECT_FALSE (engine.isResting());
    EXPECT_TRUE (engine.isAnalysisRunning());
    EXPECT_EQ (engine.getWetPathSamples(), atRest + static_cast<uint64_t> (chunk - 100));
    EXPECT_NEAR (left[100], 0.5f, 1.0e-5f) << "the onset comes through in its own sample";
}

namespace
{
/** Two engines, one with its analysis shown on a display and one without, played the same
    input chunk by chunk: what only the displays use may differ, the output not by a bit. */
struct ShownAndHidden
{
    ReverbEngine shown, hidden;

    ShownAndHidden()
    {
        for (auto* e : { &shown, &hidden })
        {
            e->prepare (rate);
            e->setRestAllowed (false);
        }
        shown.setAnalysisShown (true);
    }

    void playAndCompare (const std::vector<float>& input, const EngineParameters& p,
                         const std::function<void (const ReverbEngine&)>& afterChunk = {})
    {
        std::vector<float> a = input, b = input, ar = input, br = input;
        for (size_t offset = 0; offset < input.size(); offset += chunk)
        {
            const int count = static_cast<int> (std::min (input.size() - offset, static_cast<size_t> (chunk)));
            shown.process (a.data() + offset, ar.data() + offset, count, p);
            hidden.process (b.data() + offset, br.data() + offset, count, p);
            if (afterChunk)
                afterChunk (hidden);
        }
        EXPECT_EQ (testsignals::firstDifference (a, b), a.size());
        EXPECT_EQ (testsignals::firstDifference (ar, br), ar.size());
    }
};
} // namespace

// With SMART off and nothing showing its analysis, the analysis stops; the output does not
// change by a bit. Shown again or switched on, it runs again from the next chunk.
TEST (EngineRest, SmartOffSkipsTheAnalysisNobodyHearsOrSees)
{
    EngineParameters p;
    p.smart = false;
    ShownAndHidden engines;
    engines.playAndCompare (assemble (3.0, { { 0.0, burst (0.5, 1) }, { 1.0, burst (0.5, 3) } }), p);
    ReverbEngine& hidden = engines.hidden;
    EXPECT_TRUE (engines.shown.isAnalysisRunning());
    EXPECT_FALSE (hidden.isAnalysisRunning());

    std::vector<float> l (chunk, 0.0f), r (chunk, 0.0f);
    hidden.setAnalysisShown (true);
    hidden.process (l.data(), r.data(), chunk, p);
    EXPECT_TRUE (hidden.isAnalysisRunning());
    hidden.setAnalysisShown (false);
    hidden.process (l.data(), r.data(), chunk, p);
    EXPECT_FALSE (hidden.isAnalysisRunning());
    p.smart = true;
    hidden.process (l.data(), r.data(), chunk, p);
    EXPECT_TRUE (hidden.isAnalysisRunning());
}

// With SMART on and nothing showing it, what only feeds the displays (the tail's spectrum while
// nothing is cut, the snapshot) is left out: the output does not change by a bit, through frames
// that cut (a held note changing by a semitone) and frames that do not (noise). Shown again, the
// snapshot comes back with the next frame.
TEST (EngineRest, SmartOnLeavesOutWhatOnlyTheDisplaysUse)
{
    const auto lower = testsignals::sine (static_cast<size_t> (1.5 * rate), 220.0, rate, 0.3f);
    const auto upper = testsignals::sine (lower.size(), 233.08, rate, 0.3f);
    const auto input = assemble (5.0, { { 0.0, lower }, { 1.5, upper }, { 3.5, burst (0.5, 5) } });
    EngineParameters p;
    p.smart = true;
    ShownAndHidden engines;
    float deepestCut = 0.0f;
    engines.playAndCompare (input, p, [&deepestCut] (const ReverbEngine& hidden) {
        for (const float cut : hidden.getSmartAnalyser().getClashCut().getCutDbs())
            deepestCut = std::min (deepestCut, cut);
    });
    EXPECT_LT (deepestCut, -3.0f) << "the phrase never made SMART cut";
    ReverbEngine& shown = engines.shown;
    ReverbEngine& hidden = engines.hidden;

    tarnwell::SmartSnapshot seen;
    hidden.getSmartAnalyser().copySnapshot (seen);
    EXPECT_EQ (seen.frameCounter, 0u) << "nothing was published while nothing showed it";
    shown.getSmartAnalyser().copySnapshot (seen);
    EXPECT_GT (seen.frameCounter, 0u);

    hidden.setAnalysisShown (true);
    std::vector<float> l (static_cast<size_t> (hidden.getSmartAnalyser().getHopSize()), 0.0f), r = l;
    hidden.process (l.data(), r.data(), static_cast<int> (l.size()), p);
    hidden.getSmartAnalyser().copySnapshot (seen);
    EXPECT_GT (seen.frameCounter, 0u) << "shown again, the next frame is published";
}

// Turning SMART on after its analysis stood still brings the cleaned wet in without a dip:
// the untouched wet plays on until the cleaned one is whole, then the blend runs.
TEST (EngineRest, SmartComingBackHasNoDipInTheWet)
{
    const auto input = testsignals::noise (samples (4.0), 5, 0.2f);
    EngineParameters p;
    p.smart = false;
    p.mix = 1.0f;   // wet only
    ReverbEngine engine;
    engine.prepare (rate);
    std::vector<float> left = input, right = input;
    const size_t switchAt = samples (2.0) / chunk * chunk;
    for (size_t offset = 0; offset < input.size(); offset += chunk)
    {
        p.smart = offset >= switchAt;
        engine.process (left.data() + offset, right.data() + offset, chunk, p);
    }
    // 10 ms windows of the wet around the switch against the level before it.
    const size_t window = samples (0.01);
    const double before = testsignals::rms (left.data() + switchAt - samples (0.5), samples (0.5));
    for (size_t at = switchAt; at + window < switchAt + samples (0.3); at += window)
        EXPECT_GT (testsignals::toDb (testsignals::rms (left.data() + at, window) / before), -1.5) << "at " << static_cast<double> (at - switchAt) / rate << " s after the switch";
}
