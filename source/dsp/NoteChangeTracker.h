#pragma once

namespace tarnwell
{

/** Follows the confirmed fundamentals frame by frame and tells when a new note has begun:
    a few confirmed frames in a row agreeing within a quarter tone on a pitch more than a
    quarter tone from the note held so far. A frame or two without a pitch does not break the
    run (two notes sharing the analysis frame often leave no pitch confirmed), a disagreeing
    pitch does. Vibrato stays the same note; octave jumps (often the pitch search picking
    another harmonic) are not a change. After a change it remembers the note it took over
    from for one pitch hold, the time the old note may still sound under the new one, and
    does not take that note's release for a new note. */
class NoteChangeTracker
{
public:
    /** Frames a hand-over lasts. Not on the audio thread. */
    void prepare (int newHandoverFrames) noexcept;
    void reset() noexcept;

    /** One analysis frame: the fundamental confirmed in it, or 0 when none was.
        Returns true in the frame that confirms a new note. */
    bool update (float fundamentalHz) noexcept;

    bool isHandingOver() const noexcept { return handoverLeft > 0; }
    float getNoteHz() const noexcept { return noteHz; }
    float getPreviousNoteHz() const noexcept { return previousNoteHz; }

    static constexpr int framesToConfirm = 3;
    static constexpr int largestGapFrames = 2;
    static constexpr float sameNoteCents = 50.0f;

private:
    int handoverFrames = 0;
    int handoverLeft = 0;
    float noteHz = 0.0f;           // the note SMART holds on to; 0 before the first one
    float previousNoteHz = 0.0f;   // the note handed over from
    float runStartHz = 0.0f;       // the first pitch of the current run; the others agree with it
    int runFrames = 0;
    int framesWithoutPitch = 0;
};

} // namespace tarnwell
