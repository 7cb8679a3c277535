#include "dsp/smart/cut/ClashProtection.h"

#include "dsp/smart/HarmonicMatch.h"
#include "dsp/smart/SmartLevels.h"
#include "dsp/smart/SmartPartials.h"

#include "dsp/core/AlsoForAvx2.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
// Protection lingers 220 ms after its partial disappears (vibrato, a chorus's dropouts).
constexpr double protectionHoldSeconds = 0.22;
// Once new partials have begun, protection that no partial has renewed since was left by the
// notes before: it lingers only 50 ms, from a window (four frames) after they began, by when
// the new partials have been found and renew their own places.
constexpr double leftBehindHoldSeconds = 0.05;
constexpr int onsetSettleFrames = 4;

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
constexpr float risenSinceChange = smartLevels::sixDbUp;
} // namespace

void ClashProtection::prepare (int newNumBins, float newBinWidth, int newMaxBin, double framePeriod)
{
    numBins = newNumBins;
    binWidth = newBinWidth;
    maxBin = newMaxBin;
    protectedWidthHz = static_cast<float> (protectedReachBins) * binWidth;
    for (auto* map : { &protection, &heldProtection, &heldBeforeNotesBegan, &withdrawn, &protectedSinceOnset })
        map->assign (static_cast<size_t> (numBins + 2), 0.0f);
    protectionDecay = static_cast<float> (std::exp (-framePeriod / protectionHoldSeconds));
    leftBehindDecay = static_cast<float> (std::exp (-framePeriod / leftBehindHoldSeconds + framePeriod / protectionHoldSeconds));
    reset();
}

void ClashProtection::reset() noexcept
{
    for (auto* v : { &protection, &heldProtection, &heldBeforeNotesBegan, &withdrawn, &protectedSinceOnset })
        std::fill (v->begin(), v->end(), 0.0f);
    anyWithdrawn = false;
    framesSinceOnset = onsetSettleFrames;
}

void ClashProtection::noteWhatWasHeld (const SmartPartials& partials) noexcept
{
    if (partials.getLevels().haveNotesJustBegun())
        std::copy (heldProtection.begin(), heldProtection.end(), heldBeforeNotesBegan.begin());
}

TARNWELL_ALSO_FOR_AVX2
void ClashProtection::addPartials (const SmartPartials& partials, const std::array<Span, maxPartials>& spans) noexcept
{
    for (int i = 0; i < partials.getNumPartials(); ++i)
    {
        const Span span = spans[static_cast<size_t> (i)];
        if (span.first > span.last)
            continue;
        const Protection where = protectionFor (partials, i);
        if (where.withdrawn)
            withdraw (where.hz);
        add (where, span.first, span.last);
    }
}

ClashProtection::Protection ClashProtection::protectionFor (const SmartPartials& partials, int i) const noexcept
{
    const float partialHz = partials.getPartialHz (i);
    const float depth = std::min (protectionPerWeight * partials.getClashWeight (i), 1.0f);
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

void ClashProtection::add (Protection where, int first, int last) noexcept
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

void ClashProtection::withdraw (float hz) noexcept
{
    anyWithdrawn = true;
    const float centre = hz / binWidth;
    const int from = std::max (static_cast<int> (centre) - protectedReachBins, 0);
    const int to = std::min (static_cast<int> (centre) + protectedReachBins + 1, numBins - 1);
    for (int b = from; b <= to; ++b)
        if (std::abs (static_cast<float> (b) * binWidth - hz) < protectedWidthHz)
            withdrawn[static_cast<size_t> (b)] = 1.0f;
}

TARNWELL_ALSO_FOR_AVX2
void ClashProtection::handOver (const SmartPartials& partials) noexcept
{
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

void ClashProtection::fadeWhatWasLeftBehind (const SmartPartials& partials) noexcept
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
    // The cut's renewal fades the held protection by protectionDecay on top of this.
    const float decay = settled ? leftBehindDecay : 1.0f;
    fadeLeftBehind (static_cast<size_t> (maxBin), decay, protection.data(), protectedSinceOnset.data(), heldProtection.data());
}

void ClashProtection::settleWhatTheNotesBeforeHeld (const PartialLevels& levels, bool handingOver) noexcept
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

} // namespace tarnwell
