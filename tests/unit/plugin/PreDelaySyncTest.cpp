// Pre-delay as a note at the host's tempo: the lengths worked by hand, the fall-back to the
// knob, what the engine really gets, and the mode's trip through the host's state.

#include "plugin/PluginProcessor.h"
#include "plugin/PreDelaySync.h"

#include "TestPlayHead.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

using tarnwell::PreDelaySync;

namespace
{
int mode (const char* name)
{
    const auto found = PreDelaySync::modeFromShortName (name);
    EXPECT_TRUE (found.has_value()) << name;
    return found.value_or (PreDelaySync::millisecondsMode);
}

void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Left output for an impulse, in blocks of 512 samples at 48 kHz. */
std::vector<float> impulseResponse (TarnwellAudioProcessor& processor, int blocks = 47)
{
    const int length = blocks * 512;
    processor.prepareToPlay (48000.0, 512);
    auto input = testsignals::impulse (static_cast<size_t> (length), 0.5f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (int start = 0; start < length; start += 512)
    {
        buffer.copyFrom (0, 0, input.data() + start, 512);
        buffer.copyFrom (1, 0, input.data() + start, 512);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }
    return out;
}
} // namespace

TEST (PreDelaySync, NoteLengthsAtTheTempo)
{
    struct Case { const char* mode; double bpm; float ms; bool clamped; };
    const Case cases[] {
        { "1/16", 120.0, 125.0f, false },          // a beat of 500 ms, a quarter of it
        { "1/8", 120.0, 250.0f, false },
        { "1/8t", 120.0, 500.0f / 3.0f, false },   // three in the time of two eighths
        { "1/32d", 100.0, 112.5f, false },         // 600 ms / 8 x 1.5
        { "1/64", 60.0, 62.5f, false },
        { "1/64t", 140.0, 60000.0f / 140.0f / 16.0f * 2.0f / 3.0f, false },
        { "1/8d", 120.0, 250.0f, true },           // 375 ms is more than the knob's 250
        { "1/8", 40.0, 250.0f, true },
    };
    for (const auto& c : cases)
    {
        const auto p = PreDelaySync::preDelayFor (mode (c.mode), 30.0f, c.bpm);
        EXPECT_NEAR (p.ms, c.ms, 1.0e-3f) << c.mode << " at " << c.bpm;
        EXPECT_TRUE (p.synced) << c.mode;
        EXPECT_EQ (p.clamped, c.clamped) << c.mode << " at " << c.bpm;
    }
}

TEST (PreDelaySync, TheKnobRulesWithoutAUsableTempo)
{
    const std::optional<double> tempos[] { std::nullopt, 0.0, -120.0, std::nan (""), 120.0 };
    for (const auto& tempo : tempos)
    {
        // Milliseconds ignore any tempo; a note needs one.
        EXPECT_EQ (PreDelaySync::preDelayFor (PreDelaySync::millisecondsMode, 42.0f, tempo).ms, 42.0f);
        if (tempo != 120.0)
        {
            const auto p = PreDelaySync::preDelayFor (mode ("1/16"), 42.0f, tempo);
            EXPECT_EQ (p.ms, 42.0f);
            EXPECT_FALSE (p.synced);
        }
    }
}

TEST (PreDelaySync, ShortNamesReadBackAndUnknownOnesAreRefused)
{
    for (int m = 0; m < PreDelaySync::numModes; ++m)
        EXPECT_EQ (PreDelaySync::modeFromShortName (PreDelaySync::shortName (m)), m) << PreDelaySync::shortName (m).toStdString();
    EXPECT_EQ (PreDelaySync::modeFromShortName ("1/8T"), mode ("1/8t"));
    for (const char* bad : { "", "1/4", "1/16x", "16", "1/128" })
        EXPECT_FALSE (PreDelaySync::modeFromShortName (bad).has_value()) << bad;
}

TEST (PreDelaySync, TheEngineGetsTheNoteAsIfTheKnobSaidIt)
{
    plugintest::TestPlayHead playHead;
    playHead.bpm = 120.0;

    TarnwellAudioProcessor synced;
    synced.setPlayHead (&playHead);
    synced.setPreDelaySyncMode (mode ("1/16"));
    TarnwellAudioProcessor knob;
    setParameter (knob, "preDelay", 125.0f);
    EXPECT_EQ (impulseResponse (synced), impulseResponse (knob));

    // The host stops giving a tempo: the knob's 30 ms again.
    playHead.bpm = 0.0;
    TarnwellAudioProcessor plain;
    EXPECT_EQ (impulseResponse (synced), impulseResponse (plain));
    synced.setPlayHead (nullptr);
}

TEST (PreDelaySync, TheWetFollowsATempoChange)
{
    plugintest::TestPlayHead playHead;
    TarnwellAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.setPreDelaySyncMode (mode ("1/8"));
    setParameter (processor, "mix", 1.0f);

    auto onsetMs = [&] (double bpm) {
        playHead.bpm = bpm;
        const auto out = impulseResponse (processor, 38);
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs (out[i]) > 1.0e-4f)
                return static_cast<double> (i) / 48.0;
        return -1.0;
    };
    // The wet starts at the pre-delay (ROOM's first reflections come a few ms after it).
    const double at120 = onsetMs (120.0), at240 = onsetMs (240.0);
    EXPECT_GE (at120, 250.0);
    EXPECT_GE (at240, 125.0);
    EXPECT_LT (at240, 250.0);
    EXPECT_EQ (processor.getHostTempo(), 240.0);
    processor.setPlayHead (nullptr);
}

TEST (PreDelaySync, SmartsMinimumStillHolds)
{
    plugintest::TestPlayHead playHead;
    playHead.bpm = 120.0;
    TarnwellAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "smart", 1.0f);
    processor.setPreDelaySyncMode (mode ("1/64"));   // 31.25 ms, below one frame of 42.67 ms

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (processor.effectivePreDelayMs(), 2048.0f / 48.0f, 0.01f);
    processor.setPreDelaySyncMode (mode ("1/16"));
    EXPECT_FLOAT_EQ (processor.effectivePreDelayMs(), 125.0f);
    processor.setPlayHead (nullptr);
}

TEST (PreDelaySync, TheModeFollowsWhoeverWritesTheState)
{
    // A recalled A/B sound or an undo writes the state tree's property, not the processor.
    TarnwellAudioProcessor processor;
    auto& state = processor.getParameterTree().state;
    state.setProperty ("preDelaySync", "1/8", nullptr);
    EXPECT_EQ (processor.getPreDelaySyncMode(), mode ("1/8"));
    state.removeProperty ("preDelaySync", nullptr);
    EXPECT_EQ (processor.getPreDelaySyncMode(), PreDelaySync::millisecondsMode);
    processor.setPreDelaySyncMode (mode ("1/16t"));
    EXPECT_EQ (state.getProperty ("preDelaySync").toString(), "1/16t");
}

TEST (PreDelaySync, TheModeTravelsWithTheHostState)
{
    TarnwellAudioProcessor source;
    source.setPreDelaySyncMode (mode ("1/8d"));
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TarnwellAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (restored.getPreDelaySyncMode(), mode ("1/8d"));

    // A session stored before the mode existed, or with a text we do not know: milliseconds.
    for (const char* stored : { "", "1/3", "<none>" })
    {
        auto state = source.getParameterTree().copyState();
        if (juce::String (stored) == "<none>")
            state.removeProperty ("preDelaySync", nullptr);
        else
            state.setProperty ("preDelaySync", stored, nullptr);
        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), damaged);
        restored.setPreDelaySyncMode (mode ("1/16"));
        restored.setStateInformation (damaged.getData(), static_cast<int> (damaged.getSize()));
        EXPECT_EQ (restored.getPreDelaySyncMode(), PreDelaySync::millisecondsMode) << stored;
    }

    // A chunk that is not ours changes nothing.
    restored.setPreDelaySyncMode (mode ("1/32t"));
    const char foreign[] = "not a chunk of ours";
    restored.setStateInformation (foreign, sizeof (foreign));
    EXPECT_EQ (restored.getPreDelaySyncMode(), mode ("1/32t"));
}
