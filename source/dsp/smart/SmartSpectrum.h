#pragma once

#include "dsp/core/RealFft.h"

#include <vector>

namespace tarnwell
{

/** SMART's view of the dry signal: each analysis frame Hann-windowed and transformed, as the
    amplitude per bin of a sinusoid centred on it. */
class SmartSpectrum
{
public:
    /** Window and transform for 2^order samples; magnitudes are worked out for bins
        0 .. binsRead - 1, the rest stay 0. Allocates: never on the audio thread. */
    void prepare (int order, int binsRead);

    void reset() noexcept;

    /** The frame that starts at the oldest sample of the dry ring (at ringPosition; the ring is one
        frame long and wraps once inside it). */
    void compute (const std::vector<float>& dryIn, int ringPosition) noexcept;

    /** Dry amplitude per bin, with two more bins past the spectrum that stay 0. */
    const std::vector<float>& getMagnitudes() const noexcept { return dryMagnitude; }

private:
    int fftSize = 2048;
    RealFft fft;
    std::vector<float> analysisWindow;
    std::vector<float> frame;   // the windowed frame in place, then its bins as (re, im) pairs
    // Dry amplitude per bin, up to the highest bin that detection and pitch search read
    // (dryBinsRead); above it the values stay 0.
    std::vector<float> dryMagnitude;
    int dryBinsRead = 0;
};

} // namespace tarnwell
