// Host projects and presets that were damaged or edited by hand: whatever numbers they carry,
// every parameter ends up finite and inside its range before the engine sees it.

#include "plugin/PluginProcessor.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
float valueOf (TarnwellAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

float defaultOf (TarnwellAudioProcessor& processor, const char* id)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

void expectEveryValueFiniteAndInRange (TarnwellAudioProcessor& processor)
{
    for (const auto* id : tarnwell::parameterIds)
    {
        const auto range = processor.getParameterTree().getParameter (id)->getNormalisableRange();
        const float value = valueOf (processor, id);
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, range.start) << id;
        EXPECT_LE (value, range.end) << id;
    }
}

void expectFiniteOutput (TarnwellAudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto noise = testsignals::noise (512, 3, 0.5f);
    bool finite = true;
    for (int block = 0; block < 100; ++block)
    {
        buffer.copyFrom (0, 0, noise.data(), 512);
        buffer.copyFrom (1, 0, noise.data(), 512);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 512; ++n)
                finite = finite && std::isfinite (buffer.getSample (c, n));
    }
    EXPECT_TRUE (finite);
}

struct StateCase
{
    const char* id;
    const char* text;
    float expected;   // NaN: the parameter's default
};

constexpr float takesDefault = std::numeric_limits<float>::quiet_NaN();

// What a damaged or hand-edited project may hold: a NaN takes the default, anything else
// ends at the nearest end of the range, and sound values come back as they were.
const StateCase stateCases[] {
    { "type", "nan", takesDefault },
    { "preDelay", "inf", 250.0f },
    { "size", "-inf", 0.0f },
    { "decay", "nan", takesDefault },
    { "damping", "1e30", 20000.0f },
    { "character", "-nan", takesDefault },
    { "modulation", "1e-30", 0.0f },
    { "width", "1.2", 1.2f },
    { "lowCut", "-1e30", 20.0f },
    { "highCut", "3000", 3000.0f },
    { "smart", "inf", 1.0f },
    { "strength", "NaN", takesDefault },
    { "duck", "0.25", 0.25f },
    { "mix", "1e400", 1.0f },
    { "outputGain", "-inf", -24.0f },
};

// Exponents too long for JUCE's number reader (it would overflow an int) mean what they say.
const StateCase longExponentCases[] {
    { "decay", "1e99999999999", 20.0f },
    { "size", "-1e+000000000012345678901", 0.0f },
    { "outputGain", "5e-99999999999", 0.0f },
};

juce::MemoryBlock chunkWith (const StateCase* cases, size_t count)
{
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("uiScale", 100);
    for (size_t i = 0; i < count; ++i)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", cases[i].id);
        param->setAttribute ("value", cases[i].text);
    }
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    return chunk;
}
} // namespace

TEST (DamagedState, NonFiniteAndHugeValuesAreTamedOnRestore)
{
    TarnwellAudioProcessor processor;
    const auto chunk = chunkWith (std::data (stateCases), std::size (stateCases));
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    for (const auto& c : stateCases)
    {
        const float expected = std::isnan (c.expected) ? defaultOf (processor, c.id) : c.expected;
        EXPECT_FLOAT_EQ (valueOf (processor, c.id), expected) << c.id << " = \"" << c.text << "\"";
    }
    expectEveryValueFiniteAndInRange (processor);
    expectFiniteOutput (processor);
}

TEST (DamagedState, EachBadValueAloneIsTamedFromAnyStartingPoint)
{
    // One PARAM at a time, after the parameter was moved away from its default, so that a NaN
    // cannot pass as "unchanged" and the other parameters are left where they were.
    for (const auto& c : stateCases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " = \"" << c.text << "\"");
        TarnwellAudioProcessor processor;
        auto* parameter = processor.getParameterTree().getParameter (c.id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);

        const auto chunk = chunkWith (&c, 1);
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

        const float expected = std::isnan (c.expected) ? defaultOf (processor, c.id) : c.expected;
        EXPECT_FLOAT_EQ (valueOf (processor, c.id), expected);
        expectEveryValueFiniteAndInRange (processor);
    }
}

TEST (DamagedState, LongExponentsAreReadForWhatTheyMean)
{
    TarnwellAudioProcessor processor;
    const auto chunk = chunkWith (std::data (longExponentCases), std::size (longExponentCases));
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    for (const auto& c : longExponentCases)
        EXPECT_FLOAT_EQ (valueOf (processor, c.id), c.expected) << c.id << " = \"" << c.text << "\"";
}

TEST (DamagedState, SoundStateRestoresUnchangedTextForText)
{
    TarnwellAudioProcessor source;
    int i = 0;
    for (auto* parameter : source.getParameters())
        parameter->setValueNotifyingHost (std::fmod (0.07f + 0.31f * static_cast<float> (i++), 1.0f));
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TarnwellAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    for (const auto* id : tarnwell::parameterIds)
    {
        EXPECT_EQ (valueOf (restored, id), valueOf (source, id)) << id;
        EXPECT_EQ (restored.getParameterTree().getParameter (id)->getCurrentValueAsText(),
                   source.getParameterTree().getParameter (id)->getCurrentValueAsText()) << id;
    }
}

TEST (DamagedState, PresetRecordsWithNonFiniteValuesAreTamed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    TarnwellAudioProcessor processor;
    tarnwell::FactoryPreset record;
    record.name = "Damaged";
    record.values = { { "decay", nan }, { "preDelay", infinity }, { "outputGain", -infinity },
                      { "damping", 1e30f }, { "mix", 0.75f } };
    processor.getPresetManager().applyPreset (record);

    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), defaultOf (processor, "decay"));
    EXPECT_FLOAT_EQ (valueOf (processor, "preDelay"), 250.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "outputGain"), -24.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "damping"), 20000.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "mix"), 0.75f);
    expectEveryValueFiniteAndInRange (processor);
}

TEST (DamagedState, TypedNumbersThatAreNotNumbersGiveTheDefault)
{
    // A value typed into a host's text box goes through the same text conversion.
    TarnwellAudioProcessor processor;
    for (const auto* id : tarnwell::parameterIds)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        for (const char* text : { "nan", "-nan", "inf", "-inf", "1e30", "-1e30" })
        {
            const float normalised = parameter->getValueForText (text);
            EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << id << " \"" << text << "\" gives " << normalised;
        }
        // The choice and the switch read their own words; a number that is none falls back.
        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
        {
            EXPECT_EQ (parameter->getValueForText ("nan"), parameter->getDefaultValue()) << id;
        }
    }
}

TEST (DamagedState, ChunksThatWouldOverflowOrHangTheReaderAreRefused)
{
    // Hundreds of thousands of nested elements used to run JUCE's recursive XML reader off the
    // end of the stack, and a processing instruction followed by text kept it looping for ever:
    // either way the host died or froze while it opened the project.
    TarnwellAudioProcessor processor;
    auto* decay = processor.getParameterTree().getParameter ("decay");
    decay->setValueNotifyingHost (0.75f);
    const float before = decay->getValue();

    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS><PARAM id=\"decay\" value=\"9\"/>";
    auto repeated = [] (const std::string& part, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += part;
        return text;
    };
    const std::string texts[] {
        start + repeated ("<PARAM>", 300000),
        start + repeated ("<a>", 300000),
        start + repeated ("<a x=\"1\"/><a>", 300000),
        start + "<?x?>text</PARAMETERS>",
        start + "<\xff x?>text</PARAMETERS>",   // a broken byte must not turn into markup either
    };
    for (const auto& text : texts)
    {
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt (static_cast<int> (text.size() + 1));
        chunk.write (text.data(), text.size());
        chunk.writeByte (0);
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getDataSize()));
        EXPECT_EQ (decay->getValue(), before) << text.substr (text.size() - 30);
    }
}
