#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>

namespace tarnwell
{

/** Pre-delay as a note length at the host's tempo, or the knob's milliseconds. A mode is an
    index: 0 for milliseconds, then 1/64, 1/64 dotted, 1/64 triplet, 1/32 ... 1/8 triplet.
    Not a parameter (a host must not automate it): it travels in the state as a tree property. */
struct PreDelaySync
{
    static constexpr int millisecondsMode = 0;
    static constexpr std::array<int, 4> noteDivisions { 64, 32, 16, 8 };
    static constexpr int numFeels = 3;   // plain, dotted, triplet
    static constexpr int numModes = 1 + static_cast<int> (noteDivisions.size()) * numFeels;

    /** The mode's short name as the badge, the state and the renderer write it:
        "ms", "1/16", "1/8d", "1/8t". */
    static juce::String shortName (int mode);
    /** The name the menu shows: "Milliseconds", "1/16 note", "1/8 dotted", "1/8 triplet". */
    static juce::String menuName (int mode);
    /** The mode a short name stands for (any letter case), or nothing. */
    static std::optional<int> modeFromShortName (const juce::String& name);

    /** What the engine gets: the note at the tempo, held to the parameter's range, or the knob's
        milliseconds when the mode is milliseconds or there is no usable tempo. */
    struct PreDelay
    {
        float ms = 0.0f;
        bool synced = false;    // the note length is in use
        bool clamped = false;   // ...and it was longer than the range allows
    };
    static PreDelay preDelayFor (int mode, float knobMs, std::optional<double> tempoBpm) noexcept;

    /** The state tree's property that holds the mode's short name. */
    static const juce::Identifier modeProperty;
    /** The mode a state tree carries (milliseconds when it names none we know). */
    static int modeStoredIn (const juce::ValueTree& state);
    static void storeMode (juce::ValueTree& state, int mode);
};

} // namespace tarnwell
