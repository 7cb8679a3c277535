#include "presets/StoredValue.h"

#include "presets/XmlLimits.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

std::optional<double> storedNumber (const juce::var& stored)
{
    if (stored.isVoid() || stored.isUndefined() || stored.isObject() || stored.isArray() || stored.isBinaryData())
        return std::nullopt;

    double value = 0.0;
    if (stored.isString())
    {
        // JUCE reads a text without a number as 0, which would pass for a value; only a text that
        // begins with a digit (after a sign and a point) or is an infinity holds a number.
        const auto text = withBoundedExponent (stored.toString().trim());
        const auto magnitude = text.trimCharactersAtStart ("+-");
        const auto digits = magnitude.startsWithChar ('.') ? magnitude.substring (1) : magnitude;
        if (! juce::CharacterFunctions::isDigit (digits[0]) && ! magnitude.startsWithIgnoreCase ("inf"))
            return std::nullopt;
        value = text.getDoubleValue();
    }
    else
    {
        value = static_cast<double> (stored);
    }

    if (std::isnan (value))
        return std::nullopt;
    return value;
}

float storedValueFor (const juce::RangedAudioParameter& parameter, const juce::var& stored)
{
    const auto number = storedNumber (stored);
    if (! number.has_value())
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    const auto& range = parameter.getNormalisableRange();
    return static_cast<float> (std::clamp (*number, static_cast<double> (range.start), static_cast<double> (range.end)));
}

} // namespace tarnwell
