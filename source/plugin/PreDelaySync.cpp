/*
 * Turns a pre-delay sync mode, which is a plain index, into names and into a delay length. Each
 * mode above 0 splits into a note division and a feel, and every name and every length is built
 * from that pair. modeFromShortName inverts shortName by trying every mode in turn. The state
 * keeps the short name rather than the index.
 */
#include "plugin/PreDelaySync.h"

#include "dsp/core/ParameterTable.h"

#include <cmath>

namespace tarnwell
{
const juce::Identifier PreDelaySync::modeProperty { "preDelaySync" };

namespace
{

constexpr std::array<const char*, PreDelaySync::numFeels> feelSuffixes { "", "d", "t" };
constexpr std::array<const char*, PreDelaySync::numFeels> feelMenuWords { " note", " dotted", " triplet" };
// A dotted note lasts half as long again; three triplets fill the time of two plain notes.
constexpr std::array<double, PreDelaySync::numFeels> feelFactors { 1.0, 1.5, 2.0 / 3.0 };

// Mode 0, negative modes and modes at or past numModes (13) all act as milliseconds, so a bad
// index never reaches the tables.
bool isNoteMode (int mode) { return mode > PreDelaySync::millisecondsMode && mode < PreDelaySync::numModes; }
// Modes run in groups of three per division. Mode 11 gives (11-1)/3 = 3, which is 1/8, and
// (11-1)%3 = 1, which is dotted, so its short name is "1/8d".
size_t divisionIndex (int mode) { return static_cast<size_t> ((mode - 1) / PreDelaySync::numFeels); }
size_t feelIndex (int mode) { return static_cast<size_t> ((mode - 1) % PreDelaySync::numFeels); }

juce::String noteName (int mode)
{
    return "1/" + juce::String (PreDelaySync::noteDivisions[divisionIndex (mode)]);
}
} // namespace

juce::String PreDelaySync::shortName (int mode)
{
    return isNoteMode (mode) ? noteName (mode) + feelSuffixes[feelIndex (mode)] : juce::String ("ms");
}

juce::String PreDelaySync::menuName (int mode)
{
    return isNoteMode (mode) ? noteName (mode) + feelMenuWords[feelIndex (mode)] : juce::String ("Milliseconds");
}

std::optional<int> PreDelaySync::modeFromShortName (const juce::String& name)
{
    const auto wanted = name.trim();
    // Mode 0 is tried too, so "MS" or " ms " parses to milliseconds. The first match wins, and
    // every mode has its own name.
    for (int mode = 0; mode < numModes; ++mode)
        if (wanted.equalsIgnoreCase (shortName (mode)))
            return mode;
    return std::nullopt;
}

PreDelaySync::PreDelay PreDelaySync::preDelayFor (int mode, float knobMs, std::optional<double> tempoBpm) noexcept
{
    // Any mode that is not a note, a missing tempo, or a NaN, infinite, zero or negative tempo all
    // fall back to the knob's milliseconds, unsynced.
    if (! isNoteMode (mode) || ! tempoBpm.has_value() || ! std::isfinite (*tempoBpm) || *tempoBpm <= 0.0)
        return { knobMs, false, false };

    constexpr double beatsPerWholeNote = 4.0;
    const double beatMs = 60000.0 / *tempoBpm;
    // At 120 BPM with mode 8 (1/16 dotted), the beat is 500 ms, the note is 500 * 4 / 16 = 125 ms,
    // and with the dotted factor it becomes 125 * 1.5 = 187.5 ms.
    const double noteMs = beatMs * beatsPerWholeNote / noteDivisions[divisionIndex (mode)] * feelFactors[feelIndex (mode)];

    constexpr double longestMs = parameterSpec (ParameterIndex::preDelay).maximum;
    // Slow tempos with long notes can go past the pre-delay parameter's maximum. The length is
    // then held at that maximum and marked as clamped, so the display can tell.
    if (noteMs > longestMs)
        return { static_cast<float> (longestMs), true, true };
    return { static_cast<float> (noteMs), true, false };
}

int PreDelaySync::modeStoredIn (const juce::ValueTree& state)
{
    // A missing property or an unknown name matches no mode and falls back to milliseconds.
    return modeFromShortName (state.getProperty (modeProperty).toString()).value_or (millisecondsMode);
}

void PreDelaySync::storeMode (juce::ValueTree& state, int mode)
{
    state.setProperty (modeProperty, shortName (mode), nullptr);
}

} // namespace tarnwell
