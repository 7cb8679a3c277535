// The host's bypass switch as a listener hears it: a fade instead of a click, and after a long
// bypass nothing of the old tail comes back.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
const int fadeSamples = static_cast<int> (std::lround (tarnwell::SoftBypass::fadeSeconds * sampleRate));

// A fade adds at most one fade step times the gap between processed and dry to a sample's step;
// against a 220 Hz signal's own steps that is a few percent. A switch steps by the whole gap,
// tens of times the signal's own step.
constexpr double stepAllowance = 1.1;

struct Stereo
{
    std::vector<float> left, right;
};

/** A 220 Hz tone with smooth ends (so that its own steps stay small) from 0 to toneEnd seconds. */
std::vector<float> tone (double toneEndSeconds, double totalSeconds)
{
    const auto length = static_cast<size_t> (totalSeconds * sampleRate);
    const auto toneLength = static_cast<size_t> (toneEndSeconds * sampleRate);
    const auto ramp = static_cast<size_t> (0.03 * sampleRate);
    std::vector<float> x (length, 0.0f);
    for (size_t i = 0; i < toneLength; ++i)
    {
        const size_t fromEnd = toneLength - i;
        const double edge = std::min (1.0, static_cast<double> (std::min (i, fromEnd)) / static_cast<double> (ramp));
        const double envelope = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * edge);
        x[i] = static_cast<float> (0.5 * envelope * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * static_cast<double> (i) / sampleRate));
    }
    return x;
}

/** The processor's output for input on both channels, with the host's bypass as bypassedAt says
    for each block (given its first sample). */
Stereo run (int type, const std::vector<float>& input, const std::function<bool (int)>& bypassedAt)
{
    TarnwellAudioProcessor processor;
    auto* typeParameter = processor.getParameterTree().getParameter ("type");
    typeParameter->setValueNotifyingHost (typeParameter->convertTo0to1 (static_cast<float> (type)));
    processor.prepareToPlay (sampleRate, blockSize);

    Stereo out { input, input };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int length = static_cast<int> (input.size());
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, input.data() + start, n);
        buffer.copyFrom (1, 0, input.data() + start, n);
        if (bypassedAt (start))
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.left.begin() + start);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, out.right.begin() + start);
    }
    return out;
}

float largestStep (const std::vector<float>& x, int from, int to)
{
    float largest = 0.0f;
    for (int i = std::max (from, 1); i < std::min (to, static_cast<int> (x.size())); ++i)
        largest = std::max (largest, std::abs (x[static_cast<size_t> (i)] - x[static_cast<size_t> (i) - 1]));
    return largest;
}

float largestLevel (const std::vector<float>& x, int from)
{
    float largest = 0.0f;
    for (size_t i = static_cast<size_t> (from); i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i]));
    return largest;
}

const char* const typeNames[] { "ROOM", "PLATE", "SPRING" };
} // namespace

TEST (SoftBypass, TogglingStepsNoMoreThanTheSignalItself)
{
    const int toggle = static_cast<int> (0.7 * sampleRate) / blockSize * blockSize;
    struct Case
    {
        const char* name;
        int bypassFrom, bypassTo;       // samples; the host's switch is on in between
        bool resumesProcessed;          // after the last fade the output is the never-bypassed one
    };
    const Case cases[] {
        { "on", toggle, 1 << 30, false },
        { "off", toggle - 24000, toggle, true },
        { "on and off within one block", toggle, toggle + blockSize, true },
    };
    struct Signal
    {
        const char* name;
        double toneEndSeconds;
    };
    // With the tone ended at 0.5 s only the tail rings at the switch; with it still on, the dry plays.
    const Signal signals[] { { "ringing tail", 0.5 }, { "dry playing", 1.0 } };

    for (int type = 0; type < 3; ++type)
        for (const auto& signal : signals)
        {
            const auto input = tone (signal.toneEndSeconds, 1.0);
            const auto processed = run (type, input, [] (int) { return false; });
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (typeNames[type]) + ", " + signal.name + ", bypass " + c.name);
                const auto out = run (type, input, [&c] (int start) { return start >= c.bypassFrom && start < c.bypassTo; });

                const int from = std::max (0, c.bypassFrom - blockSize), to = std::min (c.bypassTo, toggle + blockSize) + 2 * fadeSamples;
                for (const auto channel : { &Stereo::left, &Stereo::right })
                {
                    const float own = std::max (largestStep (processed.*channel, from, to), largestStep (input, from, to));
                    EXPECT_LE (largestStep (out.*channel, from, to), stepAllowance * own);
                }

                // Once the fade is over the output is exactly one of the two signals.
                const auto settled = static_cast<size_t> (std::min (c.bypassTo, toggle + blockSize) + fadeSamples + blockSize);
                const auto& expected = c.resumesProcessed ? processed.left : input;
                for (size_t i = settled; i < input.size(); i += 97)
                    ASSERT_EQ (out.left[i], expected[i]) << "sample " << i;
                // ...and it did take about the fade's length to get there.
                const auto halfway = static_cast<size_t> (c.bypassFrom + fadeSamples / 2);
                if (c.bypassTo - c.bypassFrom > fadeSamples && signal.toneEndSeconds < 0.7)
                {
                    EXPECT_NE (out.left[halfway], input[halfway]) << "the fade is already over halfway through";
                }
            }
        }
}

TEST (SoftBypass, UnbypassingAfterTenSecondsBringsBackNoOldTail)
{
    const auto input = tone (0.5, 11.5);
    const int bypassFrom = static_cast<int> (0.6 * sampleRate) / blockSize * blockSize;
    const int bypassTo = bypassFrom + static_cast<int> (10.0 * sampleRate) / blockSize * blockSize;
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE (typeNames[type]);
        const auto out = run (type, input, [&] (int start) { return start >= bypassFrom && start < bypassTo; });
        // The tail was loud when the bypass came on.
        EXPECT_GT (largestLevel (std::vector<float> (out.left.begin() + bypassFrom - 4800, out.left.begin() + bypassFrom), 0), 0.01f);
        // -100 dBFS: what ten seconds of the default decay leave is far below it.
        EXPECT_LT (largestLevel (out.left, bypassTo), 1.0e-5f);
        EXPECT_LT (largestLevel (out.right, bypassTo), 1.0e-5f);
    }
}
