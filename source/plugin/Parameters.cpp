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
        case ParameterUnit::algorithm:
        case ParameterUnit::toggle:            break;
    }
    return { formatPercent, parseNumber };
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const ParameterSpec& spec)
{
    auto [valueToText, parse] = textFunctionsFor (spec.unit);

    // "nan" typed into a host's text box reads as a number that is none: take the default instead.
    auto textToValue = [parse = std::move (parse), defaultValue = spec.defaultValue] (const juce::String& text)
    {
        const float value = parse (text);
        return std::isnan (value) ? defaultValue : value;
    };

    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { spec.id, 1 }, spec.name,
        juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step, spec.skew),
        spec.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (std::move (valueToText))
            .withValueFromStringFunction (std::move (textToValue)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterTable)
    {
        switch (spec.unit)
        {
            case ParameterUnit::algorithm:
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    juce::ParameterID { spec.id, 1 }, spec.name,
                    juce::StringArray (algorithmNames.data(), static_cast<int> (algorithmNames.size())),
                    static_cast<int> (spec.defaultValue)));
                break;
            case ParameterUnit::toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { spec.id, 1 }, spec.name,
                                                                        spec.defaultValue > 0.5f));
                break;
            default:
                layout.add (makeFloatParameter (spec));
                break;
        }
    }

    return layout;
}

} // namespace tarnwell
