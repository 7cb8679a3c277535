#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Plays a hosted plug-in over stereo noise and times its processBlock alone. */
namespace speedrun
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Two seconds of seeded stereo noise at -12 dBFS peak, played in a loop. */
struct Noise
{
    Noise();
    juce::AudioBuffer<float> buffer;
};

/** Stereo in and out at our rate and block size; false if the plug-in cannot play that. */
bool prepare (juce::AudioPluginInstance& instance);

/** Seconds of processBlock time spent on the given seconds of audio, after a short warm-up. */
double timeProcessing (juce::AudioPluginInstance& instance, const Noise& noise, int audioSeconds);
} // namespace speedrun
