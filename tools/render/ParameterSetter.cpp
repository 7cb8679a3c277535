/*
 * Turns command-line text into a parameter value. A plain number goes through setOwnUnits, clamped
 * and snapped within the parameter's own range. Any other text is matched against a choice's
 * names, read as on/off words for a bool, or passed to a float parameter's own text parser. Each
 * path returns an error string, or an empty one on success.
 */
#include "ParameterSetter.h"

#include "plugin/Parameters.h"

namespace
{
// Accepts an optional sign, then an optional dot, then a digit. "-.5" becomes ".5", then "5", and
// passes, while "kHz" fails.
bool startsWithNumber (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1);
    if (t.startsWithChar ('.'))
        t = t.substring (1);
    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

bool isPlainNumber (const juce::String& text)
{
    const auto t = text.trim();
    // "350" and "1e3" are plain. "350 ms" is not, because of the space and letters, so it goes to
    // the host-style parsing instead.
    return startsWithNumber (t) && t.containsOnly ("0123456789.+-eE");
}

juce::String knownIds()
{
    juce::StringArray names;
    for (const auto* id : tarnwell::parameterIds)
        names.add (id);
    return names.joinIntoString (", ");
}

void setOwnUnits (juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    // The value is clamped before it is snapped. For example, an index of 7 on a four-choice
    // parameter becomes 3.
    const float clamped = juce::jlimit (range.start, range.end, value);
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (clamped)));
}
} // namespace

juce::String setParameterFromText (juce::AudioProcessorValueTreeState& parameters,
                                   const juce::String& id, const juce::String& text)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr)
        return "unknown parameter '" + id + "' (known: " + knownIds() + ")";

    const auto badValue = "cannot read '" + text + "' as a value for '" + id + "'";

    if (isPlainNumber (text))
    {
        setOwnUnits (*parameter, text.getFloatValue());
        return {};
    }

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // Names are compared case-insensitively against the trimmed text.
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].equalsIgnoreCase (text.trim()))
            {
                setOwnUnits (*choice, static_cast<float> (i));
                return {};
            }
        return badValue + " (choose " + choice->choices.joinIntoString (", ") + ")";
    }

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        const auto t = text.trim().toLowerCase();
        if (t == "on" || t == "true" || t == "yes")
            setOwnUnits (*parameter, 1.0f);
        else if (t == "off" || t == "false" || t == "no")
            setOwnUnits (*parameter, 0.0f);
        else
            return badValue + " (use on or off)";
        return {};
    }

    // Host-style text for a float parameter: it must start with a number, or say "off"
    // where the parameter has an off position (its own parser knows which).
    const bool saysOff = text.trim().equalsIgnoreCase ("off");
    // Float text must start with a number unless it is "off".
    if (! startsWithNumber (text) && ! saysOff)
        return badValue;
    const float normalised = parameter->getValueForText (text);
    // Round-tripping the parsed value through getText confirms that it really shows as "off",
    // since the parser returns some value even for a parameter without an off position.
    if (saysOff && ! parameter->getText (normalised, 0).equalsIgnoreCase ("off"))
        return badValue + " (this parameter has no off position)";

    parameter->setValueNotifyingHost (normalised);
    return {};
}
