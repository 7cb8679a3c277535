#pragma once

#include "dsp/smart/SmartSnapshot.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tarnwell
{

/** Where the scope's moving parts lie in one frame, in the component's coordinates. */
struct ScopeFrameShapes
{
    static constexpr int numBands = SmartSnapshot::numBands;

    std::array<float, numBands> bandX {};
    std::array<float, numBands> heardY {};    // the tail as heard: the violet line and the top of its fill
    std::array<float, numBands> beforeY {};   // the tail before SMART: the top of the pink cut, on or above heardY
    std::array<juce::Rectangle<float>, SmartSnapshot::maxPartials> bars {};   // a partial's bar with its dot
    std::array<float, SmartSnapshot::maxPartials> barWeights {};              // which set the bar's colour
    int numBars = 0;
    juce::Rectangle<float> marker;   // the note marker; empty without one
    bool shaded = false;             // SMART off: the whole plot lies under the shade and its text
};

/** The rows of the plot that can look different in the second frame than in the first:
    where either frame's curves moved, the bars that came, went or changed, and the note
    marker if it moved, each with a margin for the stroke and antialiasing. The areas span
    plotArea's whole width, which is the most that is ever repainted. */
juce::RectangleList<int> scopeAreaToRepaint (const ScopeFrameShapes& before, const ScopeFrameShapes& after,
                                             juce::Rectangle<float> plotArea);

} // namespace tarnwell
