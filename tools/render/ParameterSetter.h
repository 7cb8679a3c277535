#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Sets one parameter from the command line: a plain number is taken in the parameter's
    own units (ms, s, Hz, dB, fraction, choice index); other text is read as a host reads
    typed text ("2.5 kHz", "off", "350 ms", "Spring"). Returns an empty string on success,
    else a one-line error. */
juce::String setParameterFromText (juce::AudioProcessorValueTreeState& parameters,
                                   const juce::String& id, const juce::String& text);
