#include "dsp/smart/cut/ClashCut.h"

#include "dsp/smart/SmartPartials.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
constexpr float decibelsToNepers = 0.11512925464970229f;   // ln(10) / 20

// The cut fades in from 110 Hz to 220 Hz and out from 6.5 kHz to 9.5 kHz, so the bottom and
// the air of the tail are never touched.
constexpr float lowFadeStartHz = 110.0f;
constexpr float lowFadeWidthHz = 110.0f;
constexpr float highestCutHz = 9500.0f;
constexpr float highFadeWidthHz = 3000.0f;

// Cuts close in fast (15 ms) and open slowly (160 ms), so they do not pump, except right at a
// partial sounding now: there they open as fast as they close. The deepest cut allowed follows
// its setting over 50 ms.
constexpr double attackSeconds = 0.015;
constexpr double releaseSeconds = 0.16;
constexpr double depthSeconds = 0.05;

// Partials that count for less than this in the clash map are left out.
constexpr float faintestClashWeight = 0.02f;

// A smoothed roughness of 1 / 1.4 with nothing protected cuts fully.
constexpr float roughnessToCut = 1.4f;
} // namespace

void ClashCut::prepare (int order, float newBinWidth, double framePeriod)
{
    const int n = 1 << order;
    fftSize = n;
    numBins = n / 2 + 1;
    binWidth = newBinWidth;
    maxBin = std::min (static_cast<int> (highestCutHz / binWidth), numBins - 2);

    protection.prepare (numBins, binWidth, maxBin, framePeriod);
    roughness.prepare (numBins, binWidth, maxBin, protection.getProtectedWidthHz());
    overlapAdd.prepare (order);
    for (auto* perBin : { &cutDb, &binGain, &bandWeight })
        perBin->assign (static_cast<size_t> (numBins), 0.0f);

    for (int b = 0; b < numBins; ++b)
    {
        const float f = static_cast<float> (b) * binWidth;
        bandWeight[static_cast<size_t> (b)] = std::clamp ((f - lowFadeStartHz) / lowFadeWidthHz, 0.0f, 1.0f)
                                            * std::clamp ((highestCutHz - f) / highFadeWidthHz, 0.0f, 1.0f);
    }

    attackCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / attackSeconds));
    releaseCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / releaseSeconds));
    depthCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / depthSeconds));

    reset();
}

void ClashCut::reset() noexcept
{
    roughness.clear();
    protection.reset();
    overlapAdd.reset();
    std::fill (cutDb.begin(), cutDb.end(), 0.0f);
    std::fill (binGain.begin(), binGain.end(), 1.0f);
    maxCutSmoothed = 0.0f;
    anyBinCut = false;
    gainsAreUnity = true;
    mapsClear = true;
}

namespace
{
/** Whether any partial weighs enough for addPartial to put it into the maps. On toneless input
    (noise, a cymbal) every partial weighs 0. */
bool anyPartialWeighs (const SmartPartials& partials) noexcept
{
    for (int i = 0; i < partials.getNumPartials(); ++i)
        if (! (partials.getClashWeight (i) < faintestClashWeight))
            return true;
    return false;
}
} // namespace

TARNWELL_ALSO_FOR_AVX2
void ClashCut::buildClashMask (const SmartPartials& partials, float maxCutDb) noexcept
{
    protection.noteWhatWasHeld (partials);
    // Without partials that weigh anything the maps are all 0, and they already are when the
    // frame before had none either.
    const bool anyPartial = anyPartialWeighs (partials);
    if (anyPartial || ! mapsClear)
    {
        roughness.clear();
        protection.clearFrame();
        for (int i = 0; i < partials.getNumPartials(); ++i)
            partialSpans[static_cast<size_t> (i)] = addRoughness (partials, i);
        protection.addPartials (partials, partialSpans);
        mapsClear = ! anyPartial;
    }

    maxCutSmoothed += (maxCutDb - maxCutSmoothed) * depthCoeff;
    if (std::abs (maxCutDb - maxCutSmoothed) < releasedCutDb)
        maxCutSmoothed = maxCutDb;

    protection.handOver (partials);

    if (anyPartial || anyBinCut)
    {
        anyBinCut = updateCuts();
    }
    else
    {
        // Nothing roughens the tail and no cut is left: every cut stays at exactly 0 (what
        // updateCuts would work out), and only the held protection fades.
        for (size_t bin = 1; bin <= static_cast<size_t> (maxBin); ++bin)
            protection.renew (bin);
    }
    // With no cut left the gains are all 1 from the last frame that worked them out.
    if (! anyBinCut && gainsAreUnity)
        return;
    updateGains();
    gainsAreUnity = ! anyBinCut;
}

ClashProtection::Span ClashCut::addRoughness (const SmartPartials& partials, int i) noexcept
{
    const float w = partials.getClashWeight (i);
    if (w < faintestClashWeight)
        return {};
    const float p = partials.getPartialHz (i);
    const RoughnessMap::Reach reach = roughness.reachOf (p);

    // Right next to the partial, where its own vibrato wanders, it roughens the tail by the
    // weight it is shown with; beyond its protected width by the gentler clash weight.
    roughness.add (p, reach, partials.getPartialWeight (i), w);
    return { reach.first, reach.last };
}

bool ClashCut::updateCuts() noexcept
{
    float deepestCut = 0.0f;
    for (int b = 1; b <= maxBin; ++b)
    {
        const auto bin = static_cast<size_t> (b);
        const float held = protection.renew (bin);

        const float amount = std::min (roughness.smoothedAt (bin) * (1.0f - held) * bandWeight[bin] * roughnessToCut, 1.0f);
        const float target = -amount * maxCutSmoothed;

        // Right at a partial sounding now (fully protected) the cut opens fast: a new note's own
        // tail comes through at once where the note before it had its clash cut.
        const bool opensFast = protection.now (bin) >= 1.0f;
        const float k = cutDb[bin] > target || opensFast ? attackCoeff : releaseCoeff;
        cutDb[bin] += (target - cutDb[bin]) * k;
        // A cut that has all but opened is open: its bin's gain is exactly 1 again.
        if (target == 0.0f && cutDb[bin] > -releasedCutDb)
            cutDb[bin] = 0.0f;
        deepestCut = std::min (deepestCut, cutDb[bin]);
    }
    return deepestCut < 0.0f;
}

void ClashCut::updateGains() noexcept
{
    // 10^(dB / 20), four bins at a time (the last four end on maxBin, overlapping the ones
    // before, which only writes the same gains again). e^0 is exactly 1, so bins without a
    // cut keep a gain of exactly 1.
    const Float4 toNepers = Float4::broadcast (decibelsToNepers);
    for (int first = 1; first <= maxBin; first += 4)
    {
        const auto bin = static_cast<size_t> (std::max (1, std::min (first, maxBin - 3)));
        Float4::exp (Float4::load (&cutDb[bin]) * toNepers).store (&binGain[bin]);
    }
}

void ClashCut::cutBothChannels (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                                std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, int ringPosition,
                                bool tailShown) noexcept
{
    if (overlapAdd.process (wetInLeft, wetInRight, wetOutLeft, wetOutRight, ringPosition, binGain, maxBin, anyBinCut, tailShown))
        meter.measure (overlapAdd.getTailPowers(), binGain, maxBin);
    else
        // With every gain 1 the measured reduction is 0 dB: the read-out falls toward it.
        meter.fallTowardUncut();
}

} // namespace tarnwell
