#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct RenderStatistics
{
    double audioSeconds = 0.0;
    double processingSeconds = 0.0;
    float peak = 0.0f;
};

/** Runs input plus tailSamples of silence through the processor in host-sized blocks,
    as a DAW would, into output (two channels). progress gets 0..1 now and then. */
RenderStatistics renderOffline (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                double sampleRate, int blockSize, int tailSamples,
                                juce::AudioBuffer<float>& output, const std::function<void (double)>& progress);
