#pragma once

#include <array>

namespace tarnwell
{

/** Follows the confirmed fundamentals frame by frame and tells when a new note has begun:
    a few confirmed frames in a row agreeing within a quarter tone on a pitch more than a
    quarter tone from the note held so far. A frame or two without a pitch does not break the
    run (two notes sharing the analysis frame often leave no pitch confirmed), a disagreeing
    pitch does. Vibrato stays the same note; octave jumps (often the pitch search picking
    another harmonic) are not a change. After a change it remembers the note it took over
    from for one pitch hold, the time the old note may still sound under the new one, and
    does not take that note's release for a new note.

    The pitch it works with is finer than the one confirmed: the partials on the confirmed
    series each say where the fundamental lies, the higher ones more precisely (a bin is a
    smaller part of their frequency) and less disturbed by an old note sounding on, whose low
    harmonics share the new note's analysis bins. A note's pitch is the mean over the agreeing
    frames that confirm it, so one frame caught between two notes or voices does not set it.
    A few cents matter: the held pitch decides which of the old note's partials share the
    analysis bins of the new note's. */
class NoteChangeTracker
{
public:
    /** Frames a hand-over lasts. Not on the audio thread. */
    void prepare (int newHandoverFrames) noexcept;
    void reset() noexcept;

    /** One analysis frame: the fundamental confirmed in it (0 when none was) and the partials
        found in it, frequency and amplitude, which refine that fundamental; and whether a
        partial began lately. A new pitch without a partial that began with it is the same
        notes heard another way (a chord's root found on another of its tones): it is taken
        on as the note held without a change.
        Returns true in the frame that confirms a new note. */
    bool update (float fundamentalHz, const float* partialHz, const float* partialAmp, int numPartials,
                 bool partialBegan = true) noexcept;
    bool update (float fundamentalHz, bool partialBegan = true) noexcept { return update (fundamentalHz, nullptr, nullptr, 0, partialBegan); }

    bool isHandingOver() const noexcept { return handoverLeft > 0; }
    float getNoteHz() const noexcept { return noteHz; }
    float getPreviousNoteHz() const noexcept { return previousNoteHz; }

    /** The fundamental as the partials on its series place it: their implied fundamentals
        (frequency over harmonic number) averaged with weights of amplitude times the harmonic
        number squared, as a partial's error in Hz shrinks n times in its implied fundamental.
        Partials more than 3 % off the series count for nothing; without any, the rough pitch. */
    static float refinePitch (float roughHz, const float* partialHz, const float* partialAmp, int numPartials) noexcept;

    static constexpr int framesToConfirm = 3;
    static constexpr int largestGapFrames = 2;
    static constexpr float sameNoteCents = 50.0f;

private:

    int handoverFrames = 0;
    int handoverLeft = 0;
    float noteHz = 0.0f;           // the note SMART holds on to; 0 before the first one
    float previousNoteHz = 0.0f;   // the note handed over from
    float runStartHz = 0.0f;       // the first pitch of the current run; the others agree with it
    std::array<float, framesToConfirm> runLatestHz {};   // the run's latest pitches, oldest overwritten
    int runFrames = 0;   // counted up to framesToConfirm
    int framesWithoutPitch = 0;
};

} // namespace tarnwell
