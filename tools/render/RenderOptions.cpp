/*
 * Turns the tool's argument list into a RenderOptions, checking each flag's value as it goes and
 * stopping at the first problem with a one-line message in error. parseRenderOptions walks the
 * arguments once. Flags that take a value pull the next argument through needValue, and bare
 * arguments are collected as positional paths. Only after the loop are the preset combination, the
 * cases that need no audio and the number of paths checked. The helpers in the anonymous namespace
 * do the text checks and build the list of pre-delay note names used in messages, and renderUsage
 * holds the help text for these flags.
 */
#include "RenderOptions.h"

#include "plugin/PreDelaySync.h"

namespace
{
// Digits only, with no sign, point or exponent: "512" passes, while "+512", "5.12" and "" do not.
bool isWholeNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

// This is only a character filter run before getDoubleValue. The text is trimmed, may hold just
// digits, signs, a point or exponent letters, and must contain at least one digit, so "3.5" and
// "1e2" pass while "abc", "+" and "" do not.
bool isPlainNumber (const juce::String& text)
{
    const auto t = text.trim();
    return t.isNotEmpty() && t.containsOnly ("0123456789.+-eE") && t.containsAnyOf ("0123456789");
}

// Lists every mode's short name in mode order, comma separated, for the --pre-delay-sync error
// message.
juce::String preDelaySyncChoices()
{
    juce::StringArray names;
    for (int mode = 0; mode < tarnwell::PreDelaySync::numModes; ++mode)
        names.add (tarnwell::PreDelaySync::shortName (mode));
    return names.joinIntoString (", ");
}
} // namespace

juce::String renderUsage()
{
    return "usage: tarnwell-render IN.wav OUT.wav [--set id=value ...] [--tail SECONDS] [--block N]\n"
           "                      [--tempo BPM] [--pre-delay-sync NOTE]\n"
           "       tarnwell-render --demo OUT.wav [--set id=value ...] [--tail SECONDS] [--block N]\n"
           "       tarnwell-render --list-presets\n"
           "       tarnwell-render [--preset NAME | --preset-file FILE] [--set id=value ...] --save-preset NAME\n"
           "options:\n"
           "  --set id=value       set a parameter, in its own units (decay=3.5) or as a host\n"
           "                       would read it (highCut=\"2.5 kHz\", lowCut=off, preDelay=\"350 ms\")\n"
           "  --tail SECONDS       silence appended to let the tail ring out (default: the\n"
           "                       plug-in's tail length for the chosen settings)\n"
           "  --block N            host block size, 1..65536 (default 512)\n"
           "  --tempo BPM          play as a host at this tempo, 1..999 (default: no tempo)\n"
           "  --pre-delay-sync NOTE\n"
           "                       pre-delay as a note at the tempo: 1/64 1/32 1/16 1/8, plain,\n"
           "                       dotted (1/8d) or triplet (1/8t), at most 250 ms; ms (the\n"
           "                       default) keeps the knob, as does a note without --tempo\n"
           "  --demo               synthesise a short dry phrase instead of reading IN.wav\n"
           "  --preset NAME        start from a factory preset or a user preset\n"
           "  --preset-file FILE   start from a .twpreset file (it is not imported)\n"
           "  --save-preset NAME   save the resulting settings as a user preset\n"
           "  --list-presets       list factory banks and presets, then user presets\n"
           "A preset is applied first; --set values are applied on top of it.\n";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    // Returns the argument after the flag and moves i onto it, so the loop's ++i then skips the
    // value. At the end of the list it fills error with "<flag> needs a value" and returns
    // nothing.
    auto needValue = [&] (int& i, const juce::String& flag) -> std::optional<juce::String>
    {
        if (i + 1 >= arguments.size())
        {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return arguments[++i];
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--set")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            if (! value->contains ("="))
            {
                error = "--set takes id=value, got '" + *value + "'";
                return std::nullopt;
            }
            // Splits at the first '=' and trims both sides: " decay = 3.5" gives ("decay", "3.5")
            // and "a=b=c" gives ("a", "b=c"). Entries are kept in command-line order, and a
            // repeated id is stored twice.
            options.settings.emplace_back (value->upToFirstOccurrenceOf ("=", false, false).trim(),
                                           value->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (argument == "--tail")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            // 0 is accepted and sets an explicit zero tail, which is not the same as leaving
            // tailSeconds empty.
            if (! isPlainNumber (*value) || value->getDoubleValue() < 0.0 || value->getDoubleValue() > 3600.0)
            {
                error = "--tail takes a number of seconds from 0 to 3600, got '" + *value + "'";
                return std::nullopt;
            }
            options.tailSeconds = value->getDoubleValue();
        }
        else if (argument == "--block")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            // The six-character limit stops an overlong digit string before getIntValue reads it.
            // "65536" and "000512" pass, while "70000" fails the range check.
            if (! isWholeNumber (*value) || value->length() > 6 || value->getIntValue() < 1 || value->getIntValue() > 65536)
            {
                error = "--block takes a whole number from 1 to 65536, got '" + *value + "'";
                return std::nullopt;
            }
            options.blockSize = value->getIntValue();
        }
        else if (argument == "--tempo")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            if (! isPlainNumber (*value) || value->getDoubleValue() < 1.0 || value->getDoubleValue() > 999.0)
            {
                error = "--tempo takes beats per minute from 1 to 999, got '" + *value + "'";
                return std::nullopt;
            }
            options.tempoBpm = value->getDoubleValue();
        }
        else if (argument == "--pre-delay-sync")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            // An unknown name leaves preDelaySyncMode empty, which is what the check below tests.
            // A later --pre-delay-sync overwrites an earlier one.
            options.preDelaySyncMode = tarnwell::PreDelaySync::modeFromShortName (*value);
            if (! options.preDelaySyncMode)
            {
                error = "--pre-delay-sync takes one of " + preDelaySyncChoices() + ", got '" + *value + "'";
                return std::nullopt;
            }
        }
        else if (argument == "--demo")
        {
            // --demo and --list-presets take no value, so they are plain switches and may appear
            // anywhere among the arguments.
            options.demo = true;
        }
        else if (argument == "--preset" || argument == "--preset-file" || argument == "--save-preset")
        {
            const auto value = needValue (i, argument);
            if (! value)
                return std::nullopt;
            // One branch serves all three string flags by picking the field to fill. A repeated
            // flag keeps its last value.
            auto& target = argument == "--preset" ? options.presetName
                         : argument == "--preset-file" ? options.presetFile : options.savePresetName;
            target = *value;
        }
        else if (argument == "--list-presets")
        {
            options.listPresets = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Help leaves with no options and an empty error, so it can be told apart from a
            // failure, which always sets a message.
            error = {};
            return std::nullopt;
        }
        else if (argument.startsWith ("--"))
        {
            // Any unmatched argument that begins with "--" is refused. A single dash other than -h
            // falls through and is taken as a path.
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        }
        else
        {
            positional.add (argument);
        }
    }

    // Checked after the loop, so the order in which the two flags appear does not matter.
    if (options.presetName.isNotEmpty() && options.presetFile.isNotEmpty())
    {
        error = "--preset and --preset-file cannot be combined";
        return std::nullopt;
    }

    // Listing presets or saving one needs no audio.
    if ((options.listPresets || options.savePresetName.isNotEmpty()) && positional.isEmpty() && ! options.demo)
        return options;

    // Past the early return, paths are required even alongside --list-presets or --save-preset:
    // exactly one (the output) with --demo, otherwise exactly two. For example, "--list-presets
    // in.wav" has one path and no --demo, so it fails here.
    const int expected = options.demo ? 1 : 2;
    if (positional.size() != expected)
    {
        error = options.demo ? "--demo takes exactly one output file" : "expected an input and an output file";
        return std::nullopt;
    }

    // With --demo, inputPath stays empty.
    if (options.demo)
    {
        options.outputPath = positional[0];
    }
    else
    {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    }
    return options;
}
