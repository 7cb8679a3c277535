#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell::text
{

// Value-to-text and text-to-value conversions shown and accepted by the host.
juce::String formatMilliseconds (float value, int maximumLength = 0);
juce::String formatPercent (float value, int maximumLength = 0);
juce::String formatSeconds (float value, int maximumLength = 0);
juce::String formatFrequency (float value, int maximumLength = 0);
juce::String formatDecibels (float value, int maximumLength = 0);
/** Damping and high cut: "Off" at the top of the range. */
juce::String formatFrequencyOffAbove (float value, int maximumLength = 0);
/** Low cut: "Off" at the bottom of the range. */
juce::String formatFrequencyOffBelow (float value, int maximumLength = 0);

float parseNumber (const juce::String& text);
float parsePercent (const juce::String& text);
float parseSeconds (const juce::String& text);
float parseFrequency (const juce::String& text);
float parseFrequencyOffAbove (const juce::String& text);
float parseFrequencyOffBelow (const juce::String& text);

} // namespace tarnwell::text
