#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tarnwell
{

/** The number a value read from outside holds (a host state, a preset file, an A/B slot): a
    number, or a text that starts with one ("2.5", " -3e2", "inf"). Nothing for a missing value
    or a text that holds no number ("", "abc", "nan"). Exponents too long for JUCE's reader are
    bounded first. */
std::optional<double> storedNumber (const juce::var& stored);

/** One rule for every stored value a parameter gets, in the parameter's own units: a value that
    is no number takes the parameter's default, any other is held inside the range. */
float storedValueFor (const juce::RangedAudioParameter& parameter, const juce::var& stored);

} // namespace tarnwell
