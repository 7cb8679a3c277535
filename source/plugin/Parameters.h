#pragma once

#include "dsp/core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tarnwell
{

using ValueToText = std::function<juce::String (float, int)>;
using TextToValue = std::function<float (const juce::String&)>;

/** A float parameter from its table row, with the text and parse functions of its unit. */
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const ParameterSpec& row);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace tarnwell
