#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct LoadedAudio
{
    juce::AudioBuffer<float> buffer;   // always two channels
    double sampleRate = 48000.0;
    int bitsPerSample = 24;
    bool wasMono = false;
};

/** Reads a mono or stereo audio file fully; mono becomes two identical channels. */
bool readAudioFile (const juce::File& file, LoadedAudio& audio, juce::String& error);

/** Fails early, before any rendering, when the output cannot be a file in an existing folder. */
bool checkOutputPath (const juce::File& file, juce::String& error);

/** Writes a stereo WAV through a temporary file renamed over the target, so a failure
    never leaves a half-written output behind. */
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                   int bitsPerSample, juce::String& error);
