/*
 * Sets up the frame clock of SMART and computes its dry spectrum. prepare derives from the sample
 * rate the FFT size, hop, windows, per-bin band weights, frame-rate smoothing coefficients,
 * display band edges and pitch-candidate bins, then resets. exchangeBlock streams wet and dry into
 * rings and cleaned wet out, and calls processFrame at each hop. processFrame runs five stages in
 * a fixed order, each working on the member arrays the one before it filled. computeDrySpectrum
 * windows the dry ring from its oldest sample and turns only the bins the later stages read into
 * amplitudes.
 */
#include "dsp/SmartAnalyser.h"

#include "dsp/AlsoForAvx2.h"
#include "dsp/Float4.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
constexpr double pi = 3.141592653589793;

void resizeAndClear (std::vector<float>& v, int size)
{
    // assign both resizes and zeroes, so a buffer reused at a new rate keeps no old samples.
    v.assign (static_cast<size_t> (size), 0.0f);
}
} // namespace

void SmartAnalyser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The smallest power of two that holds 40 ms; it is also the latency of the cleaned wet.
    int n = 256;
    // At 48 kHz, 40 ms is 1920 samples, so n = 2048, a hop of 512, 1025 bins of 23.4375 Hz; at 96
    // kHz n is 4096.
    while (0.04 * sampleRate > n)
        n *= 2;
    fftSize = n;
    hopSize = n / 4;
    ringMask = n - 1;
    numBins = n / 2 + 1;
    binWidth = static_cast<float> (sampleRate / n);

    int order = 0;
    // n is a power of two, so order is exactly log2 n (11 for 2048).
    while ((1 << order) < n)
        ++order;
    fft.prepare (order);
    stereoFft.prepare (order);

    resizeAndClear (analysisWindow, n);
    resizeAndClear (synthesisWindow, n);
    for (int i = 0; i < n; ++i)
    {
        const double s = std::sin (pi * i / n);
        analysisWindow[static_cast<size_t> (i)] = static_cast<float> (s * s);
        synthesisWindow[static_cast<size_t> (i)] = static_cast<float> (s);
    }
    // At a hop of n / 4, four overlapping sin² windows add to exactly 2, and 0.5 is its
    // reciprocal.
    overlapGain = 0.5f;

    // Room for the wet pair's n real and n imaginary parts, with 16 floats between the halves.
    resizeAndClear (fftBuffer, 2 * n + 16);
    for (auto* ring : { &wetInLeft, &wetInRight, &dryIn, &wetOutLeft, &wetOutRight })
        resizeAndClear (*ring, n);
    for (auto* perBin : { &tailPower, &cutDb, &binGain, &bandWeight })
        resizeAndClear (*perBin, numBins);
    resizeAndClear (dryMagnitude, numBins + 2);   // two more that stay 0, for the pitch search
    resizeAndClear (pairMaximum, numBins + 1);
    for (auto* map : { &roughness, &protection, &heldProtection })
        resizeAndClear (*map, numBins + 2);

    // At 48 kHz this is bin 405; it never goes past numBins - 2.
    maxBin = std::min (static_cast<int> (9500.0f / binWidth), numBins - 2);

    // The cut fades in from 110 Hz to 220 Hz and out from 6.5 kHz to 9.5 kHz, so the bottom
    // and the air of the tail are never touched.
    for (int b = 0; b < numBins; ++b)
    {
        const float f = static_cast<float> (b) * binWidth;
        // At 165 Hz the weight is 0.5, from 220 Hz to 6.5 kHz it is 1, at 8 kHz 0.5 again, and at
        // 9.5 kHz and above 0.
        bandWeight[static_cast<size_t> (b)] = std::clamp ((f - 110.0f) / 110.0f, 0.0f, 1.0f)
                                            * std::clamp ((9500.0f - f) / 3000.0f, 0.0f, 1.0f);
    }

    // At 48 kHz a frame is 10.67 ms: attackCoeff is about 0.51, releaseCoeff about 0.065, and
    // pitchHoldFrames is int (32.8) = 32.
    const double framePeriod = hopSize / sampleRate;
    attackCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / 0.015));
    releaseCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / 0.16));
    protectionDecay = static_cast<float> (std::exp (-framePeriod / 0.22));
    depthCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / 0.05));
    pitchHoldFrames = static_cast<int> (0.35 * sampleRate / hopSize);
    noteTracker.prepare (pitchHoldFrames);

    // 128 display bands, logarithmically spaced from 50 Hz to 12 kHz, each half a step wide
    // on either side of its centre.
    const float halfStep = std::pow (240.0f, 1.0f / 254.0f);
    for (int k = 0; k < numBands; ++k)
    {
        const float centre = 50.0f * std::pow (240.0f, static_cast<float> (k) / 127.0f);
        const int lower = static_cast<int> (std::floor (centre / halfStep / binWidth + 0.5f));
        const int upper = static_cast<int> (std::floor (centre * halfStep / binWidth + 0.5f));
        const auto band = static_cast<size_t> (k);
        // Every band covers at least one bin, never bin 0, and ends at or below the last bin.
        bandLow[band] = lower > numBins - 1 ? numBins - 1 : std::max (lower, 1);
        bandHigh[band] = upper > numBins - 1 ? numBins - 1 : std::max (upper, bandLow[band]);
    }

    // Detection reads up to 7 bins above 9 kHz, the pitch search one bin above the eighth
    // harmonic of its highest candidate.
    dryBinsRead = std::min (static_cast<int> (9000.0f / binWidth), numBins - 8) + 8;
    for (size_t s = 0; s < static_cast<size_t> (numPitchCandidates); ++s)
    {
        candidateHz[s] = static_cast<float> (70.0 * std::pow (2.0, static_cast<double> (s) / 48.0));
        // Once one harmonic reaches the last bin, it and every higher one get numBins, whose
        // neighbour numBins + 1 is also a zero pad of dryMagnitude. The top candidate is about
        // 997.8 Hz; its eighth harmonic lands in bin 340 at 48 kHz, so dryBinsRead stays 392.
        bool beyond = false;
        for (size_t h = 0; h < numHarmonicsScored; ++h)
        {
            const int k = static_cast<int> (static_cast<float> (h + 1) * candidateHz[s] / binWidth);
            beyond = beyond || k + 1 >= numBins;
            candidateBin[s][h] = beyond ? numBins : k;
            if (! beyond)
                dryBinsRead = std::max (dryBinsRead, k + 2);
        }
    }

    reset();
}

void SmartAnalyser::reset()
{
    for (auto* v : { &wetInLeft, &wetInRight, &dryIn, &wetOutLeft, &wetOutRight, &dryMagnitude, &tailPower,
                     &roughness, &protection, &heldProtection, &cutDb })
        std::fill (v->begin(), v->end(), 0.0f);
    // Gain 1 in every bin: no cut until the first frame builds one.
    std::fill (binGain.begin(), binGain.end(), 1.0f);

    ringPosition = 0;
    hopCounter = 0;
    maxCutSmoothed = 0.0f;
    numPartials = 0;
    noteHz = 0.0f;
    holdFrames = 0;
    noteTracker.reset();
    noteChanged = false;
}

void SmartAnalyser::exchangeBlock (const float* wetLeft, const float* wetRight, const float* dryMid, float* cleanLeft,
                                   float* cleanRight, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        // Each run stops at the hop, at the ring's end or at the block's end. With hopCounter 500,
        // ringPosition 2040 and 256 samples left, the run is min (256, 12, 8) = 8; the next is 4
        // and ends the hop.
        const int count = std::min ({ numSamples - done, hopSize - hopCounter, ringMask + 1 - ringPosition });
        const auto at = static_cast<size_t> (ringPosition);
        const auto from = static_cast<size_t> (done);
        const auto length = static_cast<size_t> (count);
        std::copy (wetLeft + from, wetLeft + from + length, wetInLeft.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy (wetRight + from, wetRight + from + length, wetInRight.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy (dryMid + from, dryMid + from + length, dryIn.begin() + static_cast<std::ptrdiff_t> (at));
        // Each output slot is handed out and then zeroed, so the next frame's overlap-add starts
        // from zero there.
        std::copy (wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at), wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at + length), cleanLeft + from);
        std::copy (wetOutRight.begin() + static_cast<std::ptrdiff_t> (at), wetOutRight.begin() + static_cast<std::ptrdiff_t> (at + length), cleanRight + from);
        std::fill_n (wetOutLeft.begin() + static_cast<std::ptrdiff_t> (at), length, 0.0f);
        std::fill_n (wetOutRight.begin() + static_cast<std::ptrdiff_t> (at), length, 0.0f);

        ringPosition = (ringPosition + count) & ringMask;
        hopCounter += count;
        done += count;
        // The frame runs only after the run's inputs are in the rings, the same order as exchange,
        // so both paths give the same bits.
        if (hopCounter >= hopSize)
        {
            hopCounter = 0;
            processFrame();
        }
    }
}

void SmartAnalyser::processFrame() noexcept
{
    // Each stage uses what the stage before left: dry amplitudes, then partials and note, then the
    // clash mask, then the cut wet.
    computeDrySpectrum();
    detectPartials();
    buildClashMask();
    cutBothChannels();
    publishSnapshot();
}

TARNWELL_ALSO_FOR_AVX2
void SmartAnalyser::computeDrySpectrum() noexcept
{
    // The frame starts at the ring's oldest sample; the ring wraps once inside it.
    const auto n = static_cast<size_t> (fftSize);
    // After the last write, ringPosition points at the oldest sample, which begins the frame.
    const auto start = static_cast<size_t> (ringPosition);
    const size_t untilWrap = n - start;
    for (size_t i = 0; i < untilWrap; ++i)
        fftBuffer[i] = dryIn[start + i] * analysisWindow[i];
    for (size_t i = untilWrap; i < n; ++i)
        fftBuffer[i] = dryIn[i - untilWrap] * analysisWindow[i];

    fft.forward (fftBuffer.data(), dryBinsRead);

    // 4 / N turns a bin into the amplitude of a sinusoid centred on it (Hann coherent gain N / 2).
    const float scale = 4.0f / static_cast<float> (fftSize);
    // Four bins at a time from the interleaved (re, im) pairs.
    const auto bins = static_cast<size_t> (dryBinsRead);
    size_t b = 0;
    // Eight interleaved floats hold four bins. At 48 kHz dryBinsRead is 392, a multiple of four,
    // so the scalar loop below does nothing.
    for (; b + 4 <= bins; b += 4)
    {
        const Float4 first = Float4::load (&fftBuffer[2 * b]), second = Float4::load (&fftBuffer[2 * b + 4]);
        const Float4 re = Float4::evenLanes (first, second), im = Float4::oddLanes (first, second);
        (Float4::broadcast (scale) * Float4::sqrt (re * re + im * im)).store (&dryMagnitude[b]);
    }
    for (; b < bins; ++b)
    {
        const float re = fftBuffer[2 * b], im = fftBuffer[2 * b + 1];
        dryMagnitude[b] = scale * std::sqrt (re * re + im * im);
    }
}

} // namespace tarnwell
