#pragma once

#include <cstddef>
#include <vector>

namespace tarnwell
{

/** Follows the dry spectrum per bin from frame to frame. A partial that began with a note (its
    place rose 12 dB against a whole window back) is followed, across a bin of vibrato, until it
    falls 3 dB below its peak, or, if it never held its level once the window had filled with it
    (struck or plucked), for as long as it decays no faster than a string's partials do: a held
    or struck note's partial stays followed, a released or damped one drops out within a few
    frames. At a change of note each partial can also be judged by what its place held before:
    one that has risen well above it belongs to the notes just played, whatever pitch they are
    on. While new notes begin (a partial rising above whatever its place held lately), a place
    that has fallen since, without a new or held note there but with a new note's partial
    within a whole tone, holds what the notes before them left, one that has risen 6 dB with
    them holds a new note's partial, and one that sounds on as it did then holds a note played
    before them and still held. */
class PartialLevels
{
public:
    /** Keeps the last frames of bins 0 to numBins - 1, framePeriod seconds apart. Allocates:
        never on the audio thread. */
    void prepare (int numBins, float binWidth, double framePeriod);
    void reset() noexcept;

    /** Follows the partials into the frame being analysed (at least numBins amplitudes); call
        before asking isFollowed of it. Partials that begin at or below quietestOnset are not
        counted by hasPartialBegun. */
    void follow (const std::vector<float>& dryMagnitude, float quietestOnset) noexcept;

    /** Keeps the frame just analysed. */
    void push (const std::vector<float>& dryMagnitude) noexcept;

    /** Takes the level before the change from frames old enough to hold none of the new notes.
        Call in the frame that confirms the change, before pushing it. */
    void freezeLevelBefore() noexcept;

    /** The level a partial at hz had before the last change: the largest of its bin and the two
        beside it (vibrato moves it by a bin). 0 before any change or beyond the bins kept. */
    float levelBefore (float hz) const noexcept;

    /** Whether a partial above quietestOnset began in the frame last followed. */
    bool hasPartialBegun() const noexcept { return partialBegun; }

    /** Whether such a partial also rose 12 dB above the most its place has held lately (a
        window or more back, remembered over a few hundred milliseconds): new notes, not a
        partial coming back from the trough of a beat. */
    bool hasNoteBegun() const noexcept { return noteBegun; }
    /** Whether notes began within about 350 ms (a pitch hold): what the notes before them left
        is told apart only then. */
    bool areNotesBeginning() const noexcept { return framesSinceNoteBegan <= settleFrames; }

    /** Whether a partial at bin is followed: it began with a note and has not fallen 3 dB
        below its peak since, or decays as a struck string's partial. */
    bool isFollowed (int bin) const noexcept { return followedPeak[static_cast<size_t> (bin)] > 0.0f; }
    /** Whether what bin holds was left by the notes before the last ones to begin after a
        settled while: it has fallen 3 dB below what it held lately when they began, has not
        risen 3 dB above that since (a new note sounding there, which the trough of a beat may
        take under it again), no partial is followed at or beside it (a held note's), and it is
        near the new notes (isNearNewNotes): a voice moves to a new note a step or two away,
        while a held voice may fall as far for a few hundred milliseconds in the trough of its
        beat. False while no notes are beginning, and beyond the bins kept. */
    bool isLeftBehind (int bin) const noexcept
    {
        return bin >= 0 && bin < numBins && leftBehind[static_cast<size_t> (bin)] > 0.0f;
    }
    bool isLeftBehindAt (float hz) const noexcept { return isLeftBehind (binOf (hz)); }
    /** Whether the bin of hz has held 6 dB more than before the notes began, at any time since
        (a beat may take it down again): a partial there was sung or struck with them, although
        it lies on the series of a note before. Only while those notes all began together, as
        a chord's do: in a run, the notes before the last are no longer new. */
    bool hasRisenWithTheNewNotes (float hz) const noexcept;
    /** Whether notes began in the frame last followed after a settled while (what they sound
        over is then as it was before them). */
    bool haveNotesJustBegun() const noexcept { return framesSinceFirstNoteBegan == 0; }
    /** Whether a partial of the notes beginning lies within a whole tone of bin: a place that
        has risen 6 dB since they began above the most it held over the last seconds (not a
        voice coming back from the trough of its beat), or a harmonic of such a place (a new
        note's partial that lands on one a held note already sounds). False while no notes are
        beginning, and beyond the bins kept. */
    bool isNearNewNotes (int bin) const noexcept;
    /** Whether bin sounds on as it did before the notes began: from a window after they began
        (the frame shares no sample with what came before), it and the bins beside it hold
        within 3 dB of what they held lately then, and none fell 0.7 dB over the last window
        (about 16 dB/s: a held or struck note's partial, not a release, nor a place a new
        partial's lobe has moved onto). False while no notes are beginning. */
    bool soundsOnAsBefore (int bin) const noexcept
    {
        return bin >= 0 && bin < numBins && soundingOn[static_cast<size_t> (bin)] > 0.0f;
    }

    /** Whether bin, in the frame being followed, holds within 12 dB of what it or a bin beside
        it held before the last notes began: a held note's partial, even in the trough of a
        choir's beat, or a partial that came with those notes; not the release of a note before
        them, nor the room a sampled voice's release carries. */
    bool isHeldSinceNotesBegan (const std::vector<float>& dryMagnitude, int bin) const noexcept;

    /** Sets the level before the change of the bins around hz (for the unit tests). */
    void setLevelBefore (float hz, float amplitude) noexcept;

    /** A new note is confirmed three frames after it dominates the frame, which a 2048-sample
        window reaches four hops after it begins: frames six to eight back hold the notes before. */
    static constexpr int newestFrameBefore = 6;
    static constexpr int oldestFrameBefore = 8;
    /** A frame a whole window (four hops) back shares no sample with the frame analysed now. */
    static constexpr int windowBack = 4;

private:
    int binOf (float hz) const noexcept;
    const float* frameAWindowBack() const noexcept;
    /** Updates mostSinceNotesBegan, the new notes' places, leftBehind and soundingOn from the
        frame being followed. */
    void judgePlacesWhileNotesBegin (const std::vector<float>& dryMagnitude) noexcept;
    /** Sets newNotesPlace and newNotesPlacesBelow from mostSinceNotesBegan. */
    void markNewNotesPlaces() noexcept;

    int numBins = 0;
    float binWidth = 23.4375f;
    std::vector<float> frames;   // oldestFrameBefore + 1 frames of numBins, a ring
    int newest = 0;              // the frame pushed last
    std::vector<float> before;
    // Per bin, the peak level of the partial followed there since its onset, 0 where none is.
    std::vector<float> followedPeak, nextFollowedPeak;
    // Per bin, the frames the partial followed there has been followed (counted up to the
    // frame it is judged in), and 1 once it has held its level over a window, else 0.
    std::vector<float> followedAge, nextFollowedAge, heldLevel, nextHeldLevel;
    // Per bin, the most it held a window or more back, falling by lateLevelFall a frame; and
    // the same over the last seconds, falling by recentMostFall.
    std::vector<float> lateLevel, recentMost;
    float lateLevelFall = 1.0f, recentMostFall = 1.0f;
    // lateLevel as it was when notes began after at least settleFrames without any; the most
    // each bin has held since; 1 where a bin is left behind, else 0; and 1 where it sounds on
    // as before, else 0.
    std::vector<float> beforeNotesBegan, mostSinceNotesBegan, leftBehind, soundingOn;
    // recentMost as it was when those notes began; 1 where a partial of theirs lies (a place
    // risen 6 dB above that, or a harmonic of one), else 0; and how many such places lie below
    // each bin (numBins + 1 counts), for isNearNewNotes.
    std::vector<float> recentMostBeforeNotesBegan, newNotesPlace;
    std::vector<int> newNotesPlacesBelow;
    // Per bin, the lowest and highest bins a partial a whole tone away lands in.
    std::vector<int> wholeToneBelow, wholeToneAbove;
    int framesSinceNoteBegan = 0;
    int framesSinceFirstNoteBegan = 0;       // since the first of them, after a settled while
    bool notesBeganTogether = false;     // no note began later than a chord's spread after it
    int togetherFrames = 0;
    int settleFrames = 0;
    bool placeMasksClear = true;   // leftBehind, soundingOn and newNotesPlacesBelow hold 0 everywhere
    bool partialBegun = false;
    bool noteBegun = false;
};

} // namespace tarnwell
