#pragma once

#include "dsp/core/ComplexFft.h"
#include "dsp/core/SplitComplexBuffer.h"

#include <vector>

namespace tarnwell
{

/** Both wet channels of a frame through one transform, each bin scaled by its gain, back and
    overlap-added into the cleaned wet; also the tail's power per bin before the cut. */
class WetOverlapAdd
{
public:
    /** Transform and windows for 2^order samples. Allocates: never on the audio thread. */
    void prepare (int order);
    void reset() noexcept;

    /** The frame of the wet rings that starts at their oldest sample (ringPosition), cut by
        binGain (bins 1 to maxBin; anyBinCut false when every gain is 1) and added into the
        output rings. With tailShown false and nothing cut the transform is skipped. Returns
        whether the tail's power was measured. */
    bool process (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight, std::vector<float>& wetOutLeft,
                  std::vector<float>& wetOutRight, int ringPosition, const std::vector<float>& binGain, int maxBin,
                  bool anyBinCut, bool tailShown) noexcept;

    /** Tail power per bin, both channels added, before the cut. */
    const std::vector<float>& getTailPowers() const noexcept { return tailPower; }

private:
    void addUncut (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                   std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, size_t start) noexcept;

    int fftSize = 2048;
    float overlapGain = 0.5f;
    ComplexFft stereoFft;            // both wet channels at once
    std::vector<float> synthesisWindow;
    std::vector<float> uncutWindow;  // both windows and the overlap gain: a frame with no cut
    SplitComplexBuffer wetPair;      // left as the real parts, right as the imaginary parts
    std::vector<float> tailPower;
};

} // namespace tarnwell
