#include "TestSignals.h"
#include "dsp/core/Constants.h"
#include "dsp/engine/Ducker.h"
#include "dsp/core/Primitives.h"
#include "dsp/engine/ReverbEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

using tarnwell::Ducker;

namespace
{

constexpr double rate = 48000.0;

/** A square wave: |x| is constant, so the ducker's peak follower settles exactly on its level. */
std::vector<float> square (size_t length, float levelDb)
{
    const float a = tarnwell::decibelsToGain (levelDb);
    std::vector<float> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = (n / 120) % 2 == 0 ? a : -a;   // 200 Hz
    return x;
}

std::vector<float> joined (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** The ducker's gains in dB of reduction for a dry signal on both channels, fed in chunks
    whose sizes cycle through chunkSizes; duckAt gives the setting for each chunk's start. */
std::vector<double> reductionsDb (Ducker& ducker, const std::vector<float>& dry, const std::vector<int>& chunkSizes,
                                  const std::function<float (size_t)>& duckAt)
{
    std::vector<float> gains (dry.size());
    size_t offset = 0;
    for (size_t chunk = 0; offset < dry.size(); ++chunk)
    {
        const auto count = std::min (dry.size() - offset, static_cast<size_t> (chunkSizes[chunk % chunkSizes.size()]));
        ducker.process (dry.data() + offset, dry.data() + offset, gains.data() + offset, static_cast<int> (count), duckAt (offset));
        offset += count;
    }
    std::vector<double> db (gains.size());
    std::transform (gains.begin(), gains.end(), db.begin(), [] (float g) { return -testsignals::toDb (g); });
    return db;
}

std::vector<double> reductionsDb (const std::vector<float>& dry, float duck)
{
    Ducker ducker;
    ducker.prepare (rate);
    return reductionsDb (ducker, dry, { 256 }, [duck] (size_t) { return duck; });
}

/** Seconds from the start until the reduction first reaches (rising) or falls to (falling) a level. */
double secondsUntil (const std::vector<double>& db, size_t from, std::function<bool (double)> reached)
{
    for (size_t n = from; n < db.size(); ++n)
        if (reached (db[n]))
            return static_cast<double> (n - from) / rate;
    return -1.0;
}

struct DuckRow
{
    float duck;
    float levelDb;
    float reductionDb;
};

class DuckerLaw : public ::testing::TestWithParam<DuckRow>
{
};

// The follower has settled to float precision after a second (8 ms attack).
constexpr double settledToleranceDb = 0.01;

TEST_P (DuckerLaw, ReductionFollowsTheDryLevel)
{
    const auto row = GetParam();
    const auto db = reductionsDb (square (48000, row.levelDb), row.duck);
    EXPECT_NEAR (db.back(), row.reductionDb, settledToleranceDb);
}

// No reduction at -50 dBFS and below, full depth (18 dB x duck) at -15 dBFS and above,
// straight in dB in between.
INSTANTIATE_TEST_SUITE_P (Ducker, DuckerLaw,
                          ::testing::Values (DuckRow { 1.0f, -50.0f, 0.0f }, DuckRow { 1.0f, -32.5f, 9.0f },
                                             DuckRow { 1.0f, -15.0f, 18.0f }, DuckRow { 1.0f, -6.0f, 18.0f },
                                             DuckRow { 0.5f, -50.0f, 0.0f }, DuckRow { 0.5f, -32.5f, 4.5f },
                                             DuckRow { 0.5f, -15.0f, 9.0f }, DuckRow { 0.001f, -15.0f, 0.0f },
                                             DuckRow { 0.001f, -32.5f, 0.0f }));

TEST (Ducker, AttackAndReleaseFollowTheirTimeConstants)
{
    // A peak follower of 8 ms attack and 300 ms release, read through the law above.
    constexpr double attackSeconds = 0.008, releaseSeconds = 0.3;
    const double fullDepthLevel = std::pow (10.0, -15.0 / 20.0), halfDepthLevel = std::pow (10.0, -32.5 / 20.0);

    // Attack: from silence into a -6 dBFS square, the follower rises as 1 - e^(-t / attack).
    const double stepLevel = std::pow (10.0, -6.0 / 20.0);
    const auto attack = reductionsDb (joined (std::vector<float> (4800, 0.0f), square (9600, -6.0f)), 1.0f);
    const double halfDepthAfter = -attackSeconds * std::log (1.0 - halfDepthLevel / stepLevel);   // 0.39 ms
    const double fullDepthAfter = -attackSeconds * std::log (1.0 - fullDepthLevel / stepLevel);   // 3.5 ms
    // One sample of timing; at full depth the reduction moves 1 dB per ms, so 0.1 dB is 0.1 ms.
    EXPECT_NEAR (secondsUntil (attack, 4800, [] (double db) { return db >= 9.0; }), halfDepthAfter, 1.0 / rate);
    EXPECT_NEAR (secondsUntil (attack, 4800, [] (double db) { return db >= 17.99; }), fullDepthAfter, 0.1e-3 + 1.0 / rate);

    // Release: after a full-scale square stops, the follower falls as e^(-t / release): full depth
    // holds until -15 dBFS (0.52 s), half depth at -32.5 dBFS (1.12 s), none from -50 dBFS (1.73 s).
    const auto release = reductionsDb (joined (square (48000, 0.0f), std::vector<float> (96000, 0.0f)), 1.0f);
    constexpr double releaseTolerance = 0.002;   // the reduction falls 15 dB/s: 0.03 dB
    EXPECT_NEAR (secondsUntil (release, 48000, [] (double db) { return db < 17.99; }), releaseSeconds * std::log (1.0 / fullDepthLevel), releaseTolerance);
    EXPECT_NEAR (secondsUntil (release, 48000, [] (double db) { return db <= 9.0; }), releaseSeconds * std::log (1.0 / halfDepthLevel), releaseTolerance);
    EXPECT_NEAR (secondsUntil (release, 48000, [] (double db) { return db <= 0.0; }), releaseSeconds * std::log (1.0 / std::pow (10.0, -50.0 / 20.0)), releaseTolerance);
}

/** The same follower and law, worked out for every sample with a logarithm and a power. */
class ExactDucker
{
public:
    ExactDucker()
        : attack (tarnwell::smoothingCoefficient (Ducker::attackSeconds, rate)),
          release (tarnwell::smoothingCoefficient (Ducker::releaseSeconds, rate))
    {
    }

    double reductionDb (float dry, float duck)
    {
        envelope += (dry - envelope) * (dry > envelope ? attack : release);
        if (duck <= Ducker::offAtOrBelow)
            return 0.0;
        const double levelDb = envelope <= 1.0e-6f ? -120.0 : 20.0 * std::log10 (static_cast<double> (envelope));
        const double amount = std::clamp ((levelDb - Ducker::quietDb) / (Ducker::loudDb - Ducker::quietDb), 0.0, 1.0);
        return duck * Ducker::maxDepthDb * amount;
    }

private:
    float attack, release, envelope = 0.0f;
};

// The ducker works the law out for every sample, through fast logarithms and exponentials;
// it must stay within 0.1 dB of the exact law.
constexpr double lawToleranceDb = 0.1;

TEST (Ducker, StaysWithinATenthOfADecibelOfTheExactLaw)
{
    struct Case
    {
        const char* name;
        std::vector<float> dry;
    };
    std::vector<Case> cases;
    cases.push_back ({ "hit from silence at 0 dBFS", joined (std::vector<float> (1003, 0.0f), square (20000, 0.0f)) });
    cases.push_back ({ "hit from silence at +20 dBFS", joined (std::vector<float> (77, 0.0f), square (20000, 20.0f)) });
    cases.push_back ({ "hit from silence at -30 dBFS", joined (std::vector<float> (5, 0.0f), square (20000, -30.0f)) });
    {
        // Bursts of noise at random levels with gaps: attacks and releases everywhere.
        std::mt19937 generator (17);
        std::uniform_real_distribution<float> levelDb (-70.0f, 6.0f);
        std::uniform_int_distribution<int> length (10, 3000);
        std::vector<float> bursts;
        for (uint32_t burst = 0; burst < 60; ++burst)
        {
            const auto noise = testsignals::noise (static_cast<size_t> (length (generator)), burst, tarnwell::decibelsToGain (levelDb (generator)));
            bursts.insert (bursts.end(), noise.begin(), noise.end());
            bursts.insert (bursts.end(), static_cast<size_t> (length (generator)), 0.0f);
        }
        cases.push_back ({ "noise bursts, seed 17", bursts });
    }
    {
        std::vector<float> plucks;
        for (int pluck = 0; pluck < 8; ++pluck)
            for (size_t n = 0; n < 6000; ++n)
                plucks.push_back (0.7f * static_cast<float> (std::sin (tarnwell::twoPi * 220.0 * static_cast<double> (n) / rate) * std::exp (-static_cast<double> (n) / 1500.0)));
        cases.push_back ({ "decaying plucks", plucks });
    }

    struct Chunking
    {
        const char* name;
        std::vector<int> sizes;
    };
    const Chunking chunkings[] { { "256", { 256 } }, { "1, 7, 64, 100, 3, 255", { 1, 7, 64, 100, 3, 255 } } };
    const std::function<float (size_t)> duckSettings[] { [] (size_t) { return 1.0f; }, [] (size_t) { return 0.3f; },
                                                         [] (size_t offset) { return offset < 9000 ? 0.2f : (offset < 15000 ? 0.0f : 0.9f); } };

    double largestDifferenceDb = 0.0;
    for (const auto& c : cases)
        for (const auto& chunking : chunkings)
            for (size_t setting = 0; setting < std::size (duckSettings); ++setting)
            {
                SCOPED_TRACE (::testing::Message() << c.name << ", chunks " << chunking.name << ", duck setting " << setting);
                Ducker ducker;
                ducker.prepare (rate);
                const auto& duckAt = duckSettings[setting];
                const auto db = reductionsDb (ducker, c.dry, chunking.sizes, duckAt);

                // The setting changes at chunk starts only; the reference follows the same chunks.
                ExactDucker exact;
                size_t offset = 0;
                for (size_t chunk = 0; offset < c.dry.size(); ++chunk)
                {
                    const float duck = duckAt (offset);
                    const auto end = std::min (c.dry.size(), offset + static_cast<size_t> (chunking.sizes[chunk % chunking.sizes.size()]));
                    for (; offset < end; ++offset)
                    {
                        const double difference = std::abs (db[offset] - exact.reductionDb (std::abs (c.dry[offset]), duck));
                        largestDifferenceDb = std::max (largestDifferenceDb, difference);
                        ASSERT_LE (difference, lawToleranceDb) << "at sample " << offset;
                    }
                }
            }
    RecordProperty ("largestDifferenceDb", std::to_string (largestDifferenceDb));
}

TEST (Ducker, OffGivesUnityWhileTheFollowerKeepsRunning)
{
    Ducker ducker;
    ducker.prepare (rate);
    const auto loud = square (48000, -15.0f);
    const auto off = reductionsDb (ducker, loud, { 256 }, [] (size_t) { return 0.0f; });
    EXPECT_TRUE (std::all_of (off.begin(), off.end(), [] (double db) { return db == 0.0; }));

    // Raising duck acts on the very next sample: the follower has been at -15 dBFS all along.
    const auto on = reductionsDb (ducker, square (1, -15.0f), { 1 }, [] (size_t) { return 1.0f; });
    EXPECT_NEAR (on[0], 18.0, settledToleranceDb);
}

/** Runs the engine over the signal in 256-sample chunks; returns the left output. */
std::vector<float> runEngine (tarnwell::ReverbEngine& engine, const std::vector<float>& input, const tarnwell::EngineParameters& p)
{
    std::vector<float> left = input, right = input;
    for (size_t offset = 0; offset < input.size(); offset += tarnwell::ReverbEngine::maxChunk)
    {
        const int n = static_cast<int> (std::min<size_t> (tarnwell::ReverbEngine::maxChunk, input.size() - offset));
        engine.process (left.data() + offset, right.data() + offset, n, p);
    }
    return left;
}

TEST (Ducker, TurnsTheEnginesWetDownByItsReduction)
{
    tarnwell::EngineParameters p;
    p.type = 0;
    p.mix = 1.0f;   // wet only
    const auto input = square (48000, -15.0f);

    tarnwell::ReverbEngine open, ducked;
    open.prepare (rate);
    ducked.prepare (rate);
    const auto openOut = runEngine (open, input, p);
    p.duck = 1.0f;
    const auto duckedOut = runEngine (ducked, input, p);

    // Everything before the ducker is the same in both runs, so the wet differs by the gain.
    const size_t from = 24000, length = 24000;
    const double ratioDb = testsignals::toDb (testsignals::rms (duckedOut.data() + from, length) / testsignals::rms (openOut.data() + from, length));
    EXPECT_NEAR (ratioDb, -18.0, settledToleranceDb);
}

} // namespace
