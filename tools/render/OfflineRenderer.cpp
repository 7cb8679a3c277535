/*
 * Copies the input into an output buffer extended by tailSamples of silence, then runs that buffer
 * through the processor in place, one block at a time, tracking the peak and the elapsed time. The
 * processor is configured for two channels and prepared before the loop, and released after it.
 * progress, when set, is called every 64 blocks and once more with 1.0.
 */
#include "OfflineRenderer.h"

RenderStatistics renderOffline (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                double sampleRate, int blockSize, int tailSamples,
                                juce::AudioBuffer<float>& output, const std::function<void (double)>& progress)
{
    const int inputLength = input.getNumSamples();
    const int totalLength = inputLength + tailSamples;

    output.setSize (2, totalLength);
    output.clear();
    // Only inputLength samples are copied, so the tail stays silent. The input must have at least
    // two channels.
    for (int c = 0; c < 2; ++c)
        output.copyFrom (c, 0, input, c, 0, inputLength);

    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    RenderStatistics statistics;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    int blocksSinceReport = 0;

    for (int offset = 0; offset < totalLength; offset += blockSize)
    {
        // The last block may be shorter. For example, 1000 samples in blocks of 512 give 512 and
        // then 488.
        const int count = std::min (blockSize, totalLength - offset);
        // avoidReallocating is true, so shrinking the final block reuses the existing memory.
        block.setSize (2, count, false, false, true);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, output, c, offset, count);

        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            output.copyFrom (c, offset, block, c, 0, count);
            // The peak covers the processed output, tail included.
            statistics.peak = std::max (statistics.peak, block.getMagnitude (c, 0, count));
        }

        if (progress && ++blocksSinceReport >= 64)
        {
            blocksSinceReport = 0;
            progress (static_cast<double> (offset + count) / totalLength);
        }
    }

    // This wall time covers the copies as well as processBlock.
    statistics.processingSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    statistics.audioSeconds = totalLength / sampleRate;
    processor.releaseResources();
    if (progress)
        progress (1.0);
    return statistics;
}
