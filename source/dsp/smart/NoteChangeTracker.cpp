#include "dsp/smart/NoteChangeTracker.h"

#include "dsp/smart/HarmonicMatch.h"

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
    runLatestHz.fill (0.0f);
    runFrames = 0;
    framesWithoutPitch = 0;
}

float NoteChangeTracker::refinePitch (float roughHz, const float* partialHz, const float* partialAmp, int numPartials) noexcept
{
    if (! (roughHz > 0.0f))
        return roughHz;
    // Sum of a n^2 (p / n) over sum of a n^2, with the n^2 (p / n) written as n p.
    float weightedHz = 0.0f, weight = 0.0f;
    for (int i = 0; i < numPartials; ++i)
    {
        // Counted as the pitch confirmation counts them.
        const float p = partialHz[i];
        const float n = harmonicNumber (p, roughHz, pitchHarmonics);
        if (n > 0.0f)
        {
            weightedHz += partialAmp[i] * n * p;
            weight += partialAmp[i] * n * n;
        }
    }
    return weight > 0.0f ? weightedHz / weight : roughHz;
}

bool NoteChangeTracker::update (float fundamentalHz, const float* partialHz, const float* partialAmp, int numPartials,
                                bool partialBegan) noexcept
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

    const float hz = refinePitch (fundamentalHz, partialHz, partialAmp, numPartials);

    const bool continuesRun = runFrames > 0 && std::abs (centsBetween (hz, runStartHz)) <= sameNoteCents;
    if (! continuesRun)
    {
        runStartHz = hz;
        runFrames = 0;
    }
    std::rotate (runLatestHz.begin(), runLatestHz.begin() + 1, runLatestHz.end());
    runLatestHz.back() = hz;
    runFrames = std::min (runFrames + 1, framesToConfirm);
    if (runFrames < framesToConfirm)
        return false;

    // A note's pitch: the mean of the frames that confirm it.
    const auto startNote = [this] {
        float sum = 0.0f;
        for (const float latest : runLatestHz)
            sum += latest;
        noteHz = sum / static_cast<float> (framesToConfirm);
    };

    if (noteHz <= 0.0f)
    {
        startNote();
        return false;
    }

    // The held note keeps the pitch it was confirmed at: following vibrato or a slow drift
    // would let a note creep into the next one without a change being seen.
    const float cents = centsBetween (hz, noteHz);
    if (std::abs (cents) <= sameNoteCents)
        return false;

    const float octaves = std::round (cents / 1200.0f);
    if (std::abs (cents - 1200.0f * octaves) <= sameNoteCents)
    {
        // The lower of the two: its harmonics include all of the upper one's.
        if (hz < noteHz)
            startNote();
        return false;
    }

    if (handoverLeft > 0 && std::abs (centsBetween (hz, previousNoteHz)) <= sameNoteCents)
        return false;   // the note just left, still sounding in its release

    if (! partialBegan)
    {
        startNote();
        return false;
    }
    previousNoteHz = noteHz;
    startNote();
    handoverLeft = handoverFrames;
    return true;
}

} // namespace tarnwell
