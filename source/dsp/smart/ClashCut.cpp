#include "dsp/smart/ClashCut.h"

#include "dsp/smart/HarmonicMatch.h"
#include "dsp/smart/SmartPartials.h"

#include "dsp/core/Constants.h"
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
// partial sounding now: there they open as fast as they close. Protection lingers 220 ms after
// its partial disappears (vibrato, a chorus's dropouts); the deepest cut allowed follows its
// setting over 50 ms.
constexpr double attackSeconds = 0.015;
constexpr double releaseSeconds = 0.16;
constexpr double protectionHoldSeconds = 0.22;
// Once new partials have begun, protection that no partial has renewed since was left by the
// notes before: it lingers only 50 ms, from a window (four frames) after they began, by when
// the new partials have been found and renew their own places.
constexpr double leftBehindHoldSeconds = 0.05;
constexpr int onsetSettleFrames = 4;
constexpr double depthSeconds = 0.05;

// Partials that count for less than this in the clash map are left out.
constexpr float faintestClashWeight = 0.02f;

// Dissonance of two pure tones x Hz apart near f Hz, Plomp and Levelt's curve in Sethares' fit:
// e^(-3.51 s x) - e^(-5.75 s x) with s = 0.24 / (0.0207 f + 18.96), roughest about 26 Hz away
// from 440 Hz. 5.54 brings its peak to 1; beyond 1.2 / s it has fallen below 8 % of that.
constexpr float curvePeakPlace = 0.24f;
constexpr float curveScalePerHz = 0.0207f;
constexpr float curveScaleOffsetHz = 18.96f;
constexpr float slowDecay = 3.51f;
constexpr float fastDecay = 5.75f;
constexpr float curveToUnitPeak = 5.54f;
constexpr float curveReach = 1.2f;

// A partial protects the bins within two bin widths of it, in proportion to its clash weight,
// fully from a weight of 0.25.
constexpr int protectedReachBins = 2;
constexpr float protectionPerWeight = 4.0f;

// Which partials belong to the old note and which to the new one at a hand-over: any harmonic,
// within 3 % of the fundamental per harmonic number as the pitch confirmation counts them,
// but never wider than a quarter of the spacing, so that high partials do not lie on every
// series.
constexpr HarmonicMatch handoverHarmonics { HarmonicMatch::noLimit, pitchHarmonics.tolerancePerHarmonic, 0.25f,
                                            HarmonicMatch::MeasuredOn::partial };

// A partial that has risen 6 dB above what its place held before a change of note was struck
// or sung with the new notes, whichever pitch it lies on.
constexpr float risenSinceChange = 2.0f;

// Each bin's roughness is spread over its neighbours, [1 2 1] / 4, before it sets a cut; a
// smoothed roughness of 1 / 1.4 with nothing protected cuts fully.
constexpr float roughnessSmoothing[3] { 0.25f, 0.5f, 0.25f };
constexpr float roughnessToCut = 1.4f;
} // namespace

void ClashCut::prepare (int order, float newBinWidth, double framePeriod)
{
    const int n = 1 << order;
    fftSize = n;
    numBins = n / 2 + 1;
    binWidth = newBinWidth;
    protectedWidthHz = static_cast<float> (protectedReachBins) * binWidth;
    stereoFft.prepare (order);

    synthesisWindow.assign (static_cast<size_t> (n), 0.0f);
    for (int i = 0; i < n; ++i)
        synthesisWindow[static_cast<size_t> (i)] = static_cast<float> (std::sin (pi * i / n));
    overlapGain = 0.5f;
    uncutWindow.assign (static_cast<size_t> (n), 0.0f);
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        uncutWindow[i] = synthesisWindow[i] * synthesisWindow[i] * overlapGain;

    wetPair.resize (n);
    for (auto* perBin : { &tailPower, &cutDb, &binGain, &bandWeight })
        perBin->assign (static_cast<size_t> (numBins), 0.0f);
    for (auto* map : { &roughness, &protection, &heldProtection, &heldBeforeNotesBegan, &withdrawn, &protectedSinceOnset })
        map->assign (static_cast<size_t> (numBins + 2), 0.0f);

    maxBin = std::min (static_cast<int> (highestCutHz / binWidth), numBins - 2);
    for (int b = 0; b < numBins; ++b)
    {
        const float f = static_cast<float> (b) * binWidth;
        bandWeight[static_cast<size_t> (b)] = std::clamp ((f - lowFadeStartHz) / lowFadeWidthHz, 0.0f, 1.0f)
                                            * std::clamp ((highestCutHz - f) / highFadeWidthHz, 0.0f, 1.0f);
    }

    attackCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / attackSeconds));
    releaseCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / releaseSeconds));
    protectionDecay = static_cast<float> (std::exp (-framePeriod / protectionHoldSeconds));
    leftBehindDecay = static_cast<float> (std::exp (-framePeriod / leftBehindHoldSeconds + framePeriod / protectionHoldSeconds));
    depthCoeff = static_cast<float> (1.0 - std::exp (-framePeriod / depthSeconds));

    reset();
}

void ClashCut::reset() noexcept
{
    for (auto* v : { &tailPower, &roughness, &protection, &heldProtection, &heldBeforeNotesBegan, &withdrawn, &protectedSinceOnset, &cutDb })
        std::fill (v->begin(), v->end(), 0.0f);
    std::fill (binGain.begin(), binGain.end(), 1.0f);
    maxCutSmoothed = 0.0f;
    anyBinCut = false;
    gainsAreUnity = true;
    mapsClear = true;
    anyWithdrawn = false;
    framesSinceOnset = onsetSettleFrames;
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
    // Without partials that weigh anything the maps are all 0, and they already are when the
    // frame before had none either.
    if (partials.getLevels().haveNotesJustBegun())
        std::copy (heldProtection.begin(), heldProtection.end(), heldBeforeNotesBegan.begin());
    const bool anyPartial = anyPartialWeighs (partials);
    if (anyPartial || ! mapsClear)
    {
        std::fill (roughness.begin(), roughness.end(), 0.0f);
        std::fill (protection.begin(), protection.end(), 0.0f);
        if (anyWithdrawn)
            std::fill (withdrawn.begin(), withdrawn.end(), 0.0f);
        anyWithdrawn = false;
        for (int i = 0; i < partials.getNumPartials(); ++i)
            addPartial (partials, i);
        mapsClear = ! anyPartial;
    }

    maxCutSmoothed += (maxCutDb - maxCutSmoothed) * depthCoeff;
    if (std::abs (maxCutDb - maxCutSmoothed) < releasedCutDb)
        maxCutSmoothed = maxCutDb;

    // Protection lingers after a partial disappears, but not across a change of note: the
    // lingering protection belongs to the old one. Nor where a partial is found to be the old
    // note's own later in the hand-over: its release would otherwise keep its place protected
    // for as long again.
    if (partials.hasNoteChanged())
    {
        std::copy (protection.begin(), protection.end(), heldProtection.begin());
    }
    else if (anyWithdrawn)
    {
        for (size_t bin = 0; bin < heldProtection.size(); ++bin)
            heldProtection[bin] = withdrawn[bin] > 0.0f ? protection[bin] : heldProtection[bin];
    }

    fadeWhatWasLeftBehind (partials);
    if (partials.areNotesBeginning())   // nothing is left behind or sounds on at any other time
        settleWhatTheNotesBeforeHeld (partials.getLevels(), partials.getNoteTracker().isHandingOver());

    if (anyPartial || anyBinCut)
    {
        anyBinCut = updateCuts();
    }
    else
    {
        // Nothing roughens the tail and no cut is left: every cut stays at exactly 0 (what
        // updateCuts would work out), and only the held protection fades.
        for (size_t bin = 1; bin <= static_cast<size_t> (maxBin); ++bin)
            heldProtection[bin] = std::max (heldProtection[bin] * protectionDecay, protection[bin]);
    }
    // With no cut left the gains are all 1 from the last frame that worked them out.
    if (! anyBinCut && gainsAreUnity)
        return;
    updateGains();
    gainsAreUnity = ! anyBinCut;
}

void ClashCut::addPartial (const SmartPartials& partials, int i) noexcept
{
    const float w = partials.getClashWeight (i);
    if (w < faintestClashWeight)
        return;
    const float p = partials.getPartialHz (i);
    const float curveScale = curvePeakPlace / (curveScalePerHz * p + curveScaleOffsetHz);
    const float reach = curveReach / curveScale;
    const int first = std::max (static_cast<int> ((p - reach) / binWidth), 1);
    const int last = std::min (static_cast<int> ((p + reach) / binWidth), maxBin) + 1;

    // Right next to the partial, where its own vibrato wanders, it roughens the tail by the
    // weight it is shown with; beyond its protected width by the gentler clash weight.
    addRoughness (p, curveScale, first, last, partials.getPartialWeight (i), w);
    const Protection where = protectionFor (partials, i, w);
    if (where.withdrawn)
        withdrawProtection (where.hz);
    addProtection (where, first, last);
}

void ClashCut::addRoughness (float partialHz, float curveScale, int first, int last, float nearWeight, float farWeight) noexcept
{
    // Walk outward from the partial on both sides: each bin further away multiplies the two
    // exponentials by a fixed factor, which spares two exponentials per bin.
    const float rate1 = -slowDecay * curveScale, rate2 = -fastDecay * curveScale;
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

    const int above = std::max (static_cast<int> (std::ceil (partialHz / binWidth)), first);
    if (above <= last)
        walk (above, last, 1, static_cast<float> (above) * binWidth - partialHz);
    const int below = std::min (above - 1, last);
    if (below >= first)
        walk (below, first, -1, partialHz - static_cast<float> (below) * binWidth);
}

ClashCut::Protection ClashCut::protectionFor (const SmartPartials& partials, int i, float clashWeight) const noexcept
{
    const float partialHz = partials.getPartialHz (i);
    const float depth = std::min (protectionPerWeight * clashWeight, 1.0f);
    const NoteChangeTracker& notes = partials.getNoteTracker();
    if (! notes.isHandingOver())
    {
        // New notes begin with no change of note confirmed (yet): a chord, whose root the
        // pitch search cannot follow while the chord before still sounds. Decided per place
        // instead (PartialLevels::isLeftBehind): a partial where the notes before left
        // their release protects nothing.
        return partials.getLevels().isLeftBehindAt (partialHz) ? Protection { partialHz, 0.0f, true }
                                                                : Protection { partialHz, depth };
    }

    // While a new note takes over, the old note's own partials (its release) still beat against
    // it but keep nothing of the tail. A partial that has risen well above what its place held
    // before the change is not the old note's, though it lies on its series: in a chord a new
    // note's partial often does (the new D's third harmonic on the old A's fourth). So does one
    // whose own bin rose with the new chord, beside an old partial that its place shared.
    const PartialLevels& levels = partials.getLevels();
    if (partials.getPartialAmp (i) > risenSinceChange * levels.levelBefore (partialHz) || levels.hasRisenWithTheNewNotes (partialHz))
        return { partialHz, depth };
    const float newNoteHz = notes.getNoteHz();
    const bool oldNotesOwn = isHarmonic (partialHz, notes.getPreviousNoteHz(), handoverHarmonics)
                          && ! isHarmonic (partialHz, newNoteHz, handoverHarmonics);
    if (! oldNotesOwn)
        return { partialHz, depth };
    // One that shares the analysis bins of a new partial (within the protected width) stands in
    // for it: it protects where the new partial lies, not its own surroundings.
    const float newPartialHz = std::max (std::round (partialHz / newNoteHz), 1.0f) * newNoteHz;
    if (std::abs (partialHz - newPartialHz) < protectedWidthHz)
        return { newPartialHz, depth };
    return { partialHz, 0.0f, true };
}

void ClashCut::addProtection (Protection where, int first, int last) noexcept
{
    if (! (where.depth > 0.0f))
        return;
    // The partial itself and its nearest bins are what the tail should keep: full protection
    // within one bin width, none from two.
    const float centre = where.hz / binWidth;
    const int from = std::max (static_cast<int> (centre) - protectedReachBins, first);
    const int to = std::min (static_cast<int> (centre) + protectedReachBins + 1, last);
    for (int b = from; b <= to; ++b)
    {
        const float x = std::abs (static_cast<float> (b) * binWidth - where.hz);
        const float nearness = std::clamp ((protectedWidthHz - x) / binWidth, 0.0f, 1.0f);
        protection[static_cast<size_t> (b)] = std::max (protection[static_cast<size_t> (b)], where.depth * nearness);
    }
}

void ClashCut::withdrawProtection (float hz) noexcept
{
    anyWithdrawn = true;
    const float centre = hz / binWidth;
    const int from = std::max (static_cast<int> (centre) - protectedReachBins, 0);
    const int to = std::min (static_cast<int> (centre) + protectedReachBins + 1, numBins - 1);
    for (int b = from; b <= to; ++b)
        if (std::abs (static_cast<float> (b) * binWidth - hz) < protectedWidthHz)
            withdrawn[static_cast<size_t> (b)] = 1.0f;
}

namespace
{
/** Bins 1 to last: marks the bins protected now as renewed, and fades the held protection of
    those that are not by decay. Values rather than std::max's references, each array its own
    restrict pointer and no && in the loop, so that it runs four bins at a time. */
void fadeLeftBehind (size_t last, float decay, const float* __restrict protection, float* __restrict renewedSinceOnset,
                     float* __restrict heldProtection) noexcept
{
    for (size_t bin = 1; bin <= last; ++bin)
    {
        const float now = protection[bin], before = renewedSinceOnset[bin], held = heldProtection[bin];
        const float renewed = now > 0.0f ? 1.0f : before;
        renewedSinceOnset[bin] = renewed;
        const float faded = held * decay;
        const float kept = faded > now ? faded : now;
        // Left behind (1 or 0): not renewed since the onset, and held above what protects it
        // now. Blended rather than selected, which the compiler runs four bins at a time; with
        // weights of exactly 1 and 0 the result is exactly one of the two.
        const float leftBehind = static_cast<float> (static_cast<int> (renewed == 0.0f) & static_cast<int> (now < held));
        heldProtection[bin] = leftBehind * kept + (1.0f - leftBehind) * held;
    }
}
} // namespace

void ClashCut::fadeWhatWasLeftBehind (const SmartPartials& partials) noexcept
{
    if (partials.getLevels().hasPartialBegun())
    {
        std::fill (protectedSinceOnset.begin(), protectedSinceOnset.end(), 0.0f);
        framesSinceOnset = 0;
    }
    else
    {
        framesSinceOnset = std::min (framesSinceOnset + 1, onsetSettleFrames);
    }
    const bool settled = framesSinceOnset >= onsetSettleFrames;
    // updateCuts fades the held protection by protectionDecay on top of this.
    const float decay = settled ? leftBehindDecay : 1.0f;
    fadeLeftBehind (static_cast<size_t> (maxBin), decay, protection.data(), protectedSinceOnset.data(), heldProtection.data());
}

void ClashCut::settleWhatTheNotesBeforeHeld (const PartialLevels& levels, bool handingOver) noexcept
{
    // Found as a partial or not (vibrato, two partials' interference), the release of the
    // notes before keeps no lingering protection. A held note's partial may not be found while
    // new notes begin (a louder new partial's neighbourhood, two held partials merged in one
    // lobe), or lie on the series of the note the pitch search hands over from; where its place
    // sounds on as before, the tail keeps what it had. So does a place no new note's partial
    // lies near: a held voice in the trough of its beat, gone from the dry for longer than the
    // protection lingers (or a note released far from every new one, whose tail beats against
    // none of them). Not while the pitch search hands over from one note to the next: the old
    // note's own partials are told by its series then. A left-behind place is never kept.
    const bool keepWhatNoNewNoteIsNear = ! handingOver;
    for (int b = 1; b <= maxBin; ++b)
    {
        const auto bin = static_cast<size_t> (b);
        if (levels.isLeftBehind (b))
            heldProtection[bin] = std::min (heldProtection[bin], protection[bin]);
        else if (levels.soundsOnAsBefore (b) || (keepWhatNoNewNoteIsNear && ! levels.isNearNewNotes (b)))
            heldProtection[bin] = std::max (heldProtection[bin], heldBeforeNotesBegan[bin]);
    }
}

bool ClashCut::updateCuts() noexcept
{
    float deepestCut = 0.0f;
    for (int b = 1; b <= maxBin; ++b)
    {
        const auto bin = static_cast<size_t> (b);
        heldProtection[bin] = std::max (heldProtection[bin] * protectionDecay, protection[bin]);

        const float smoothedRoughness = roughnessSmoothing[0] * roughness[bin - 1] + roughnessSmoothing[1] * roughness[bin]
                                      + roughnessSmoothing[2] * roughness[bin + 1];
        const float amount = std::min (smoothedRoughness * (1.0f - heldProtection[bin]) * bandWeight[bin] * roughnessToCut, 1.0f);
        const float target = -amount * maxCutSmoothed;

        // Right at a partial sounding now (fully protected) the cut opens fast: a new note's own
        // tail comes through at once where the note before it had its clash cut.
        const bool opensFast = protection[bin] >= 1.0f;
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

TARNWELL_ALSO_FOR_AVX2
void ClashCut::cutBothChannels (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                                std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, int ringPosition,
                                bool tailShown) noexcept
{
    // Left and right go through one complex transform as its real and imaginary parts. The
    // cut is a real gain that is the same for bin k and its mirror N - k, so it applies to the
    // packed spectrum directly and the inverse returns the cleaned left and right again.
    const auto n = static_cast<size_t> (fftSize);
    const auto start = static_cast<size_t> (ringPosition);
    const size_t untilWrap = n - start;   // the frame starts at the oldest sample and wraps once
    if (! anyBinCut && ! tailShown)
    {
        addUncut (wetInLeft, wetInRight, wetOutLeft, wetOutRight, start);
        // With every gain 1 the measured reduction is 0 dB: the read-out falls toward it.
        clashCutDb += (0.0f - clashCutDb) * 0.3f;
        return;
    }

    const float* window = synthesisWindow.data();
    float* re = wetPair.re();
    float* im = wetPair.im();

    for (size_t i = 0; i < untilWrap; ++i)
    {
        re[i] = wetInLeft[start + i] * window[i];
        im[i] = wetInRight[start + i] * window[i];
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        re[i] = wetInLeft[i - untilWrap] * window[i];
        im[i] = wetInRight[i - untilWrap] * window[i];
    }

    stereoFft.forward (re, im);

    // |L|^2 + |R|^2 of bin k is half of |Z(k)|^2 + |Z(N-k)|^2; DC and Nyquist are their own
    // mirror. Lower and upper half in separate loops, so that each runs over contiguous bins.
    const size_t nyquist = n / 2;
    float* tail = tailPower.data();
    for (size_t b = 0; b <= nyquist; ++b)
        tail[b] = re[b] * re[b] + im[b] * im[b];
    for (size_t b = 1; b < nyquist; ++b)
    {
        const size_t mirror = n - b;
        tail[b] = 0.5f * (tail[b] + re[mirror] * re[mirror] + im[mirror] * im[mirror]);
    }

    if (! anyBinCut)
    {
        addUncut (wetInLeft, wetInRight, wetOutLeft, wetOutRight, start);
        measureCut();
        return;
    }

    // Only bins 1..maxBin are ever cut; the rest keep a gain of exactly 1.
    const float* gains = binGain.data();
    for (size_t b = 1; b <= static_cast<size_t> (maxBin); ++b)
    {
        re[b] *= gains[b];
        im[b] *= gains[b];
        re[n - b] *= gains[b];
        im[n - b] *= gains[b];
    }

    stereoFft.inverseUnscaled (re, im);

    // Sine windows before and after the transform: four overlapping frames' squared windows
    // sum to 2, which overlapGain takes back to unity; the inverse's 1/N is folded in here.
    const float gain = overlapGain / static_cast<float> (fftSize);
    for (size_t i = 0; i < untilWrap; ++i)
    {
        wetOutLeft[start + i] += window[i] * re[i] * gain;
        wetOutRight[start + i] += window[i] * im[i] * gain;
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        wetOutLeft[i - untilWrap] += window[i] * re[i] * gain;
        wetOutRight[i - untilWrap] += window[i] * im[i] * gain;
    }

    measureCut();
}

void ClashCut::addUncut (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                         std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, size_t start) noexcept
{
    // Nothing to cut: what the inverse would give back is the windowed frame itself.
    const auto n = static_cast<size_t> (fftSize);
    const size_t untilWrap = n - start;
    const float* uncut = uncutWindow.data();
    for (size_t i = 0; i < untilWrap; ++i)
    {
        wetOutLeft[start + i] += uncut[i] * wetInLeft[start + i];
        wetOutRight[start + i] += uncut[i] * wetInRight[start + i];
    }
    for (size_t i = untilWrap; i < n; ++i)
    {
        wetOutLeft[i - untilWrap] += uncut[i] * wetInLeft[i - untilWrap];
        wetOutRight[i - untilWrap] += uncut[i] * wetInRight[i - untilWrap];
    }
}

TARNWELL_ALSO_FOR_AVX2
void ClashCut::measureCut() noexcept
{
    // tailPower holds the power of both channels per bin: the frame's power before and after
    // the cut over the bins that SMART may touch, in four running sums each so that the
    // additions do not wait on one another.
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
        clashCutDb += (static_cast<float> (ratioDb) - clashCutDb) * 0.3f;
    }
    else
    {
        // Nothing to cut in silence: the readout returns toward 0.
        clashCutDb *= 0.7f;
    }
}

} // namespace tarnwell
