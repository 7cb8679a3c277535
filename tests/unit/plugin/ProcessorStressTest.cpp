// A long, random session the way hosts drive a plug-in: block sizes from 0 to 8192, automation of
// every parameter (typed texts included), sample-rate changes with release and prepare in
// between, and now and then NaN, infinite or absurd input. The output must stay finite and free
// of denormals, the audio thread must not allocate or lock, and the tail must die away.
//
// TARNWELL_STRESS_SECONDS sets the length in seconds of audio (the sanitizer leg runs minutes);
// TARNWELL_STRESS_SEED picks another session.

#include "plugin/PluginProcessor.h"

#include "RealtimeCounters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>

namespace
{
constexpr int largestBlock = 8192;

double settingOr (const char* name, double fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::atof (text) : fallback;
}

struct Session
{
    explicit Session (uint32_t seed) : random (seed) {}

    std::mt19937 random;
    TarnwellAudioProcessor processor;
    juce::AudioBuffer<float> storage { 2, largestBlock };
    juce::MidiBuffer midi;
    double sampleRate = 44100.0;
    double audioSeconds = 0.0;
    long long blocks = 0, samples = 0;
    int prepares = 0;
    float phase = 0.0f;

    double uniform (double low, double high) { return std::uniform_real_distribution<double> (low, high) (random); }
    int below (int n) { return static_cast<int> (random() % static_cast<uint32_t> (n)); }

    void prepare (double rate, int maximumBlock)
    {
        processor.releaseResources();
        sampleRate = rate;
        processor.setRateAndBufferSizeDetails (rate, maximumBlock);
        processor.prepareToPlay (rate, maximumBlock);
        ++prepares;
    }

    void automateSomething()
    {
        static const char* const texts[] { "nan", "-nan", "inf", "-inf", "1e30", "-1e30", "", "abc", "off", "Off",
                                            "150%", "-3 dB", "12 kHz", "250 ms", "0.2 s", "20000", "Plate", "On" };
        auto& parameters = processor.getParameters();
        auto* parameter = parameters[below (parameters.size())];
        switch (below (4))
        {
            case 0: parameter->setValueNotifyingHost (parameter->getValueForText (texts[below (static_cast<int> (std::size (texts)))])); break;
            case 1: parameter->setValueNotifyingHost (below (2) == 0 ? 0.0f : 1.0f); break;
            default: parameter->setValueNotifyingHost (static_cast<float> (uniform (0.0, 1.0))); break;
        }
    }

    /** Mostly music-like input; rarely a burst of values no real signal has. */
    void fillInput (float* left, float* right, int n)
    {
        const int kind = below (100);
        const float level = static_cast<float> (uniform (0.0, 1.0));
        const float step = static_cast<float> (2.0 * 3.14159265 * uniform (30.0, 5000.0) / sampleRate);
        for (int i = 0; i < n; ++i)
        {
            phase += step;
            if (phase > 6.2831853f)
                phase -= 6.2831853f;
            const float noise = static_cast<float> (uniform (-1.0, 1.0));
            left[i] = kind < 20 ? 0.0f : level * (kind < 60 ? std::sin (phase) : noise);
            right[i] = kind < 20 ? 0.0f : level * (kind < 80 ? std::cos (phase) : noise);
        }

        if (kind >= 96 && n > 0)
        {
            static const float bursts[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f };
            const float value = bursts[below (static_cast<int> (std::size (bursts)))];
            const int start = below (n), length = 1 + below (64);
            for (int i = start; i < std::min (n, start + length); ++i)
                (below (2) == 0 ? left : right)[i] = value;
        }
    }

    /** One host block; false (with a test failure) when the output or the audio thread misbehaved. */
    bool processBlock (int n, bool silent)
    {
        float* left = storage.getWritePointer (0);
        float* right = storage.getWritePointer (1);
        if (silent)
        {
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
        }
        else
        {
            fillInput (left, right, n);
        }

        float* channels[] { left, right };
        juce::AudioBuffer<float> block (channels, 2, n);
        {
            realtime::Window window;
            processor.processBlock (block, midi);
            if (realtime::allocations() != 0 || realtime::mutexLocks() != 0)
            {
                ADD_FAILURE() << "block " << blocks << " of " << n << " samples at " << sampleRate << " Hz: "
                              << realtime::allocations() << " allocations, " << realtime::mutexLocks() << " locks";
                return false;
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float v = channels[c][i];
                if (! std::isfinite (v) || std::fpclassify (v) == FP_SUBNORMAL)
                {
                    ADD_FAILURE() << "block " << blocks << " at " << sampleRate << " Hz, channel " << c << ", sample " << i
                                  << " of " << n << ": " << v;
                    return false;
                }
            }

        ++blocks;
        samples += n;
        audioSeconds += n / sampleRate;
        return true;
    }
};
} // namespace

TEST (ProcessorStress, RandomSessionStaysFiniteRealtimeSafeAndDiesAway)
{
    const double totalSeconds = settingOr ("TARNWELL_STRESS_SECONDS", 20.0);
    const auto seed = static_cast<uint32_t> (settingOr ("TARNWELL_STRESS_SEED", 20261213.0));
    SCOPED_TRACE (testing::Message() << "seed " << seed << " (TARNWELL_STRESS_SEED)");

    static const double rates[] { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    Session session (seed);

    while (session.audioSeconds < totalSeconds)
    {
        // A host may announce any block size and then send less or more than it said.
        session.prepare (rates[session.below (static_cast<int> (std::size (rates)))], 1 + session.below (largestBlock));
        const double segmentEnd = session.audioSeconds + session.uniform (0.5, 4.0);
        while (session.audioSeconds < segmentEnd)
        {
            for (int changes = session.below (4); changes > 0; --changes)
                if (session.below (3) == 0)
                    session.automateSomething();

            const int n = session.below (8) == 0 ? session.below (64) : session.below (largestBlock + 1);
            if (! session.processBlock (n, false))
                return;
            if (n == 0)
                session.audioSeconds += 1e-4;   // a session of empty blocks still ends
        }
    }

    // Then silence: with a short decay every tail must fall to nothing, whatever state the
    // session left behind (a type switch still ringing out, SMART on or off, any rate).
    auto* decay = session.processor.getParameterTree().getParameter ("decay");
    decay->setValueNotifyingHost (decay->convertTo0to1 (1.0f));
    const double silenceStart = session.audioSeconds;
    float lastSecondPeak = 0.0f;
    while (session.audioSeconds < silenceStart + 15.0)
    {
        const int n = 1 + session.below (largestBlock);
        if (! session.processBlock (n, true))
            return;
        if (session.audioSeconds > silenceStart + 14.0)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    lastSecondPeak = std::max (lastSecondPeak, std::abs (session.storage.getSample (c, i)));
    }
    EXPECT_LT (lastSecondPeak, 1e-20f) << "the tail does not die away";

    std::cout << "stress: " << session.audioSeconds << " s of audio, " << session.blocks << " blocks, " << session.samples
              << " samples, " << session.prepares << " prepares; peak of the last silent second " << lastSecondPeak << "\n";
}
