#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Plays a dry phrase through the processor in real time, looped with a pause after it, on a
    thread of its own that stands in for a host's audio thread. */
class PhrasePlayer : private juce::Thread
{
public:
    PhrasePlayer (TarnwellAudioProcessor& processor, juce::AudioBuffer<float> phrase, double sampleRate,
                  int blockSize, double pauseSeconds);
    ~PhrasePlayer() override;

    void start();
    void stop();

    /** Where the loop is now, in seconds from the phrase's start. */
    double getLoopPositionSeconds() const noexcept { return loopPositionSeconds.load(); }
    double getLoopLengthSeconds() const noexcept { return loopLength / sampleRate; }
    int getLoopsCompleted() const noexcept { return loopsCompleted.load(); }
    /** Wall time spent inside processBlock so far: the audio thread's share of the CPU. */
    double getProcessingSeconds() const noexcept { return processingSeconds.load(); }

private:
    void run() override;

    TarnwellAudioProcessor& processor;
    juce::AudioBuffer<float> loop;
    const double sampleRate;
    const int blockSize;
    const int loopLength;
    std::atomic<double> loopPositionSeconds { 0.0 };
    std::atomic<int> loopsCompleted { 0 };
    std::atomic<double> processingSeconds { 0.0 };
};
