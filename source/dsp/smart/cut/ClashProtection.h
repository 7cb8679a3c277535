#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace tarnwell
{

class PartialLevels;
class SmartPartials;

/** Where the tail is kept whatever its roughness, and how deeply (0 to 1): around the dry's
    partials that belong to the notes sounding now. Protection lingers after its partial goes
    (vibrato, a chorus's dropouts), but not what the notes before a change left: this is the
    hand-over policy from one note or chord to the next. */
class ClashProtection
{
public:
    /** Bins 1 to maxBin, binWidth apart, frames framePeriod seconds apart. Allocates: never on
        the audio thread. */
    void prepare (int numBins, float binWidth, int maxBin, double framePeriod);
    void reset() noexcept;

    /** How far from a partial it protects the tail (two bins). */
    float getProtectedWidthHz() const noexcept { return protectedWidthHz; }

    /** At the start of a frame: keeps the lingering protection as it was when notes began
        (after a settled while). */
    void noteWhatWasHeld (const SmartPartials& partials) noexcept;
    /** Clears this frame's protection before its partials add theirs. */
    void clearFrame() noexcept
    {
        std::fill (protection.begin(), protection.end(), 0.0f);
        if (anyWithdrawn)
            std::fill (withdrawn.begin(), withdrawn.end(), 0.0f);
        anyWithdrawn = false;
    }

    /** The bins a partial's protection may reach (those its roughness reaches), or none
        (first > last) for a partial that weighs too little to count. */
    struct Span
    {
        int first = 1;
        int last = 0;
    };
    static constexpr int maxPartials = 48;

    /** Adds the protection of every partial over its span, or withdraws its place when it is
        the old note's own at a hand-over. */
    void addPartials (const SmartPartials& partials, const std::array<Span, maxPartials>& spans) noexcept;

    /** After the frame's partials: what lingers across a change of note, what the notes before
        left, and what sounds on as before them. */
    void handOver (const SmartPartials& partials) noexcept;

    /** This frame's protection of bin. */
    float now (size_t bin) const noexcept { return protection[bin]; }
    /** Lingering protection of bin after renewing it from this frame's, with its fade. */
    float renew (size_t bin) noexcept
    {
        heldProtection[bin] = std::max (heldProtection[bin] * protectionDecay, protection[bin]);
        return heldProtection[bin];
    }
    float held (size_t bin) const noexcept { return heldProtection[bin]; }

private:
    /** Where a partial protects the tail, and how deeply (0 to 1); withdrawn when it is the
        old note's own at a hand-over, whose place keeps nothing of its protection. */
    struct Protection
    {
        float hz;
        float depth;
        bool withdrawn = false;
    };

    Protection protectionFor (const SmartPartials& partials, int i) const noexcept;
    void add (Protection where, int first, int last) noexcept;
    /** Marks the protected width around hz as withdrawn for this frame. */
    void withdraw (float hz) noexcept;
    /** Lingering protection that no partial has renewed since new partials began fades fast. */
    void fadeWhatWasLeftBehind (const SmartPartials& partials) noexcept;
    /** While new notes begin, the places the notes before them left keep no lingering
        protection, and places that sound on as before them, or that no new note is near
        (unless the pitch search is handing over), keep the protection they had then, whatever
        partial is found there now. */
    void settleWhatTheNotesBeforeHeld (const PartialLevels& levels, bool handingOver) noexcept;

    int numBins = 1025;
    int maxBin = 405;
    float binWidth = 23.4375f;
    float protectedWidthHz = 46.875f;
    float protectionDecay = 0.0f;
    float leftBehindDecay = 0.0f;   // what lingering protection left behind fades by besides protectionDecay
    std::vector<float> protection, heldProtection;
    // heldProtection as it was when notes last began after a settled while.
    std::vector<float> heldBeforeNotesBegan;
    // 1 where an old note's own partial lies in this frame of a hand-over, else 0; anyWithdrawn
    // says whether any bin is 1.
    std::vector<float> withdrawn;
    bool anyWithdrawn = false;
    // 1 where a partial has protected the bin since a partial last began, else 0; and the
    // frames since then, counted up to onsetSettleFrames.
    std::vector<float> protectedSinceOnset;
    int framesSinceOnset = 0;
};

} // namespace tarnwell
