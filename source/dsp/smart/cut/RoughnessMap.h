#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tarnwell
{

/** How rough the tail would sound against the dry's partials, per analysis bin: each partial
    adds the dissonance curve of two pure tones around it, by its weight. */
class RoughnessMap
{
public:
    /** Bins 1 to maxBin are ever roughened; within protectedWidthHz of a partial it roughens
        by its near weight. Allocates: never on the audio thread. */
    void prepare (int numBins, float binWidth, int maxBin, float protectedWidthHz);

    void clear() noexcept { std::fill (roughness.begin(), roughness.end(), 0.0f); }

    /** The bins a partial at partialHz roughens, and its curve's scale. */
    struct Reach
    {
        int first;
        int last;
        float curveScale;
    };
    Reach reachOf (float partialHz) const noexcept
    {
        const float curveScale = curvePeakPlace / (curveScalePerHz * partialHz + curveScaleOffsetHz);
        const float reach = curveReach / curveScale;
        const int first = std::max (static_cast<int> ((partialHz - reach) / binWidth), 1);
        const int last = std::min (static_cast<int> ((partialHz + reach) / binWidth), maxBin) + 1;
        return { first, last, curveScale };
    }

    /** Adds a partial's roughness over its reach: by nearWeight within the protected width, by
        farWeight beyond. */
    void add (float partialHz, Reach reach, float nearWeight, float farWeight) noexcept
    {
        // Walk outward from the partial on both sides: each bin further away multiplies the two
        // exponentials by a fixed factor, which spares two exponentials per bin. Inline, so that
        // it is compiled into the caller's copy for the processor it runs on.
        const float rate1 = -slowDecay * reach.curveScale, rate2 = -fastDecay * reach.curveScale;
        const float step1 = std::exp (rate1 * binWidth), step2 = std::exp (rate2 * binWidth);
        const auto walk = [&] (int from, int to, int direction, float distanceHz) {
            float e1 = std::exp (rate1 * distanceHz), e2 = std::exp (rate2 * distanceHz);
            for (int b = from; b != to + direction; b += direction, e1 *= step1, e2 *= step2)
            {
                const float fromPartial = std::abs (static_cast<float> (b) * binWidth - partialHz);
                const float weight = fromPartial < protectedWidthHz ? nearWeight : farWeight;
                roughness[static_cast<size_t> (b)] += std::max (0.0f, curveToUnitPeak * (e1 - e2)) * weight;
            }
        };

        const int above = std::max (static_cast<int> (std::ceil (partialHz / binWidth)), reach.first);
        if (above <= reach.last)
            walk (above, reach.last, 1, static_cast<float> (above) * binWidth - partialHz);
        const int below = std::min (above - 1, reach.last);
        if (below >= reach.first)
            walk (below, reach.first, -1, partialHz - static_cast<float> (below) * binWidth);
    }

    /** The roughness of bin (1 to maxBin) spread over its neighbours, [1 2 1] / 4. */
    float smoothedAt (size_t bin) const noexcept
    {
        return smoothing[0] * roughness[bin - 1] + smoothing[1] * roughness[bin] + smoothing[2] * roughness[bin + 1];
    }

private:
    // Dissonance of two pure tones x Hz apart near f Hz, Plomp and Levelt's curve in Sethares'
    // fit: e^(-3.51 s x) - e^(-5.75 s x) with s = 0.24 / (0.0207 f + 18.96), roughest about
    // 26 Hz away from 440 Hz. 5.54 brings its peak to 1; beyond 1.2 / s it has fallen below 8 %
    // of that.
    static constexpr float curvePeakPlace = 0.24f;
    static constexpr float curveScalePerHz = 0.0207f;
    static constexpr float curveScaleOffsetHz = 18.96f;
    static constexpr float slowDecay = 3.51f;
    static constexpr float fastDecay = 5.75f;
    static constexpr float curveToUnitPeak = 5.54f;
    static constexpr float curveReach = 1.2f;
    static constexpr float smoothing[3] { 0.25f, 0.5f, 0.25f };

    float binWidth = 23.4375f;
    int maxBin = 405;
    float protectedWidthHz = 46.875f;
    std::vector<float> roughness;
};

} // namespace tarnwell
