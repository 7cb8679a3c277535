#pragma once

#include <vector>

namespace tarnwell
{

/** Keeps the dry spectrum's level per bin over the last few frames, so that at a change of
    note each partial can be judged on its own: one that has risen well above what its place
    held before the change belongs to the notes just played, whatever pitch they are on. */
class PartialLevels
{
public:
    /** Keeps the last frames of bins 0 to numBins - 1. Allocates: never on the audio thread. */
    void prepare (int numBins, float binWidth);
    void reset() noexcept;

    /** The dry amplitudes of the frame just analysed (at least numBins of them). */
    void push (const std::vector<float>& dryMagnitude) noexcept;

    /** Takes the level before the change from frames old enough to hold none of the new notes.
        Call in the frame that confirms the change, before pushing it. */
    void freezeLevelBefore() noexcept;

    /** The level a partial at hz had before the last change: the largest of its bin and the two
        beside it (vibrato moves it by a bin). 0 before any change or beyond the bins kept. */
    float levelBefore (float hz) const noexcept;

    /** Sets the level before the change of the bins around hz (for the unit tests). */
    void setLevelBefore (float hz, float amplitude) noexcept;

    /** A new note is confirmed three frames after it dominates the frame, which a 2048-sample
        window reaches four hops after it begins: frames six to eight back hold the notes before. */
    static constexpr int newestFrameBefore = 6;
    static constexpr int oldestFrameBefore = 8;

private:
    int binOf (float hz) const noexcept;

    int numBins = 0;
    float binWidth = 23.4375f;
    std::vector<float> frames;   // oldestFrameBefore + 1 frames of numBins, a ring
    int newest = 0;              // the frame pushed last
    std::vector<float> before;
};

} // namespace tarnwell
