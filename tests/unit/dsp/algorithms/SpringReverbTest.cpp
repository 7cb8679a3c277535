#include "dsp/algorithms/SpringReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>

using tarnwell::AlgorithmParameters;
using tarnwell::SpringReverb;

namespace
{

AlgorithmParameters springSettings (float size, float decay, float damping, float character, float modulation)
{
    return { size, decay, damping, character, modulation };
}

// The worked gains are quoted to six digits.
constexpr float quotedDigits = 1e-6f;

// Damping at 3 kHz on all three springs takes this much at least off the late tail
// (measured 4.4 dB at 48 kHz).
constexpr double minimumDampingLossDb = 2.0;

/** Magnitude of a biquad at a frequency, from its coefficients. */
double magnitudeAt (const tarnwell::Biquad& b, double frequencyHz, double rate)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * 3.141592653589793 * frequencyHz / rate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((double (b.b0) + double (b.b1) * z1 + double (b.b2) * z2) / (1.0 + double (b.a1) * z1 + double (b.a2) * z2));
}

/** The springs written the plain way: one spring after the other, one allpass after the
    other, exactly in the order of the algorithm's description. The production code runs the
    three cascades interleaved and pipelined over two samples; both must give the same samples.
    What the rate and the knobs set (stretches, filters, delays, loop gains, damping, drip,
    wander depth) is read from a tank at the same rate and settings: the other tests here check
    those against worked numbers and measurements, so this one checks the signal path alone. */
class ReferenceSprings
{
public:
    using Unit = tarnwell::SpringUnit;

    ReferenceSprings (const SpringReverb& tank, double rate)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& prepared = tank.getSpring (static_cast<int> (i));
            auto& s = springs[i];
            s.delay.prepare (rate, Unit::capacitySeconds);
            s.stretch = prepared.stretch;
            s.lowPass1 = prepared.lowPass1;
            s.lowPass2 = prepared.lowPass2;
            s.lowPass1.clear();
            s.lowPass2.clear();
            s.dcCoefficient = prepared.dcCoefficient;
            s.feedbackGain.coefficient = prepared.feedbackGain.coefficient;
        }
        inputHighPass.design (tarnwell::Biquad::Kind::highPass, rate, SpringReverb::inputHighPassHz, SpringReverb::inputHighPassQ);
        dripCoefficient = tarnwell::smoothingCoefficient (SpringReverb::dripSmoothingSeconds, rate);
    }

    /** Takes the tank's targets after its setParameters(); snap as there. */
    void follow (const SpringReverb& tank, bool snap)
    {
        dripTarget = tank.getDripTarget();
        if (snap)
            dripCurrent = dripTarget;
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& set = tank.getSpring (static_cast<int> (i));
            auto& spring = springs[i];
            spring.delayTarget = set.delayTarget;
            if (snap)
                spring.delayCurrent = spring.delayTarget;
            spring.feedbackGain.setTarget (set.feedbackGain.target, snap);
            spring.damping.coefficient = set.damping.coefficient;
        }
        wanderDepth = tank.getWanderDepth();
    }

    void processSample (float inLeft, float inRight, float& outLeft, float& outRight)
    {
        const float h = inputHighPass.process ((inLeft + inRight) * 0.5f);
        const float drive = std::tanh (SpringReverb::driveSaturation * h) * SpringReverb::driveGain;
        dripCurrent += (dripTarget - dripCurrent) * dripCoefficient;
        const float a = dripCurrent;
        float out[3] {};
        for (size_t i = 0; i < 3; ++i)
        {
            auto& s = springs[i];
            s.delayCurrent += std::clamp (s.delayTarget - s.delayCurrent, -SpringReverb::maxDelayStepSamples, SpringReverb::maxDelayStepSamples);
            if (++s.wanderCounter == Unit::wanderPeriod)
            {
                s.wanderCounter = 0;
                noiseSeed = noiseSeed * Unit::noiseMultiplier + Unit::noiseIncrement;
                s.wanderTarget = (static_cast<float> (noiseSeed >> 8) * std::ldexp (1.0f, -24) * 2.0f - 1.0f) * wanderDepth;
            }
            s.wander += (s.wanderTarget - s.wander) * Unit::wanderSmoothing;
            const float w = s.delayCurrent + s.wander;
            const float back = s.delay.readCubic (2.0f * w);
            const float y = s.dcCoefficient * s.dcOutput + back - s.dcInput;
            s.dcInput = back;
            s.dcOutput = y;
            out[i] = s.delay.readCubic (w);
            float v = s.feedbackGain.next() * y + drive;
            for (auto& memory : s.allpass)
            {
                const float z = memory[static_cast<size_t> ((s.index - s.stretch) & Unit::memoryMask)];
                const float x = v - a * z;
                memory[static_cast<size_t> (s.index)] = x;
                v = a * x + z;
            }
            s.index = (s.index + 1) & Unit::memoryMask;
            v = s.lowPass2.process (s.lowPass1.process (v));
            v = s.damping.process (v);
            s.delay.push (v);
        }
        const float spread = SpringReverb::thirdSpringSpread;
        outLeft = (out[0] + spread * out[2]) * SpringReverb::outputGain;
        outRight = (out[1] - spread * out[2]) * SpringReverb::outputGain;
    }

private:
    struct Spring
    {
        tarnwell::DelayLine delay;
        std::array<std::array<float, Unit::memoryLength>, Unit::numStages> allpass {};
        int index = 0, stretch = 1;
        tarnwell::Biquad lowPass1, lowPass2;
        tarnwell::OnePoleLowPass damping;
        float dcCoefficient = 0.0f, dcInput = 0.0f, dcOutput = 0.0f;
        float delayCurrent = 0.0f, delayTarget = 0.0f;
        tarnwell::SmoothedValue feedbackGain;
        float wander = 0.0f, wanderTarget = 0.0f;
        int wanderCounter = 0;
    };

    std::array<Spring, 3> springs;
    tarnwell::Biquad inputHighPass;
    float dripCurrent = 0.0f, dripTarget = 0.0f, dripCoefficient = 0.0f, wanderDepth = 0.0f;
    uint32_t noiseSeed = SpringReverb::noiseSeedAtReset;
};
} // namespace

TEST (SpringReverb, StretchesAndChirpBandsFollowTheSampleRate)
{
    struct Row { double rate; int stretch[3]; float cutoff[3]; };
    const Row rows[] {
        { 44100.0, { 5, 6, 5 }, { 4410.0f, 3675.0f, 4410.0f } },
        { 48000.0, { 6, 6, 5 }, { 4000.0f, 4000.0f, 4800.0f } },
        { 96000.0, { 11, 12, 10 }, { 96000.0f / 22.0f, 4000.0f, 4800.0f } },
    };
    for (const auto& row : rows)
    {
        const auto spring = algorithmtest::prepared<SpringReverb> (row.rate, {});
        for (int i = 0; i < SpringReverb::numSprings; ++i)
        {
            const auto& unit = spring.getSpring (i);
            EXPECT_EQ (unit.stretch, row.stretch[i]) << row.rate << " Hz, spring " << i;
            EXPECT_FLOAT_EQ (unit.chirpCutoff, row.cutoff[i]) << row.rate << " Hz, spring " << i;
            // The fourth-order Butterworth pair is 3 dB down at 0.95 x the chirp cutoff.
            const double f = 0.95 * row.cutoff[i];
            const double gainDb = testsignals::toDb (magnitudeAt (unit.lowPass1, f, row.rate) * magnitudeAt (unit.lowPass2, f, row.rate));
            EXPECT_NEAR (gainDb, -3.0103, 0.01) << row.rate << " Hz, spring " << i;
        }
    }
}

TEST (SpringReverb, DelaysAndLoopGainsAt48k)
{
    const auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.5f, 2.5f, 6000.0f, 0.5f, 0.3f));
    EXPECT_FLOAT_EQ (spring.getDripTarget(), 0.585f);
    const float delays[] { 1296.0f, 1608.0f, 1872.0f };
    const float gains[] { 0.855181f, 0.825008f, 0.801275f };
    for (int i = 0; i < SpringReverb::numSprings; ++i)
    {
        EXPECT_NEAR (spring.getSpring (i).delayTarget, delays[i], 1e-3f) << "spring " << i;
        EXPECT_NEAR (spring.getSpring (i).feedbackGain.target, gains[i], quotedDigits) << "spring " << i;
    }
}

TEST (SpringReverb, LoopGainNeverExceedsTheCap)
{
    // Spring 0 at size 0 and 20 s would want 0.98798: it gets exactly the cap.
    const auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.0f, 20.0f, 6000.0f, 0.5f, 0.3f));
    EXPECT_NEAR (tarnwell::loopGainForDecay (spring.getLoopSeconds (0), 20.0), 0.98798, 1e-5);
    EXPECT_EQ (spring.getSpring (0).feedbackGain.target, 0.985f);

    const auto endless = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (1.0f, 1.0e9f, 6000.0f, 1.0f, 0.3f));
    for (int i = 0; i < SpringReverb::numSprings; ++i)
        EXPECT_EQ (endless.getSpring (i).feedbackGain.target, 0.985f) << "spring " << i;
}

// What the cap means to a listener: even an endless decay setting dies away. At size 1 and
// character 1 the loops take 77 to 110 ms, so 0.985 a loop is 1.2 to 1.7 dB a second (an
// RT60 of 35 to 50 s); without the cap (0.99995) it would be 0.004 dB a second.
TEST (SpringReverb, EndlessDecayStillDiesAwayAtTheCappedRate)
{
    constexpr double rate = 48000.0;
    auto spring = algorithmtest::prepared<SpringReverb> (rate, springSettings (1.0f, 1.0e9f, 20000.0f, 1.0f, 0.0f));
    const auto response = algorithmtest::impulseResponse (spring, rate, 6.0);
    const auto energy = testsignals::stereoEnergy (response.left, response.right);
    const auto windowEnergy = [&] (double fromSeconds) {
        double sum = 0.0;
        for (auto n = static_cast<size_t> (fromSeconds * rate); n < static_cast<size_t> ((fromSeconds + 1.0) * rate); ++n)
            sum += energy[n];
        return sum;
    };
    const double dbPerSecond = 10.0 * std::log10 (windowEnergy (1.0) / windowEnergy (5.0)) / 4.0;
    std::printf ("[ figures  ] SPRING at endless decay: %.2f dB/s\n", dbPerSecond);
    EXPECT_GT (dbPerSecond, 1.0);
    EXPECT_LT (dbPerSecond, 2.0);
}

// Damping only acts below each spring's chirp band (at 48 kHz the bands end at 4000, 4000 and
// 4800 Hz); above it the low-passes already rule. Heard through the outputs: the mid (L + R)
// carries springs 0 and 1 only, as spring 2 goes to the sides in opposite polarity, and the
// side (L - R) carries all three. A spring left undamped changes nothing but float rounding
// (below -120 dB); a damped one changes the response by tens of dB more.
TEST (SpringReverb, DampingActsOnlyBelowTheChirpBand)
{
    constexpr double rate = 48000.0;
    constexpr double unchangedDb = -100.0, changedDb = -40.0;
    struct Row { float dampingHz; bool firstTwoDamped, thirdDamped; };
    const Row rows[] {
        { 3000.0f, true, true },
        { 4000.0f, false, true },
        { 4800.0f, false, false },
        { 19000.0f, false, false },
    };
    const auto render = [] (float dampingHz) {
        auto spring = algorithmtest::prepared<SpringReverb> (rate, springSettings (0.5f, 2.5f, dampingHz, 0.5f, 0.0f));
        return algorithmtest::impulseResponse (spring, rate, 0.5);
    };
    const auto undamped = render (20000.0f);
    // Energy of the change in mid (sign +1) or side (sign -1), relative to the undamped one.
    const auto changeDb = [&] (const algorithmtest::Response& r, float sign) {
        double change = 0.0, reference = 0.0;
        for (size_t n = 0; n < r.left.size(); ++n)
        {
            const double was = static_cast<double> (undamped.left[n]) + sign * undamped.right[n];
            const double now = static_cast<double> (r.left[n]) + sign * r.right[n];
            change += (now - was) * (now - was);
            reference += was * was;
        }
        return 10.0 * std::log10 (std::max (change, 1e-30) / reference);
    };
    for (const auto& row : rows)
    {
        const auto damped = render (row.dampingHz);
        const double midDb = changeDb (damped, 1.0f), sideDb = changeDb (damped, -1.0f);
        std::printf ("[ figures  ] damping %.0f Hz: mid changed %.1f dB, side changed %.1f dB\n",
                     static_cast<double> (row.dampingHz), midDb, sideDb);
        const auto expectChanged = [&] (double db, bool changed, const char* where) {
            if (changed)
            {
                EXPECT_GT (db, changedDb) << where << " at damping " << row.dampingHz << " Hz";
            }
            else
            {
                EXPECT_LT (db, unchangedDb) << where << " at damping " << row.dampingHz << " Hz";
            }
        };
        expectChanged (midDb, row.firstTwoDamped, "mid");
        expectChanged (sideDb, row.firstTwoDamped || row.thirdDamped, "side");
    }

    // And damping takes treble away: the late tail is quieter where all three are damped.
    const auto tailDb = [] (const algorithmtest::Response& r) {
        const auto from = static_cast<size_t> (0.25 * rate);
        return testsignals::toDb (testsignals::rms (&r.left[from], r.left.size() - from) + testsignals::rms (&r.right[from], r.right.size() - from));
    };
    const double quieterDb = tailDb (undamped) - tailDb (render (3000.0f));
    std::printf ("[ figures  ] damping 3000 Hz: late tail %.2f dB quieter\n", quieterDb);
    EXPECT_GT (quieterDb, minimumDampingLossDb);
}

TEST (SpringReverb, WanderStartsFromTheSameGoalAfterEveryReset)
{
    // The deepest wander is 0.6 ms of delay: 28.8 samples at 48 kHz.
    struct Row { float modulation, depthSamples; };
    for (const auto& row : { Row { 1.0f, 28.8f }, Row { 0.5f, 14.4f } })
    {
        auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.5f, 2.5f, 6000.0f, 0.5f, row.modulation));
        EXPECT_NEAR (spring.getWanderDepth(), row.depthSamples, 1e-4f);
        float l = 0.0f, r = 0.0f;
        for (int pass = 0; pass < 2; ++pass)
        {
            spring.reset();
            for (int n = 0; n < 2048; ++n)
                spring.processSample (0.1f, 0.1f, l, r);
            // The generator's first value from 0x1234567, for spring 0, drawn on sample 2048.
            EXPECT_NEAR (spring.getSpring (0).wanderTarget, -0.7505032f * spring.getWanderDepth(), 1e-5f);
        }
    }

    auto still = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.5f, 2.5f, 6000.0f, 0.5f, 0.0f));
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 10000; ++n)
        still.processSample (0.1f, 0.1f, l, r);
    for (int i = 0; i < SpringReverb::numSprings; ++i)
        EXPECT_EQ (still.getSpring (i).wander, 0.0f) << "spring " << i;
}

TEST (SpringReverb, PipelinedSpringsInBlocksMatchThePlainOrderSampleForSample)
{
    // Modulation draws wander goals (every 2048 samples), and the mid-run change glides the
    // delays, the drip and the loop gains and switches the damping, so every path of the loop
    // is exercised; then a reset must start both from the same silence. The springs run in
    // blocks as the engine runs them, of sizes that cut the 2048-sample wander period and the
    // two-sample pipeline anywhere, at rates whose stretches run from 1 to 22.
    struct BlockCase { double rate; int blockSize; };
    const BlockCase cases[] { { 48000.0, 256 }, { 44100.0, 7 }, { 96000.0, 64 }, { 22050.0, 100 }, { 8000.0, 1 } };
    constexpr size_t changeAt = 5000, resetAt = 12000, length = 15000;
    const auto first = springSettings (0.3f, 3.0f, 2500.0f, 0.2f, 1.0f);
    const auto second = springSettings (0.9f, 8.0f, 20000.0f, 0.9f, 0.6f);
    const auto left = testsignals::noise (length, 11u, 0.8f), right = testsignals::noise (length, 12u, 0.8f);

    for (const auto& c : cases)
    {
        auto spring = algorithmtest::prepared<SpringReverb> (c.rate, first);
        spring.reset();
        // What each setting sets, from tanks of its own.
        const auto firstTank = algorithmtest::prepared<SpringReverb> (c.rate, first);
        const auto secondTank = algorithmtest::prepared<SpringReverb> (c.rate, second);
        ReferenceSprings reference (firstTank, c.rate);
        reference.follow (firstTank, true);

        std::vector<float> outLeft (length), outRight (length), refLeft (length), refRight (length);
        for (size_t n = 0; n < length;)
        {
            if (n == changeAt)
                spring.setParameters (second, false);
            if (n == resetAt)
            {
                // As the engine switches an algorithm on: reset, then snap.
                spring.reset();
                spring.setParameters (second, true);
            }
            const size_t next = std::min ({ n + static_cast<size_t> (c.blockSize), length, n < changeAt ? changeAt : n < resetAt ? resetAt : length });
            spring.processBlock (&left[n], &right[n], &outLeft[n], &outRight[n], static_cast<int> (next - n));
            n = next;
        }
        for (size_t n = 0; n < length; ++n)
        {
            if (n == changeAt)
                reference.follow (secondTank, false);
            if (n == resetAt)
            {
                reference = ReferenceSprings (secondTank, c.rate);
                reference.follow (secondTank, true);
            }
            reference.processSample (left[n], right[n], refLeft[n], refRight[n]);
        }
        EXPECT_EQ (testsignals::firstDifference (outLeft, refLeft), length) << c.rate << " Hz, blocks of " << c.blockSize << " (seeds 11, 12)";
        EXPECT_EQ (testsignals::firstDifference (outRight, refRight), length) << c.rate << " Hz, blocks of " << c.blockSize << " (seeds 11, 12)";
    }
}
