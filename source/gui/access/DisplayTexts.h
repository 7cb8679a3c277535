#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell::spoken
{

// The short texts a screen reader gives for the displays: what a sighted user reads off them
// at a glance, in words rather than in the displays' own abbreviations.

/** "A3, clash cut 4.2 dB"; "no pitch, clash cut 0.0 dB"; "A3, SMART off". */
juce::String noteReadout (const juce::String& noteName, bool hasPitch, bool smartOn, float clashCutDb);

/** "Pre-delay 46 ms (SMART minimum), RT60 2.20 s", with the decay as the view prints it. */
juce::String tailView (float preDelayMs, bool smartMinimum, float decaySeconds);

/** "Left -12.0 dB, right -11.5 dB"; a channel at or under -120 dB is "silent". */
juce::String outputMeter (float leftLinear, float rightLinear);

/** "Low cut 120 Hz, high cut 11.0 kHz", from the knobs' own texts. */
juce::String eqResponse (const juce::String& lowCutText, const juce::String& highCutText);

/** "12 dry partials, deepest cut 6.0 dB"; "no dry partials, nothing cut". */
juce::String harmonicScope (int numPartials, float deepestCutDb);

} // namespace tarnwell::spoken
