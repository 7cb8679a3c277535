/*
 * Converts between parameter values and the text a host shows and accepts, with one pair of
 * functions per unit. The formatters round, or choose the number of decimals by magnitude. The
 * parsers read the leading number with getFloatValue and scale it by a unit suffix. The filter
 * variants map the word Off to the end of the range where the filter switches off.
 */
#include "plugin/ParameterText.h"

#include "dsp/core/Constants.h"
#include "dsp/core/ParameterTable.h"

#include <cmath>

namespace tarnwell::text
{
namespace
{
int roundedInt (double value) { return static_cast<int> (std::round (value)); }

// Matches Off in any letter case, with surrounding spaces allowed.
bool saysOff (const juce::String& text) { return text.trim().equalsIgnoreCase ("off"); }

// Typed "Off" means the end of the range at which a filter switches off.
constexpr float offAboveValue = parameterSpec (ParameterIndex::highCut).maximum;
constexpr float offBelowValue = parameterSpec (ParameterIndex::lowCut).minimum;
// Damping and high cut share one Off value, so their maxima must stay equal.
static_assert (parameterSpec (ParameterIndex::damping).maximum == offAboveValue,
               "damping and high cut share their \"Off\" end");
} // namespace

juce::String formatMilliseconds (float value, int)
{
    return juce::String (roundedInt (value)) + " ms";
}

juce::String formatPercent (float value, int)
{
    return juce::String (roundedInt (static_cast<double> (value) * 100.0)) + "%";
}

juce::String formatSeconds (float value, int)
{
    // Two decimals below ten seconds, one decimal from ten seconds up.
    return juce::String (value, value < 10.0f ? 2 : 1) + " s";
}

juce::String formatFrequency (float value, int)
{
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + " kHz";
    return juce::String (roundedInt (value)) + " Hz";
}

juce::String formatDecibels (float value, int)
{
    // Only values above 0.05 get a plus sign, so 0.04 shows as 0.0 dB with no sign.
    return (value > 0.05f ? "+" : "") + juce::String (value, 1) + " dB";
}

juce::String formatFrequencyOffAbove (float value, int maximumLength)
{
    return value >= offAboveHz ? juce::String ("Off") : formatFrequency (value, maximumLength);
}

juce::String formatFrequencyOffBelow (float value, int maximumLength)
{
    return value <= offBelowHz ? juce::String ("Off") : formatFrequency (value, maximumLength);
}

float parseNumber (const juce::String& text)
{
    return text.getFloatValue();
}

float parsePercent (const juce::String& text)
{
    return text.getFloatValue() / 100.0f;
}

float parseSeconds (const juce::String& text)
{
    const auto cleaned = text.trim().toLowerCase();
    const float number = cleaned.getFloatValue();
    // A trailing ms turns milliseconds into seconds: "250 ms" reads as 250 and returns 0.25.
    return cleaned.endsWith ("ms") ? number / 1000.0f : number;
}

float parseFrequency (const juce::String& text)
{
    const auto cleaned = text.trim().toLowerCase();
    const float number = cleaned.getFloatValue();
    // Any k in the text scales the number by 1000: "2.5 kHz" becomes 2500, while "800 Hz" stays
    // 800.
    return cleaned.containsChar ('k') ? number * 1000.0f : number;
}

float parseFrequencyOffAbove (const juce::String& text)
{
    return saysOff (text) ? offAboveValue : parseFrequency (text);
}

float parseFrequencyOffBelow (const juce::String& text)
{
    return saysOff (text) ? offBelowValue : parseFrequency (text);
}

} // namespace tarnwell::text
