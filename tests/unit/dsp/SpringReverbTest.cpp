#include "dsp/SpringReverb.h"

#include "AlgorithmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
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

/** Magnitude of a biquad at a frequency, from its coefficients. */
double magnitudeAt (const tarnwell::Biquad& b, double frequencyHz, double rate)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * 3.141592653589793 * frequencyHz / rate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((double (b.b0) + double (b.b1) * z1 + double (b.b2) * z2) / (1.0 + double (b.a1) * z1 + double (b.a2) * z2));
}

/** The springs written the plain way: one spring after the other, one allpass after the
    other, exactly in the order of the algorithm's description. The production code runs the
    three cascades interleaved and pipelined over two samples; both must give the same samples. */
class ReferenceSprings
{
public:
    explicit ReferenceSprings (double rate) : sampleRate (rate)
    {
        const double divisors[] { 8600.0, 7800.0, 9400.0 };
        for (size_t i = 0; i < 3; ++i)
        {
            auto& s = springs[i];
            s.delay.prepare (rate, 0.2f);
            s.stretch = std::clamp (tarnwell::roundHalfAway (rate / divisors[i]), 1, 32);
            s.chirpCutoff = static_cast<float> (rate / (2.0 * s.stretch));
            s.lowPass1.design (tarnwell::Biquad::Kind::lowPass, rate, 0.95 * s.chirpCutoff, 0.5412);
            s.lowPass2.design (tarnwell::Biquad::Kind::lowPass, rate, 0.95 * s.chirpCutoff, 1.3066);
            s.dcCoefficient = static_cast<float> (std::exp (-75.39822368615503 / rate));
            s.feedbackGain.coefficient = tarnwell::smoothingCoefficient (0.03, rate);
        }
        inputHighPass.design (tarnwell::Biquad::Kind::highPass, rate, 90.0, 0.7071);
        dripCoefficient = tarnwell::smoothingCoefficient (0.05, rate);
    }

    void setParameters (const AlgorithmParameters& p, bool snap)
    {
        const float baseDelay[] { 0.027f, 0.0335f, 0.039f };
        const float s = std::clamp (p.size, 0.0f, 1.0f), c = std::clamp (p.character, 0.0f, 1.0f);
        const float m = std::clamp (p.modulation, 0.0f, 1.0f);
        const auto sr = static_cast<float> (sampleRate);
        const float sizeScale = 0.8f * s + 0.6f;
        dripTarget = 0.33f * c + 0.42f;
        if (snap)
            dripCurrent = dripTarget;
        for (size_t i = 0; i < 3; ++i)
        {
            auto& spring = springs[i];
            spring.delayTarget = baseDelay[i] * sizeScale * sr;
            if (snap)
                spring.delayCurrent = spring.delayTarget;
            const double a = dripTarget;
            const double t = 2.0 * spring.delayTarget / sampleRate + 80.0 * spring.stretch * (1.0 - a) / (1.0 + a) / sampleRate;
            const double g = std::min (std::min (std::pow (10.0, -3.0 * t / std::max (p.decay, 0.01f)), 0.99995), 0.985);
            spring.feedbackGain.setTarget (static_cast<float> (g), snap);
            spring.damping.coefficient = tarnwell::onePoleCoefficient (sampleRate, p.damping < spring.chirpCutoff ? p.damping : sampleRate);
        }
        wanderDepth = sr * m * 0.0006f;
    }

    void processSample (float inLeft, float inRight, float& outLeft, float& outRight)
    {
        const float h = inputHighPass.process ((inLeft + inRight) * 0.5f);
        const float drive = std::tanh (1.6f * h) * 0.625f;
        dripCurrent += (dripTarget - dripCurrent) * dripCoefficient;
        const float a = dripCurrent;
        float out[3] {};
        for (size_t i = 0; i < 3; ++i)
        {
            auto& s = springs[i];
            s.delayCurrent += std::clamp (s.delayTarget - s.delayCurrent, -0.02f, 0.02f);
            if (++s.wanderCounter == 2048)
            {
                s.wanderCounter = 0;
                noiseSeed = noiseSeed * 1664525u + 1013904223u;
                s.wanderTarget = (static_cast<float> (noiseSeed >> 8) * std::ldexp (1.0f, -24) * 2.0f - 1.0f) * wanderDepth;
            }
            s.wander += (s.wanderTarget - s.wander) * 0.0004f;
            const float w = s.delayCurrent + s.wander;
            const float back = s.delay.readCubic (2.0f * w);
            const float y = s.dcCoefficient * s.dcOutput + back - s.dcInput;
            s.dcInput = back;
            s.dcOutput = y;
            out[i] = s.delay.readCubic (w);
            float v = s.feedbackGain.next() * y + drive;
            for (auto& memory : s.allpass)
            {
                const float z = memory[static_cast<size_t> ((s.index - s.stretch) & 31)];
                const float x = v - a * z;
                memory[static_cast<size_t> (s.index)] = x;
                v = a * x + z;
            }
            s.index = (s.index + 1) & 31;
            v = s.lowPass2.process (s.lowPass1.process (v));
            v = s.damping.process (v);
            s.delay.push (v);
        }
        outLeft = (out[0] + 0.55f * out[2]) * 0.72f;
        outRight = (out[1] - 0.55f * out[2]) * 0.72f;
    }

private:
    struct Spring
    {
        tarnwell::DelayLine delay;
        std::array<std::array<float, 32>, 80> allpass {};
        int index = 0, stretch = 1;
        float chirpCutoff = 0.0f;
        tarnwell::Biquad lowPass1, lowPass2;
        tarnwell::OnePoleLowPass damping;
        float dcCoefficient = 0.0f, dcInput = 0.0f, dcOutput = 0.0f;
        float delayCurrent = 0.0f, delayTarget = 0.0f;
        tarnwell::SmoothedValue feedbackGain;
        float wander = 0.0f, wanderTarget = 0.0f;
        int wanderCounter = 0;
    };

    double sampleRate;
    std::array<Spring, 3> springs;
    tarnwell::Biquad inputHighPass;
    float dripCurrent = 0.0f, dripTarget = 0.0f, dripCoefficient = 0.0f, wanderDepth = 0.0f;
    uint32_t noiseSeed = 0x1234567u;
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
    EXPECT_EQ (spring.getSpring (0).feedbackGain.target, SpringReverb::maxLoopGain);
    EXPECT_FLOAT_EQ (SpringReverb::maxLoopGain, 0.985f);

    const auto endless = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (1.0f, 1.0e9f, 6000.0f, 1.0f, 0.3f));
    for (int i = 0; i < SpringReverb::numSprings; ++i)
        EXPECT_EQ (endless.getSpring (i).feedbackGain.target, 0.985f) << "spring " << i;
}

TEST (SpringReverb, DampingActsOnlyBelowTheChirpBand)
{
    // At 48 kHz the bands end at 4000, 4000 and 4800 Hz.
    struct Row { float dampingHz; bool damped[3]; };
    const Row rows[] {
        { 3000.0f, { true, true, true } },
        { 4000.0f, { false, false, true } },
        { 4800.0f, { false, false, false } },
        { 20000.0f, { false, false, false } },
    };
    for (const auto& row : rows)
    {
        const auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.5f, 2.5f, row.dampingHz, 0.5f, 0.3f));
        for (int i = 0; i < SpringReverb::numSprings; ++i)
        {
            const float expected = row.damped[i] ? tarnwell::onePoleCoefficient (48000.0, row.dampingHz) : 1.0f;
            EXPECT_EQ (spring.getSpring (i).damping.coefficient, expected) << row.dampingHz << " Hz, spring " << i;
        }
    }
}

TEST (SpringReverb, WanderStartsFromTheSameGoalAfterEveryReset)
{
    for (const float modulation : { 1.0f, 0.5f })
    {
        auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.5f, 2.5f, 6000.0f, 0.5f, modulation));
        EXPECT_FLOAT_EQ (spring.getWanderDepth(), 48000.0f * modulation * 0.0006f);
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

TEST (SpringReverb, PipelinedSpringsMatchThePlainOrderSampleForSample)
{
    // Modulation draws wander goals (every 2048 samples), and the mid-run change glides the
    // delays, the drip and the loop gains and switches the damping, so every path of the loop
    // is exercised; then a reset must start both from the same silence.
    for (const double rate : { 44100.0, 96000.0 })
    {
        const auto first = springSettings (0.3f, 3.0f, 2500.0f, 0.2f, 1.0f);
        const auto second = springSettings (0.9f, 8.0f, 20000.0f, 0.9f, 0.6f);
        auto spring = algorithmtest::prepared<SpringReverb> (rate, first);
        spring.reset();
        ReferenceSprings reference (rate);
        reference.setParameters (first, true);

        const auto input = testsignals::noise (15000, 11u, 0.8f);
        for (size_t n = 0; n < input.size(); ++n)
        {
            if (n == 5000)
            {
                spring.setParameters (second, false);
                reference.setParameters (second, false);
            }
            if (n == 12000)
            {
                // As the engine switches an algorithm on: reset, then snap.
                spring.reset();
                spring.setParameters (second, true);
                reference = ReferenceSprings (rate);
                reference.setParameters (second, true);
            }
            float l = 0.0f, r = 0.0f, refL = 0.0f, refR = 0.0f;
            spring.processSample (input[n], 0.5f * input[n], l, r);
            reference.processSample (input[n], 0.5f * input[n], refL, refR);
            ASSERT_EQ (l, refL) << rate << " Hz, sample " << n;
            ASSERT_EQ (r, refR) << rate << " Hz, sample " << n;
        }
    }
}

TEST (SpringReverb, ResetLeavesExactSilence)
{
    auto spring = algorithmtest::prepared<SpringReverb> (48000.0, springSettings (0.7f, 5.0f, 2000.0f, 0.5f, 0.5f));
    EXPECT_TRUE (algorithmtest::resetLeavesExactSilence (spring));
}

// What a listener hears: the reverb time. The loop-gain law takes the loop as two passes
// along the delay plus the cascade's low-frequency group delay, K (1 - a) / (1 + a) per
// stage. Higher up the cascade delays more (up to K (1 + a) / (1 - a) at the chirp's edge),
// which would slow those modes, but there the fourth-order low-pass takes more per pass than
// the longer loop saves; and at 48 kHz the cascade is only 5 % of the loop at low frequencies
// (126 of 2718 samples for spring 0). Measured within 1.5 % of the setting; a 5 % band holds
// that while a wrong loop time (a single pass along the delay: twice the decay) fails.
constexpr double springDecayTolerance = 0.05;

class SpringDecayTime : public ::testing::TestWithParam<float>
{
};

TEST_P (SpringDecayTime, ImpulseResponseDecaysAtTheSetTime)
{
    const float decaySeconds = GetParam();
    constexpr double rate = 48000.0;
    auto spring = algorithmtest::prepared<SpringReverb> (rate, springSettings (0.5f, decaySeconds, 20000.0f, 0.5f, 0.0f));

    const double rt60 = algorithmtest::impulseResponseRt60 (spring, rate, 1.5 * decaySeconds + 0.5);
    EXPECT_NEAR (rt60 / decaySeconds, 1.0, springDecayTolerance) << "measured RT60 " << rt60 << " s";
}

INSTANTIATE_TEST_SUITE_P (TwoDecays, SpringDecayTime, ::testing::Values (1.0f, 2.5f));
