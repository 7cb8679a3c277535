#pragma once

#include <vector>

namespace tarnwell
{

/** The cut's reading for the display: how far the cut takes the tail's power down over the
    bins SMART may touch, smoothed from frame to frame. */
class CutMeter
{
public:
    /** One frame: the tail's power per bin before the cut and the gains that cut it. */
    void measure (const std::vector<float>& tailPower, const std::vector<float>& binGain, int maxBin) noexcept;
    /** One frame whose gains are all 1, the tail not measured: the reading falls toward 0. */
    void fallTowardUncut() noexcept { clashCutDb += (0.0f - clashCutDb) * smoothing; }

    /** Smoothed reduction of the tail's power by the cut, dB (0 or less). */
    float getClashCutDb() const noexcept { return clashCutDb; }

private:
    static constexpr float smoothing = 0.3f;
    float clashCutDb = 0.0f;
};

} // namespace tarnwell
