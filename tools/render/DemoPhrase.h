#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short dry phrase for demos: three sung-like harmonic notes with vibrato, then a
    percussive hit. Deterministic, stereo, peaking near -6 dBFS. */
juce::AudioBuffer<float> synthesiseDemoPhrase (double sampleRate);
