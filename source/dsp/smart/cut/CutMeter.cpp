#include "dsp/smart/cut/CutMeter.h"

#include "dsp/core/AlsoForAvx2.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

TARNWELL_ALSO_FOR_AVX2
void CutMeter::measure (const std::vector<float>& tailPower, const std::vector<float>& binGain, int maxBin) noexcept
{
    // The frame's power before and after the cut over the bins that SMART may touch, in four
    // running sums each so that the additions do not wait on one another.
    double before[4] {}, after[4] {};
    const auto last = static_cast<size_t> (maxBin);
    size_t b = 0;
    for (; b + 3 <= last; b += 4)
    {
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const double power = tailPower[b + lane];
            const double g = binGain[b + lane];
            before[lane] += power;
            after[lane] += g * g * power;
        }
    }
    for (; b <= last; ++b)
    {
        const double power = tailPower[b];
        const double g = binGain[b];
        before[0] += power;
        after[0] += g * g * power;
    }
    const double powerBefore = (before[0] + before[1]) + (before[2] + before[3]);
    const double powerAfter = (after[0] + after[1]) + (after[2] + after[3]);

    if (powerBefore > 1e-9)
    {
        const double ratioDb = 10.0 * std::log10 (std::max (powerAfter / powerBefore, 1e-12));
        clashCutDb += (static_cast<float> (ratioDb) - clashCutDb) * smoothing;
    }
    else
    {
        // Nothing to cut in silence: the readout returns toward 0.
        clashCutDb *= 1.0f - smoothing;
    }
}

} // namespace tarnwell
