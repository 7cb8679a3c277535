#pragma once

#include <vector>

// How much of the earlier notes' clashing tail SMART removes at a change, and how much of the
// new notes' own tail it keeps, measured on the wet renders at strength 100 % and 0 %.

namespace scorecard
{

inline constexpr double sampleRate = 48000.0;

/** Where to look: from changeSeconds + 0.4 s (the earlier notes' release and the cut have
    settled) to endSeconds (the next change, or the phrase's end, less 0.05 s). */
struct MeasureWindow
{
    double changeSeconds = 0.0;
    double endSeconds = 0.0;
};

struct TailFigures
{
    double removedDb = 0.0;   // clash zone: 10 log10 (energy at 0 % / energy at 100 %)
    double ownTailDb = 0.0;   // the new notes' harmonics: 10 log10 (energy at 100 % / energy at 0 %)
    // How much the earlier notes add to the clash zone: the zone at 0 %
    // against the same with the notes before the change silent, 10 log10 (with / without).
    double earlierShareDb = 0.0;
};

/** dryMono: the dry mono sum, to find each new note's fundamental near its nominal pitch
    (MIDI keys in newKeys); wetFull / wetNone: the mono sums of the wet at strength 100 % and 0 %;
    wetNoneNewOnly: at 0 %, with the notes before the change left out. */
TailFigures measureChange (const std::vector<float>& dryMono, const std::vector<float>& wetFull, const std::vector<float>& wetNone,
                           const std::vector<float>& wetNoneNewOnly, const std::vector<int>& newKeys, MeasureWindow window);

} // namespace scorecard
