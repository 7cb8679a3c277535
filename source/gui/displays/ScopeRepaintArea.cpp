#include "gui/displays/ScopeRepaintArea.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
// Half the curve's 1.5 px stroke plus one device pixel of antialiasing, down to a scale of 0.4.
constexpr float margin = 3.5f;
constexpr int numBands = ScopeFrameShapes::numBands;
constexpr int maxRowRanges = numBands + 2 * SmartSnapshot::maxPartials + 2;
constexpr float everywhere = 1.0e6f;

/** Row ranges that may have changed, kept merged into as few as keep the unchanged rows out. */
class ChangedRows
{
public:
    void add (float top, float bottom) noexcept
    {
        // A point that is not a number may be drawn anywhere: then every row.
        if (! (std::isfinite (top) && std::isfinite (bottom)))
        {
            top = -everywhere;
            bottom = everywhere;
        }
        Range added { top - margin, bottom + margin };
        // Absorb every kept range the new one touches; a grown range may touch more, so go round again.
        for (bool absorbed = true; absorbed;)
        {
            absorbed = false;
            int kept = 0;
            for (int i = 0; i < count; ++i)
            {
                const auto range = ranges[static_cast<size_t> (i)];
                if (range.top <= added.bottom && added.top <= range.bottom)
                {
                    added = { std::min (added.top, range.top), std::max (added.bottom, range.bottom) };
                    absorbed = true;
                }
                else
                {
                    ranges[static_cast<size_t> (kept++)] = range;
                }
            }
            count = kept;
        }
        ranges[static_cast<size_t> (count++)] = added;
    }

    void add (juce::Rectangle<float> area) noexcept { add (area.getY(), area.getBottom()); }

    /** Full rows of the plot: a clip edge across a row of partly covered pixels would
        blend them by a different rounding than a whole paint does. */
    juce::RectangleList<int> asAreas (juce::Rectangle<float> plotArea) const
    {
        juce::RectangleList<int> areas;
        for (int i = 0; i < count; ++i)
        {
            const auto range = ranges[static_cast<size_t> (i)];
            areas.add (plotArea.getIntersection (plotArea.withTop (range.top).withBottom (range.bottom)).getSmallestIntegerContainer());
        }
        return areas;
    }

private:
    struct Range
    {
        float top = 0.0f, bottom = 0.0f;
    };
    // Disjoint, so never more than one per segment, bar and marker.
    std::array<Range, maxRowRanges> ranges {};
    int count = 0;
};

bool pointMoved (const ScopeFrameShapes& before, const ScopeFrameShapes& after, size_t k) noexcept
{
    return before.heardY[k] != after.heardY[k] || before.beforeY[k] != after.beforeY[k];
}
} // namespace

juce::RectangleList<int> scopeAreaToRepaint (const ScopeFrameShapes& before, const ScopeFrameShapes& after,
                                             juce::Rectangle<float> plotArea)
{
    ChangedRows rows;
    if (before.shaded != after.shaded || before.bandX != after.bandX)
    {
        rows.add (plotArea);
        return rows.asAreas (plotArea);
    }

    // A moved point changes the two segments beside it, and the pink cut lies between the two curves.
    for (size_t k = 0; k + 1 < static_cast<size_t> (numBands); ++k)
    {
        if (! pointMoved (before, after, k) && ! pointMoved (before, after, k + 1))
            continue;
        const float top = std::min ({ before.beforeY[k], before.beforeY[k + 1], after.beforeY[k], after.beforeY[k + 1],
                                      before.heardY[k], before.heardY[k + 1], after.heardY[k], after.heardY[k + 1] });
        const float bottom = std::max ({ before.beforeY[k], before.beforeY[k + 1], after.beforeY[k], after.beforeY[k + 1],
                                         before.heardY[k], before.heardY[k + 1], after.heardY[k], after.heardY[k + 1] });
        rows.add (top, bottom);
    }

    // Bars overlap and blend in drawing order, so a bar counts as moved unless the same bar was drawn in its place.
    for (int i = 0; i < std::max (before.numBars, after.numBars); ++i)
    {
        const auto index = static_cast<size_t> (i);
        const bool wasDrawn = i < before.numBars, isDrawn = i < after.numBars;
        if (wasDrawn && isDrawn && before.bars[index] == after.bars[index] && before.barWeights[index] == after.barWeights[index])
            continue;
        if (wasDrawn)
            rows.add (before.bars[index]);
        if (isDrawn)
            rows.add (after.bars[index]);
    }

    if (before.marker != after.marker)
    {
        if (! before.marker.isEmpty())
            rows.add (before.marker);
        if (! after.marker.isEmpty())
            rows.add (after.marker);
    }
    return rows.asAreas (plotArea);
}

} // namespace tarnwell
