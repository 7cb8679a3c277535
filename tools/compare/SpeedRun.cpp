/*
 * Builds a seeded stereo noise buffer and times one hosted plug-in's processBlock over it in a
 * loop. prepare sets stereo buses, rate and block size, and must return true before timeProcessing
 * is called. timeProcessing plays warm-up blocks untimed, then times only the processBlock calls.
 */
#include "SpeedRun.h"

#include <chrono>

namespace speedrun
{
namespace
{
// 375 blocks of 256 samples are 96000 samples, two seconds at 48000 Hz.
constexpr int noiseBlocks = 375;   // two seconds at 48 kHz
// 188 blocks of 256 are 48128 samples, about one second at 48000 Hz.
constexpr int warmUpBlocks = 188;  // about one second: buffers touched, tails built up
constexpr float noisePeak = 0.25f;
} // namespace

Noise::Noise() : buffer (2, noiseBlocks * blockSize)
{
    // A fixed seed gives the same samples on every run, so every plug-in is timed on identical
    // input.
    juce::Random random (1313);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (channel, n, noisePeak * (2.0f * random.nextFloat() - 1.0f));
}

bool prepare (juce::AudioPluginInstance& instance)
{
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! instance.setBusesLayout (stereo))
        return false;
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
    // True only if the plug-in reports two channels each way once prepared, not just that it
    // accepted the layout.
    return instance.getTotalNumInputChannels() == 2 && instance.getTotalNumOutputChannels() == 2;
}

double timeProcessing (juce::AudioPluginInstance& instance, const Noise& noise, int audioSeconds)
{
    // A DAW's audio thread flushes denormals; so does this one, for every plug-in alike.
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // 10 seconds gives 1875 timed blocks after the 188 warm-up blocks.
    const auto timedBlocks = static_cast<int> (audioSeconds * sampleRate / blockSize);
    std::chrono::steady_clock::duration spent {};
    for (int b = 0; b < warmUpBlocks + timedBlocks; ++b)
    {
        // Loops the noise: block 375 starts again at sample 0.
        const auto offset = (b % noiseBlocks) * blockSize;
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, noise.buffer, channel, offset, blockSize);
        midi.clear();
        const auto start = std::chrono::steady_clock::now();
        instance.processBlock (block, midi);
        if (b >= warmUpBlocks)
            spent += std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double> (spent).count();
}
} // namespace speedrun
