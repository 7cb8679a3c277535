#include "plugin/Parameters.h"

#include "plugin/ParameterText.h"

#include <cmath>

namespace tarnwell
{

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               FloatRange range, float defaultValue,
                                                               ValueToText valueToText, TextToValue textToValue)
{
    if (! textToValue)
        textToValue = text::parseNumber;

    // "nan" typed into a host's text box reads as a number that is none: take the default instead.
    textToValue = [parse = std::move (textToValue), defaultValue] (const juce::String& text)
    {
        const float value = parse (text);
        return std::isnan (value) ? defaultValue : value;
    };

    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name,
        juce::NormalisableRange<float> (range.start, range.end, range.interval, range.skew),
        defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (std::move (valueToText))
            .withValueFromStringFunction (std::move (textToValue)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace text;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ids::type, 1 }, "Type",
                                                              juce::StringArray { "Room", "Plate", "Spring" }, 1));
    layout.add (makeFloatParameter (ids::preDelay, "Pre-Delay", { 0.0f, 250.0f, 0.1f, 0.5f }, 30.0f, formatMilliseconds, {}));
    layout.add (makeFloatParameter (ids::size, "Size", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.5f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::decay, "Decay", { 0.2f, 20.0f, 0.01f, 0.35f }, 2.2f, formatSeconds, parseSeconds));
    layout.add (makeFloatParameter (ids::damping, "Damping", { 1000.0f, 20000.0f, 1.0f, 0.4f }, 7000.0f,
                                    formatFrequencyOffAbove, parseFrequencyOffAbove));
    layout.add (makeFloatParameter (ids::character, "Character", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.5f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::modulation, "Modulation", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.3f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::width, "Width", { 0.0f, 1.5f, 0.001f, 1.0f }, 1.0f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::lowCut, "Low Cut", { 20.0f, 1000.0f, 1.0f, 0.4f }, 120.0f,
                                    formatFrequencyOffBelow, parseFrequencyOffBelow));
    layout.add (makeFloatParameter (ids::highCut, "High Cut", { 1000.0f, 20000.0f, 1.0f, 0.4f }, 11000.0f,
                                    formatFrequencyOffAbove, parseFrequencyOffAbove));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::smart, 1 }, "Smart", true));
    layout.add (makeFloatParameter (ids::strength, "Smart Strength", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.6f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::duck, "Duck", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.0f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::mix, "Dry/Wet", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.3f, formatPercent, parsePercent));
    layout.add (makeFloatParameter (ids::outputGain, "Output Gain", { -24.0f, 12.0f, 0.1f, 1.0f }, 0.0f, formatDecibels, {}));

    return layout;
}

} // namespace tarnwell
