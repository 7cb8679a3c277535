#include "plugin/MeterBallistics.h"

namespace tarnwell
{
namespace
{
constexpr float outputFallPerBlock = 0.92f;
constexpr float wetFallPerBlock = 0.9f;

// A block's own peak always shows: it replaces the fallen level whenever it is above it, not
// only when it beats the level held before the fall.
float holdOrFall (float peak, float level, float fall) noexcept
{
    const float fallen = level * fall;
    return peak > fallen ? peak : fallen;
}
} // namespace

void MeterBallistics::reset() noexcept
{
    held = {};
}

const MeterBallistics::Levels& MeterBallistics::update (const Levels& blockPeaks) noexcept
{
    held.left = holdOrFall (blockPeaks.left, held.left, outputFallPerBlock);
    held.right = holdOrFall (blockPeaks.right, held.right, outputFallPerBlock);
    held.wet = holdOrFall (blockPeaks.wet, held.wet, wetFallPerBlock);
    return held;
}

} // namespace tarnwell
