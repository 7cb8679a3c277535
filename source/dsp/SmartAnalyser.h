#pragma once

#include <algorithm>
#include <vector>

namespace tarnwell
{

/** SMART: analyses the dry signal and cleans the wet by overlap-add, one frame late.
    Placeholder until the analysis lands: the wet comes back untouched, fftSize samples late. */
class SmartAnalyser
{
public:
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        fftSize = 256;
        while (0.04 * sampleRate > fftSize)
            fftSize *= 2;
        ringMask = fftSize - 1;
        wetLeftRing.assign (static_cast<size_t> (fftSize), 0.0f);
        wetRightRing.assign (static_cast<size_t> (fftSize), 0.0f);
        reset();
    }

    void reset()
    {
        std::fill (wetLeftRing.begin(), wetLeftRing.end(), 0.0f);
        std::fill (wetRightRing.begin(), wetRightRing.end(), 0.0f);
        ringPosition = 0;
    }

    /** One sample in and the cleaned wet of fftSize samples ago out. */
    void exchange (float wetLeft, float wetRight, float, float& cleanLeft, float& cleanRight) noexcept
    {
        const auto i = static_cast<size_t> (ringPosition);
        cleanLeft = wetLeftRing[i];
        cleanRight = wetRightRing[i];
        wetLeftRing[i] = wetLeft;
        wetRightRing[i] = wetRight;
        ringPosition = (ringPosition + 1) & ringMask;
    }

    int getFftSize() const noexcept { return fftSize; }

    bool enabled = true;
    float maxCutDb = 12.0f;

private:
    double sampleRate = 48000.0;
    int fftSize = 2048;
    int ringMask = 2047;
    int ringPosition = 0;
    std::vector<float> wetLeftRing, wetRightRing;
};

} // namespace tarnwell
