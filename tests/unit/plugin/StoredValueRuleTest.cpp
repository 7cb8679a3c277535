// One rule for a value read back from outside, whichever reader meets it: a host's state chunk,
// a preset file or a stored A/B slot. A value that is missing or no number takes the parameter's
// default; any other number ends inside the range.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace
{
float valueOf (TarnwellAudioProcessor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }

float defaultOf (TarnwellAudioProcessor& p, const char* id)
{
    const auto* parameter = p.getParameterTree().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

/** The attribute as a reader meets it: absent, or this text. */
juce::String attribute (const char* name, std::optional<const char*> text)
{
    return text.has_value() ? juce::String (" ") + name + "=\"" + *text + "\"" : juce::String();
}

void restore (TarnwellAudioProcessor& p, const juce::String& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), chunk);
    p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

using Reader = std::function<void (TarnwellAudioProcessor&, const char* id, std::optional<const char*> text)>;

const std::pair<const char*, Reader> readers[] {
    { "host state",
      [] (TarnwellAudioProcessor& p, const char* id, std::optional<const char*> text) {
          restore (p, juce::String ("<PARAMETERS><PARAM id=\"") + id + "\"" + attribute ("value", text) + "/></PARAMETERS>");
      } },
    { "preset file",
      [] (TarnwellAudioProcessor& p, const char* id, std::optional<const char*> text) {
          const auto root = juce::parseXML (juce::String ("<TarnwellPreset name=\"x\"><P id=\"") + id + "\"" + attribute ("v", text) + "/></TarnwellPreset>");
          tarnwell::FactoryPreset record;
          ASSERT_TRUE (p.getPresetManager().readPresetXml (*root, record));
          p.getPresetManager().applyPreset (record);
      } },
    { "A/B slot",
      [] (TarnwellAudioProcessor& p, const char* id, std::optional<const char*> text) {
          restore (p, juce::String ("<PARAMETERS><SOUND_SLOTS active=\"0\"><SOUND_B") + attribute (id, text) + "/></SOUND_SLOTS></PARAMETERS>");
          p.getSoundSlots().switchTo (tarnwell::SoundSlots::slotB);
      } },
};

struct Case
{
    std::optional<const char*> text;   // nothing: the value is missing
    float expected;                    // NaN: the parameter's default
};

constexpr float takesDefault = std::numeric_limits<float>::quiet_NaN();

// Decay: 0.2 s to 20 s.
const Case cases[] {
    { std::nullopt, takesDefault },
    { "", takesDefault },
    { "abc", takesDefault },
    { "-abc", takesDefault },
    { "nan", takesDefault },
    { "-NaN", takesDefault },
    { "7.5", 7.5f },
    { " 3", 3.0f },
    { "5 s", 5.0f },
    { ".5", 0.5f },
    { "inf", 20.0f },
    { "-1e30", 0.2f },
    { "1e99999999999", 20.0f },
};
} // namespace

TEST (StoredValueRule, EveryReaderGivesTheDefaultForANonNumberAndHoldsNumbersInRange)
{
    for (const auto& [readerName, read] : readers)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << readerName << ": decay " << (c.text.has_value() ? "\"" + std::string (*c.text) + "\"" : "missing"));
            TarnwellAudioProcessor processor;
            // Away from the default first, so that a reader that leaves the value alone is caught.
            auto* decay = processor.getParameterTree().getParameter ("decay");
            decay->setValueNotifyingHost (decay->convertTo0to1 (11.0f));

            read (processor, "decay", c.text);
            const float expected = std::isnan (c.expected) ? defaultOf (processor, "decay") : c.expected;
            EXPECT_NEAR (valueOf (processor, "decay"), expected, 1.0e-5f);
        }
    }
}
