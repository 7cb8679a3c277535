#include "dsp/smart/PartialLevels.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/smart/HarmonicMatch.h"
#include "dsp/smart/SmartLevels.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
constexpr int framesKept = PartialLevels::oldestFrameBefore + 1;
// A partial begins where its place rises 12 dB against a whole window back, and is followed
// until it falls 3 dB below its peak.
constexpr float onsetRise = 3.98f;
constexpr float followedUntilBelowPeak = smartLevels::threeDbDown;
// Once the window has filled with it (two hops to spare), a partial that never again holds its
// level over a window (within 0.04 dB) was struck or plucked: it stays followed below that
// while it decays by no more than 1.1 dB a window (about 25 dB/s), as a string's partials do.
// A held note's partial holds its level, and its release or a damper takes it faster or after
// it has held.
constexpr float ageToJudge = static_cast<float> (PartialLevels::windowBack + 2);
constexpr float heldOverWindow = 0.995f;
constexpr float struckDecayOverWindow = 0.88f;
// What a place has held lately: the most it held a window or more back, falling 12 dB in
// 400 ms. A partial that rises 12 dB above that as well begins a note. One that comes back from
// the trough of a beat (a choir's voices a few cents apart, two notes' partials on nearly the
// same frequency) had been as loud within the last few hundred milliseconds, and does not.
constexpr double lateLevelFallDb = 12.0;
constexpr double lateLevelFallSeconds = 0.4;
// What a place has held over the last seconds: the most it held a window or more back, falling
// 12 dB in 2 s. A choir's voices a few cents apart can leave a held note's place in the trough
// of their beat for half a second; coming back from it, the place has not risen above this.
constexpr double recentMostFallDb = 12.0;
constexpr double recentMostFallSeconds = 2.0;
// Notes that begin after a pitch hold without any begin a new event; later onsets belong to it.
constexpr double settleSeconds = smartLevels::pitchHoldSeconds;
// A bin has risen or fallen since notes began once it holds 3 dB more, or less, than before.
constexpr float risenAboveBefore = smartLevels::threeDbUp;
constexpr float fallenBelowBefore = smartLevels::threeDbDown;
// A bin that has held 6 dB more has a new note's partial.
constexpr float newNotesAboveBefore = smartLevels::sixDbUp;
// Notes that begin within 100 ms of each other began together: a chord, a strum.
constexpr double togetherSeconds = 0.1;
// A place sounds on as before the notes began while it holds within 3 dB of what it held then
// and falls no more than 0.7 dB over a window.
constexpr float soundsOnWithin = smartLevels::threeDbDown;
constexpr float soundsOnFallOverWindow = 0.92f;
// A held choir note sinks up to about 10 dB into the trough of its voices' beat: a place that has
// fallen 12 dB below what it held before the last notes began is no held note's any more.
constexpr float heldWithinOfBefore = 0.25f;
// A voice moves to a new note within a whole tone; a place that far from every partial of the
// new notes belongs to a note still held (or one whose tail beats against none of them).
constexpr float newNotesWithin = 1.12f;
} // namespace

void PartialLevels::prepare (int newNumBins, float newBinWidth, double framePeriod)
{
    lateLevelFall = static_cast<float> (std::pow (10.0, -lateLevelFallDb / 20.0 * framePeriod / lateLevelFallSeconds));
    recentMostFall = static_cast<float> (std::pow (10.0, -recentMostFallDb / 20.0 * framePeriod / recentMostFallSeconds));
    settleFrames = static_cast<int> (settleSeconds / framePeriod);
    togetherFrames = static_cast<int> (togetherSeconds / framePeriod);
    numBins = std::max (newNumBins, 3);
    binWidth = newBinWidth;
    frames.assign (static_cast<size_t> (framesKept * numBins), 0.0f);
    before.assign (static_cast<size_t> (numBins), 0.0f);
    followedPeak.assign (static_cast<size_t> (numBins), 0.0f);
    nextFollowedPeak.assign (static_cast<size_t> (numBins), 0.0f);
    for (auto* perBin : { &followedAge, &nextFollowedAge, &heldLevel, &nextHeldLevel, &lateLevel, &recentMost, &beforeNotesBegan,
                          &recentMostBeforeNotesBegan, &mostSinceNotesBegan, &leftBehind, &soundingOn, &newNotesPlace })
        perBin->assign (static_cast<size_t> (numBins), 0.0f);
    newNotesPlacesBelow.assign (static_cast<size_t> (numBins + 1), 0);
    // The bins a partial a whole tone below or above any frequency each bin holds lands in.
    wholeToneBelow.assign (static_cast<size_t> (numBins), 0);
    wholeToneAbove.assign (static_cast<size_t> (numBins), 0);
    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto centre = static_cast<float> (bin);
        wholeToneBelow[static_cast<size_t> (bin)] = std::max (static_cast<int> (std::lround ((centre - 0.5f) / newNotesWithin)), 0);
        wholeToneAbove[static_cast<size_t> (bin)] = std::min (static_cast<int> (std::lround ((centre + 0.5f) * newNotesWithin)), numBins - 1);
    }
    reset();
}

void PartialLevels::reset() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    std::fill (before.begin(), before.end(), 0.0f);
    for (auto* perBin : { &followedPeak, &followedAge, &heldLevel, &lateLevel, &recentMost, &beforeNotesBegan, &recentMostBeforeNotesBegan,
                          &mostSinceNotesBegan, &leftBehind, &soundingOn, &newNotesPlace })
        std::fill (perBin->begin(), perBin->end(), 0.0f);
    std::fill (newNotesPlacesBelow.begin(), newNotesPlacesBelow.end(), 0);
    newest = 0;
    partialBegun = false;
    noteBegun = false;
    framesSinceNoteBegan = settleFrames + 1;
    framesSinceFirstNoteBegan = togetherFrames + 1;
    notesBeganTogether = false;
    placeMasksClear = true;
}

namespace
{
float largestOfThree (const float* x, size_t b) noexcept
{
    const float below = x[b - 1], at = x[b], above = x[b + 1];
    const float lower = below > at ? below : at;
    return lower > above ? lower : above;
}

struct Onsets
{
    int partials = 0;   // partials above quietestOnset that began
    int notes = 0;      // those of them that rose above what their place held lately too
};

/** The follow of bins 1 to last - 1: each array its own restrict pointer, so that the loop runs
    four bins at a time without a run-time test of overlap per pair. */
TARNWELL_ALSO_FOR_AVX2
Onsets followBins (size_t last, float quietestOnset, const float* __restrict level, const float* __restrict then,
                   const float* __restrict late, const float* __restrict peak, const float* __restrict age,
                   const float* __restrict held, float* __restrict nextPeak, float* __restrict nextAge,
                   float* __restrict nextHeld) noexcept
{
    // The tests are combined without a branch (bitwise, not && and ||), and partials that
    // begin are counted rather than compared, for the same reason.
    Onsets onsets;
    for (size_t b = 1; b < last; ++b)
    {
        const float now = level[b];
        const float onsetPeak = now > onsetRise * largestOfThree (then, b) ? now : 0.0f;
        const int begins = static_cast<int> (onsetPeak > quietestOnset);
        onsets.partials += begins;
        onsets.notes += begins & static_cast<int> (now > onsetRise * largestOfThree (late, b));
        // Vibrato carries a partial to the bin beside it, with what is known of it.
        const float movedPeak = largestOfThree (peak, b);
        const float carried = static_cast<float> (! (onsetPeak > movedPeak));   // 0 where a partial begins
        const float followed = movedPeak > onsetPeak ? movedPeak : onsetPeak;
        const float counted = largestOfThree (age, b) + 1.0f;
        const float followedFor = carried * (counted < ageToJudge ? counted : ageToJudge);
        const int judged = static_cast<int> (followedFor >= ageToJudge);
        const float holdsNow = static_cast<float> (judged & static_cast<int> (now >= heldOverWindow * then[b]));
        const float heldBefore = largestOfThree (held, b);
        const float hasHeld = carried * (heldBefore > holdsNow ? heldBefore : holdsNow);
        const int struckDecay = static_cast<int> (hasHeld == 0.0f) & judged & static_cast<int> (now >= struckDecayOverWindow * then[b]);
        const int stays = static_cast<int> (followed > 0.0f) & (static_cast<int> (now >= followedUntilBelowPeak * followed) | struckDecay);
        nextPeak[b] = stays != 0 ? (followed > now ? followed : now) : 0.0f;
        nextAge[b] = stays != 0 ? followedFor : 0.0f;
        nextHeld[b] = stays != 0 ? hasHeld : 0.0f;
    }
    return onsets;
}
} // namespace

void PartialLevels::follow (const std::vector<float>& dryMagnitude, float quietestOnset) noexcept
{
    const float* then = frameAWindowBack();
    for (size_t b = 0; b < lateLevel.size(); ++b)
    {
        lateLevel[b] = std::max (then[b], lateLevel[b] * lateLevelFall);
        recentMost[b] = std::max (then[b], recentMost[b] * recentMostFall);
    }
    const Onsets onsets = followBins (static_cast<size_t> (numBins - 1), quietestOnset, dryMagnitude.data(), then,
                                      lateLevel.data(), followedPeak.data(), followedAge.data(), heldLevel.data(),
                                      nextFollowedPeak.data(), nextFollowedAge.data(), nextHeldLevel.data());
    std::swap (followedPeak, nextFollowedPeak);
    std::swap (followedAge, nextFollowedAge);
    std::swap (heldLevel, nextHeldLevel);
    partialBegun = onsets.partials > 0;
    noteBegun = onsets.notes > 0;
    if (noteBegun && framesSinceNoteBegan > settleFrames)
    {
        std::copy (lateLevel.begin(), lateLevel.end(), beforeNotesBegan.begin());
        std::copy (recentMost.begin(), recentMost.end(), recentMostBeforeNotesBegan.begin());
        std::fill (mostSinceNotesBegan.begin(), mostSinceNotesBegan.end(), 0.0f);
        framesSinceFirstNoteBegan = 0;
        notesBeganTogether = true;
    }
    else
    {
        framesSinceFirstNoteBegan = std::min (framesSinceFirstNoteBegan + 1, togetherFrames + 1);
        notesBeganTogether = notesBeganTogether && ! (noteBegun && framesSinceFirstNoteBegan > togetherFrames);
    }
    framesSinceNoteBegan = noteBegun ? 0 : std::min (framesSinceNoteBegan + 1, settleFrames + 1);
    // What the places hold (left behind, sounding on) only counts while notes begin.
    if (areNotesBeginning())
    {
        judgePlacesWhileNotesBegin (dryMagnitude);
        placeMasksClear = false;
    }
    else if (! placeMasksClear)
    {
        std::fill (leftBehind.begin(), leftBehind.end(), 0.0f);
        std::fill (soundingOn.begin(), soundingOn.end(), 0.0f);
        std::fill (newNotesPlacesBelow.begin(), newNotesPlacesBelow.end(), 0);
        placeMasksClear = true;
    }
}

void PartialLevels::judgePlacesWhileNotesBegin (const std::vector<float>& dryMagnitude) noexcept
{
    const auto bins = leftBehind.size();
    for (size_t b = 0; b < bins; ++b)
        mostSinceNotesBegan[b] = std::max (mostSinceNotesBegan[b], dryMagnitude[b]);
    markNewNotesPlaces();
    // Whether a bin holds as it did before the notes began, each bin tested once and carried
    // along for its neighbours.
    const float* then = frameAWindowBack();
    const bool windowClearOfBefore = framesSinceFirstNoteBegan >= windowBack;
    const auto holdsAsBefore = [&] (size_t j) {
        const float now = dryMagnitude[j], was = beforeNotesBegan[j];
        return now >= soundsOnWithin * was && soundsOnWithin * now <= was && now >= soundsOnFallOverWindow * then[j];
    };
    bool below = holdsAsBefore (0), at = holdsAsBefore (1);
    for (size_t b = 1; b + 1 < bins; ++b)
    {
        const bool above = holdsAsBefore (b + 1);
        const bool fallen = dryMagnitude[b] < fallenBelowBefore * beforeNotesBegan[b];
        const bool risen = mostSinceNotesBegan[b] > risenAboveBefore * beforeNotesBegan[b];
        leftBehind[b] = fallen && ! risen && largestOfThree (followedPeak.data(), b) == 0.0f && isNearNewNotes (static_cast<int> (b))
                      ? 1.0f : 0.0f;
        soundingOn[b] = windowClearOfBefore && below && at && above ? 1.0f : 0.0f;
        below = at;
        at = above;
    }
}

void PartialLevels::markNewNotesPlaces() noexcept
{
    const auto bins = newNotesPlace.size();
    std::fill (newNotesPlace.begin(), newNotesPlace.end(), 0.0f);
    const auto highestHarmonic = static_cast<size_t> (pitchHarmonics.highestHarmonic);
    // A new note's fundamental lies no lower than the lowest pitch followed.
    const auto lowestPlace = static_cast<size_t> (std::max (static_cast<int> (lowestPitchHz / binWidth), 1));
    for (size_t place = lowestPlace; place < bins; ++place)
        if (mostSinceNotesBegan[place] > newNotesAboveBefore * recentMostBeforeNotesBegan[place])
            for (size_t harmonic = 1; harmonic <= highestHarmonic && harmonic * place < bins; ++harmonic)
                newNotesPlace[harmonic * place] = 1.0f;
    for (size_t b = 0; b < bins; ++b)
        newNotesPlacesBelow[b + 1] = newNotesPlacesBelow[b] + static_cast<int> (newNotesPlace[b]);
}

bool PartialLevels::isNearNewNotes (int bin) const noexcept
{
    if (bin < 0 || bin >= numBins)
        return false;
    const auto b = static_cast<size_t> (bin);
    return newNotesPlacesBelow[static_cast<size_t> (wholeToneAbove[b] + 1)] > newNotesPlacesBelow[static_cast<size_t> (wholeToneBelow[b])];
}

void PartialLevels::push (const std::vector<float>& dryMagnitude) noexcept
{
    newest = (newest + 1) % framesKept;
    std::copy_n (dryMagnitude.begin(), numBins, frames.begin() + newest * numBins);
}

void PartialLevels::freezeLevelBefore() noexcept
{
    std::fill (before.begin(), before.end(), 0.0f);
    for (int back = newestFrameBefore - 1; back < oldestFrameBefore; ++back)
    {
        const float* frame = frames.data() + ((newest - back + framesKept) % framesKept) * numBins;
        for (size_t b = 0; b < before.size(); ++b)
            before[b] = std::max (before[b], frame[b]);
    }
}

bool PartialLevels::hasRisenWithTheNewNotes (float hz) const noexcept
{
    const int bin = binOf (hz);
    if (! notesBeganTogether || bin < 0 || bin >= numBins)
        return false;
    const auto b = static_cast<size_t> (bin);
    return mostSinceNotesBegan[b] > newNotesAboveBefore * beforeNotesBegan[b];
}

bool PartialLevels::isHeldSinceNotesBegan (const std::vector<float>& dryMagnitude, int bin) const noexcept
{
    if (bin < 1 || bin + 1 >= numBins)
        return false;
    return dryMagnitude[static_cast<size_t> (bin)] >= heldWithinOfBefore * largestOfThree (beforeNotesBegan.data(), static_cast<size_t> (bin));
}

const float* PartialLevels::frameAWindowBack() const noexcept
{
    // Asked before the frame being followed is pushed: the frame that shares no sample with it.
    return frames.data() + ((newest - (windowBack - 1) + framesKept) % framesKept) * numBins;
}

int PartialLevels::binOf (float hz) const noexcept
{
    return static_cast<int> (std::lround (hz / binWidth));
}

float PartialLevels::levelBefore (float hz) const noexcept
{
    const int bin = binOf (hz);
    if (bin < 1 || bin + 1 >= numBins)
        return 0.0f;
    const auto b = static_cast<size_t> (bin);
    return std::max ({ before[b - 1], before[b], before[b + 1] });
}

void PartialLevels::setLevelBefore (float hz, float amplitude) noexcept
{
    const int bin = binOf (hz);
    if (bin >= 1 && bin + 1 < numBins)
        before[static_cast<size_t> (bin)] = amplitude;
}

} // namespace tarnwell
