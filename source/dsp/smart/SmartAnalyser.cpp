/*
 * Sizes the FFT, the rings and the four analysis stages for a sample rate, then moves wet and dry
 * samples through the rings in runs and analyses one frame every hop. Each frame runs in a fixed
 * order: dry spectrum, then partials from its magnitudes, then a clash mask from those partials,
 * then the cut of both wet channels, then the display feed.
 */
#include "dsp/smart/SmartAnalyser.h"

#include <algorithm>

namespace tarnwell
{

void SmartAnalyser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The smallest power of two that holds 40 ms; it is also the latency of the cleaned wet.
    int n = 256;
    // At 48000 Hz, 40 ms is 1920 samples, so n goes 256, 512, 1024, 2048: hop 512, 1025 bins,
    // 23.4375 Hz a bin.
    while (0.04 * sampleRate > n)
        n *= 2;
    fftSize = n;
    hopSize = n / 4;
    ringMask = n - 1;
    numBins = n / 2 + 1;
    binWidth = static_cast<float> (sampleRate / n);

    // n is a power of two, so order is its base-2 logarithm, 11 for 2048.
    int order = 0;
    while ((1 << order) < n)
        ++order;

    for (auto* ring : { &wetInLeft, &wetInRight, &dryIn, &wetOutLeft, &wetOutRight })
        ring->assign (static_cast<size_t> (n), 0.0f);

    // partials must be prepared before spectrum, which is sized by partials.getBinsRead().
    partials.prepare (sampleRate, hopSize, numBins, binWidth);
    spectrum.prepare (order, partials.getBinsRead());
    clashCut.prepare (order, binWidth, hopSize / sampleRate);
    feed.prepare (fftSize, binWidth);

    reset();
}

void SmartAnalyser::reset()
{
    for (auto* v : { &wetInLeft, &wetInRight, &dryIn, &wetOutLeft, &wetOutRight })
        std::fill (v->begin(), v->end(), 0.0f);
    ringPosition = 0;
    hopCounter = 0;

    spectrum.reset();
    partials.reset();
    clashCut.reset();
}

void SmartAnalyser::exchangeBlock (const float* wetLeft, const float* wetRight, const float* dryMid, float* cleanLeft,
                                   float* cleanRight, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        // Each run stops at the block's end, the next hop and the ring's end, so its copies are
        // contiguous and processFrame falls on the same sample as with exchange().
        const int count = std::min ({ numSamples - done, hopSize - hopCounter, ringMask + 1 - ringPosition });
        const auto at = static_cast<size_t> (ringPosition);
        const auto from = static_cast<size_t> (done);
        const auto length = static_cast<size_t> (count);
        std::copy (wetLeft + from, wetLeft + from + length, wetInLeft.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy (wetRight + from, wetRight + from + length, wetInRight.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy (dryMid + from, dryMid + from + length, dryIn.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy (wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at), wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at + length), cleanLeft + from);
        std::copy (wetOutRight.begin() + static_cast<std::ptrdiff_t> (at), wetOutRight.begin() + static_cast<std::ptrdiff_t> (at + length), cleanRight + from);
        // Cleared once read, as exchange() does, so nothing read out is read out again.
        std::fill_n (wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at), length, 0.0f);
        std::fill_n (wetOutRight.begin() + static_cast<std::ptrdiff_t> (at), length, 0.0f);

        // The mask wraps the position only because the ring size is a power of two.
        ringPosition = (ringPosition + count) & ringMask;
        hopCounter += count;
        done += count;
        if (hopCounter >= hopSize)
        {
            hopCounter = 0;
            processFrame();
        }
    }
}

void SmartAnalyser::processFrame() noexcept
{
    spectrum.compute (dryIn, ringPosition);
    partials.detect (spectrum.getMagnitudes(), shown);
    clashCut.buildClashMask (partials, maxCutDb);
    clashCut.cutBothChannels (wetInLeft, wetInRight, wetOutLeft, wetOutRight, ringPosition, shown);
    if (shown)
        feed.publish (clashCut, partials, enabled);
}

} // namespace tarnwell
