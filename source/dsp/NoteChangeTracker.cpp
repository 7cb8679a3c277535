#include "dsp/NoteChangeTracker.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
float centsBetween (float a, float b) noexcept
{
    return 1200.0f * std::log2 (a / b);
}
} // namespace

void NoteChangeTracker::prepare (int newHandoverFrames) noexcept
{
    handoverFrames = std::max (newHandoverFrames, 0);
    reset();
}

void NoteChangeTracker::reset() noexcept
{
    handoverLeft = 0;
    noteHz = 0.0f;
    previousNoteHz = 0.0f;
    runStartHz = 0.0f;
    runFrames = 0;
    framesWithoutPitch = 0;
}

bool NoteChangeTracker::update (float fundamentalHz) noexcept
{
    if (handoverLeft > 0)
        --handoverLeft;

    if (! (fundamentalHz > 0.0f))
    {
        if (++framesWithoutPitch > largestGapFrames)
            runFrames = 0;
        return false;
    }
    framesWithoutPitch = 0;

    const bool continuesRun = runFrames > 0 && std::abs (centsBetween (fundamentalHz, runStartHz)) <= sameNoteCents;
    if (! continuesRun)
    {
        runStartHz = fundamentalHz;
        runFrames = 0;
    }
    if (++runFrames < framesToConfirm)
        return false;

    if (noteHz <= 0.0f)
    {
        noteHz = fundamentalHz;
        return false;
    }

    // The held note keeps the pitch it was confirmed at: following vibrato or a slow drift
    // would let a note creep into the next one without a change being seen.
    const float cents = centsBetween (fundamentalHz, noteHz);
    if (std::abs (cents) <= sameNoteCents)
        return false;

    const float octaves = std::round (cents / 1200.0f);
    if (std::abs (cents - 1200.0f * octaves) <= sameNoteCents)
    {
        // The lower of the two: its harmonics include all of the upper one's.
        noteHz = std::min (noteHz, fundamentalHz);
        return false;
    }

    if (handoverLeft > 0 && std::abs (centsBetween (fundamentalHz, previousNoteHz)) <= sameNoteCents)
        return false;   // the note just left, still sounding in its release

    previousNoteHz = noteHz;
    noteHz = fundamentalHz;
    handoverLeft = handoverFrames;
    return true;
}

} // namespace tarnwell
