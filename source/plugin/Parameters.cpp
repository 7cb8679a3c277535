/*
 * Builds the plugin's parameter layout from the parameter table. Algorithm rows become choice
 * parameters and toggle rows become bool parameters. Every other row becomes a float parameter
 * whose text display and parsing come from its unit. Parsed text that yields NaN falls back to the
 * row's default value.
 */
#include "plugin/Parameters.h"

#include "plugin/ParameterText.h"

#include <cmath>

namespace tarnwell
{
namespace
{
struct TextFunctions
{
    ValueToText valueToText;
    TextToValue textToValue;
};

TextFunctions textFunctionsFor (ParameterUnit unit)
{
    using namespace text;
    switch (unit)
    {
        case ParameterUnit::milliseconds:      return { formatMilliseconds, parseNumber };
        case ParameterUnit::percent:           return { formatPercent, parsePercent };
        case ParameterUnit::seconds:           return { formatSeconds, parseSeconds };
        case ParameterUnit::frequencyOffAbove: return { formatFrequencyOffAbove, parseFrequencyOffAbove };
        case ParameterUnit::frequencyOffBelow: return { formatFrequencyOffBelow, parseFrequencyOffBelow };
        case ParameterUnit::decibels:          return { formatDecibels, parseNumber };
        // createParameterLayout never sends these units here. A row of either unit passed directly
        // to makeFloatParameter gets the fallback pair below.
        case ParameterUnit::algorithm:
        case ParameterUnit::toggle:            break;
    }
    // The fallback pair: percent text with plain number parsing.
    return { formatPercent, parseNumber };
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const ParameterSpec& row)
{
    auto [valueToText, parse] = textFunctionsFor (row.unit);

    // "nan" typed into a host's text box reads as a number that is none: take the default instead.
    auto textToValue = [parse = std::move (parse), defaultValue = row.defaultValue] (const juce::String& text)
    {
        const float value = parse (text);
        return std::isnan (value) ? defaultValue : value;
    };

    // Every ID is version 1, and the range's step and skew come straight from the table row.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { row.id, 1 }, row.name,
        juce::NormalisableRange<float> (row.minimum, row.maximum, row.step, row.skew),
        row.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (std::move (valueToText))
            .withValueFromStringFunction (std::move (textToValue)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable)
    {
        switch (row.unit)
        {
            case ParameterUnit::algorithm:
                // The default choice index truncates the row's float default: 1.0 gives 1.
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    juce::ParameterID { row.id, 1 }, row.name,
                    juce::StringArray (algorithmNames.data(), static_cast<int> (algorithmNames.size())),
                    static_cast<int> (row.defaultValue)));
                break;
            case ParameterUnit::toggle:
                // The toggle starts on when the row's default is above 0.5: 1.0 gives true and 0.0
                // gives false.
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { row.id, 1 }, row.name,
                                                                        row.defaultValue > 0.5f));
                break;
            default:
                layout.add (makeFloatParameter (row));
                break;
        }
    }

    // Parameters appear in the layout in table order.
    return layout;
}

} // namespace tarnwell
