// A glitching upstream plug-in or a broken file can hand the plug-in NaN, infinite or absurdly
// large samples. The output must stay finite, and the tail must die away as after any sound.

#include "plugin/PluginProcessor.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Render
{
    bool finite = true;
    float peak = 0.0f;
    float lastPeak = 0.0f;   // over the final block
};

/** Noise, then one block with a burst of bad samples, then silence; the output as it comes. */
Render renderBurst (TarnwellAudioProcessor& processor, float badValue, int silentBlocks)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto noise = testsignals::noise (blockSize, 7, 0.5f);
    Render render;

    const int noiseBlocks = 20;
    for (int block = 0; block < noiseBlocks + 1 + silentBlocks; ++block)
    {
        buffer.clear();
        if (block < noiseBlocks)
        {
            buffer.copyFrom (0, 0, noise.data(), blockSize);
            buffer.copyFrom (1, 0, noise.data(), blockSize);
        }
        else if (block == noiseBlocks)
        {
            // A short burst on both channels and a single sample on one.
            for (int n = 100; n < 110; ++n)
                buffer.setSample (0, n, badValue), buffer.setSample (1, n, badValue);
            buffer.setSample (1, 300, badValue);
        }

        processor.processBlock (buffer, midi);

        float blockPeak = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
            {
                const float v = buffer.getSample (c, n);
                render.finite = render.finite && std::isfinite (v);
                blockPeak = std::max (blockPeak, std::abs (v));
            }
        render.peak = std::max (render.peak, blockPeak);
        render.lastPeak = blockPeak;
    }
    return render;
}
} // namespace

TEST (NonFiniteAudio, BadSamplesNeitherPoisonNorBlowUpTheTail)
{
    // Input samples are limited to +60 dBFS before anything sees them; with the dry at unity and
    // the wet summed on top, nothing may come out much louder than that.
    constexpr float inputLimit = 1000.0f;
    constexpr float largestOutput = 4.0f * inputLimit;
    // Four seconds of silence with a one second decay: the tail falls by far more than 200 dB.
    constexpr int silentBlocks = static_cast<int> (4.0 * rate / blockSize);
    constexpr float silentLevel = 1e-6f;

    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<const char*, float> badValues[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN() }, { "+Inf", infinity }, { "-Inf", -infinity },
        { "1e30", 1e30f }, { "-1e30", -1e30f }, { "FLT_MAX", std::numeric_limits<float>::max() },
    };

    for (int type = 0; type < 3; ++type)
        for (const bool smart : { true, false })
            for (const auto& [name, value] : badValues)
            {
                SCOPED_TRACE (testing::Message() << "type " << type << ", smart " << smart << ", " << name);
                TarnwellAudioProcessor processor;
                setParameter (processor, "type", static_cast<float> (type));
                setParameter (processor, "smart", smart ? 1.0f : 0.0f);
                setParameter (processor, "decay", 1.0f);
                setParameter (processor, "duck", 0.5f);
                processor.prepareToPlay (rate, blockSize);

                const auto render = renderBurst (processor, value, silentBlocks);
                EXPECT_TRUE (render.finite);
                EXPECT_LE (render.peak, largestOutput);
                EXPECT_LT (render.lastPeak, silentLevel) << "the tail does not die away";
                EXPECT_TRUE (std::isfinite (processor.meterLeft.load()) && std::isfinite (processor.wetLevel.load()));
            }
}

TEST (NonFiniteAudio, OnlyTheBadSamplesAreSilenced)
{
    // With the mix at 0 the output is the dry input: the good samples of a block with a NaN in it
    // pass unchanged, the NaN becomes silence.
    TarnwellAudioProcessor processor;
    setParameter (processor, "mix", 0.0f);
    processor.prepareToPlay (rate, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int n = 0; n < 64; ++n)
        buffer.setSample (0, n, 0.25f), buffer.setSample (1, n, -0.5f);
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 20, -std::numeric_limits<float>::infinity());

    processor.processBlock (buffer, midi);
    for (int n = 0; n < 64; ++n)
    {
        EXPECT_EQ (buffer.getSample (0, n), n == 10 ? 0.0f : 0.25f) << n;
        EXPECT_EQ (buffer.getSample (1, n), n == 20 ? 0.0f : -0.5f) << n;
    }
}
