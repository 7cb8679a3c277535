#pragma once

#include "SampledInstrument.h"

#include <string>
#include <vector>

// What the scorecard plays: single notes, triads, progressions, repeats and runs on sampled
// General MIDI instruments, and the goal each measured change is held to.

namespace scorecard
{

/** What a change is held to. The bounds apply to every change the case measures. */
struct Goal
{
    double leastRemovedDb = -1e9;   // the clash removed, at least
    double ownTailWithinDb = 1e9;   // the new notes' own tail kept within this of strength 0
};

struct ScorecardCase
{
    std::string group;        // the row of the summary it counts in
    std::string name;         // instrument and what it plays
    int program = 0;          // General MIDI program, 0-based
    std::vector<PhraseStep> steps;
    int firstMeasuredStep = 1;   // every change from this step on is measured
    Goal goal;
};

std::vector<ScorecardCase> allCases();

} // namespace scorecard
