/*
 * Checks the text side of the parameters. The format functions turn values into display text with
 * units, and the parse functions turn typed text back into values; both are tested alone. The last
 * two tests go through a fresh processor's parameter tree, so they also cover how typed text is
 * clamped into each range, and that each parameter's ID, name and default text match the stored
 * tables in order.
 */
#include "DefaultParameterTexts.h"
#include "plugin/ParameterText.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace tarnwell::text;

TEST (ParameterText, ValuesReadWithTheirUnits)
{
    struct Case { juce::String (*format) (float, int); float value; const char* text; };
    const Case cases[] {
        { formatMilliseconds, 30.0f, "30 ms" }, { formatMilliseconds, 12.5f, "13 ms" },
        { formatPercent, 0.3f, "30%" }, { formatPercent, 1.5f, "150%" },
        { formatSeconds, 2.2f, "2.20 s" }, { formatSeconds, 12.5f, "12.5 s" },
        { formatFrequency, 7000.0f, "7.0 kHz" }, { formatFrequency, 120.0f, "120 Hz" }, { formatFrequency, 999.6f, "1000 Hz" },
        { formatDecibels, 3.0f, "+3.0 dB" }, { formatDecibels, 0.0f, "0.0 dB" }, { formatDecibels, -6.0f, "-6.0 dB" },
        { formatDecibels, 0.05f, "0.1 dB" },   // 0.05 dB and less: no plus sign
        { formatFrequencyOffAbove, 19900.0f, "Off" }, { formatFrequencyOffAbove, 20000.0f, "Off" },
        { formatFrequencyOffAbove, 19899.0f, "19.9 kHz" },
        { formatFrequencyOffBelow, 20.0f, "Off" }, { formatFrequencyOffBelow, 21.0f, "21 Hz" },
    };
    // Equality is exact, so any rounding change fails here, such as 12.5 ms shown as "13 ms" or
    // 999.6 Hz as "1000 Hz" rather than "1.0 kHz".
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value, 0), c.text) << c.value;
}

TEST (ParameterText, TypedTextReadsAsValues)
{
    struct Case { float (*parse) (const juce::String&); const char* text; float value; };
    // Units may be left out and case and a trailing space do not matter, as with "OFF ". Text with
    // no number, as "wide", reads as 0.
    const Case cases[] {
        { parseSeconds, "350 ms", 0.35f }, { parseSeconds, "3.5 s", 3.5f }, { parseSeconds, "3.5", 3.5f },
        { parseSeconds, "1500ms", 1.5f },
        { parseFrequency, "2.5 kHz", 2500.0f }, { parseFrequency, "2.5k", 2500.0f }, { parseFrequency, "450", 450.0f },
        { parsePercent, "45%", 0.45f }, { parsePercent, "45", 0.45f }, { parsePercent, "wide", 0.0f },
        { parseNumber, "+3.5 dB", 3.5f }, { parseNumber, "30ms", 30.0f },
        { parseFrequencyOffAbove, "OFF ", 20000.0f }, { parseFrequencyOffBelow, "off", 20.0f },
    };
    // EXPECT_FLOAT_EQ allows a few units in the last place, since values such as 0.35 and 0.45 are
    // not exact in float.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.parse (c.text), c.value) << c.text;
}

// Through the real parameters: what a host sets when the user types, after clamping and snapping.
TEST (ParameterText, TypedTextIsClampedIntoTheRange)
{
    TarnwellAudioProcessor processor;
    struct Case { const char* id; const char* text; float value; };
    const Case cases[] {
        { "lowCut", "3k", 1000.0f }, { "highCut", "500", 1000.0f }, { "highCut", "OFF ", 20000.0f },
        { "lowCut", "off", 20.0f },
        { "decay", "1500ms", 1.5f }, { "decay", "50 ms", 0.2f }, { "decay", "30", 20.0f },
        { "width", "150", 1.5f }, { "width", "200%", 1.5f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.getParameterTree().getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // getValueForText returns a normalised value already clamped to the range, and
        // convertFrom0to1 maps it back. So "3k" on lowCut gives 1000 Hz, and "30" on decay gives
        // 20 s.
        const float value = parameter->convertFrom0to1 (parameter->getValueForText (c.text));
        // The tolerance is relative, so 20000 Hz may be 2 Hz off while 0.2 s must be within
        // 0.00002 s.
        EXPECT_NEAR (value, c.value, 1e-4f * c.value) << c.id << " <- " << c.text;
    }
}

TEST (ParameterText, FreshInstanceReadsItsDefaults)
{
    TarnwellAudioProcessor processor;
    const auto& expected = testdata::defaultParameterTexts;
    const auto& parameters = processor.getParameters();
    // The counts are checked first so the index loop cannot run past the table.
    ASSERT_EQ (static_cast<size_t> (parameters.size()), expected.size());
    for (int i = 0; i < parameters.size(); ++i)
    {
        // A parameter that is not a RangedAudioParameter casts to null and stops the test at the
        // assert below.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), tarnwell::parameterIds[static_cast<size_t> (i)]);
        const auto& [name, text] = expected[static_cast<size_t> (i)];
        EXPECT_EQ (parameter->getName (100), name);
        EXPECT_EQ (parameter->getCurrentValueAsText(), text) << name;
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_TRUE (parameter->getLabel().isEmpty());
    }
}
