/*
 * Times several plug-in instances played in turn, block by block, first on looped noise and then
 * on silence. measure calls play three times on the same instances: timed noise, then an untimed
 * stretch of silence for the tails, then timed silence of the same length as the noise. play adds
 * up only the time inside each processBlock call, so filling the block is not counted. Each timed
 * total becomes seconds of processing per second of audio, per instance.
 */
#include "SilenceRun.h"

#include <chrono>

namespace silencerun
{
namespace
{
/** processBlock time of all instances over the given blocks, each block fed by `fill`. */
template <typename Fill>
double play (std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, int blocks, Fill&& fill)
{
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> block (2, speedrun::blockSize);
    juce::MidiBuffer midi;
    std::chrono::steady_clock::duration spent {};
    for (int b = 0; b < blocks; ++b)
        for (auto& instance : instances)
        {
            // The block is refilled before every instance because processBlock overwrites it in
            // place, so each instance hears the source and not the previous instance's output.
            fill (block, b);
            midi.clear();
            const auto start = std::chrono::steady_clock::now();
            instance->processBlock (block, midi);
            spent += std::chrono::steady_clock::now() - start;
        }
    return std::chrono::duration<double> (spent).count();
}

// Truncates to whole blocks: 10 seconds at 48000 Hz in blocks of 256 gives 1875 blocks.
int blocksIn (double seconds) { return static_cast<int> (seconds * speedrun::sampleRate / speedrun::blockSize); }
} // namespace

Costs measure (std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, const speedrun::Noise& noise,
               int audioSeconds, double tailSeconds)
{
    const auto noiseBlocks = noise.buffer.getNumSamples() / speedrun::blockSize;
    auto fromNoise = [&noise, noiseBlocks] (juce::AudioBuffer<float>& block, int b) {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, noise.buffer, channel, (b % noiseBlocks) * speedrun::blockSize, speedrun::blockSize);
    };
    auto silent = [] (juce::AudioBuffer<float>& block, int) { block.clear(); };

    const auto count = static_cast<double> (instances.size());
    Costs costs;
    // For example, 0.5 s spent over 10 s of audio by 4 instances gives 0.0125 per instance.
    costs.noisePerInstance = play (instances, blocksIn (audioSeconds), fromNoise) / audioSeconds / count;
    // The tail dies away untimed; then the same time of silence is timed.
    play (instances, blocksIn (tailSeconds), silent);
    costs.untimedTailSeconds = tailSeconds;
    costs.silencePerInstance = play (instances, blocksIn (audioSeconds), silent) / audioSeconds / count;
    return costs;
}
} // namespace silencerun
