#pragma once

#include "dsp/core/ComplexFft.h"
#include "dsp/core/Constants.h"
#include "dsp/core/SplitComplexBuffer.h"

#include <cmath>
#include <vector>

namespace tarnwell
{

class NoteChangeTracker;
class PartialLevels;
class SmartPartials;

/** SMART's cut: from the dry partials, a mask of the bins where the tail would beat against
    them (roughness, less where the partials themselves are protected), smoothed into a cut in
    dB per bin; then both wet channels of a frame transformed, cut, transformed back and
    overlap-added into the cleaned wet. Also measures the cut the frame made. */
class ClashCut
{
public:
    /** Transform, windows and maps for 2^order samples, bins binWidth apart, frames
        framePeriod seconds apart. Allocates: never on the audio thread. */
    void prepare (int order, float binWidth, double framePeriod);

    /** Clears the maps and the cut; the measured cut shown stays. */
    void reset() noexcept;

    /** The cut for this frame from the partials found in it; maxCutDb is the deepest cut
        allowed (0 with SMART off). */
    void buildClashMask (const SmartPartials& partials, float maxCutDb) noexcept;

    /** The frame of the wet rings that starts at their oldest sample (ringPosition), cut and
        added into the output rings. With tailShown false nothing shows the tail's spectrum or
        the measured cut: a frame with nothing to cut then skips the transform, whose only use
        would be those read-outs (the measured cut falls back toward 0 as without a cut). */
    void cutBothChannels (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                          std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, int ringPosition,
                          bool tailShown = true) noexcept;

    /** The highest bin ever cut (9.5 kHz); above it the gain is exactly 1. */
    int getMaxBin() const noexcept { return maxBin; }
    float getCutDb (int bin) const noexcept { return cutDb[static_cast<size_t> (bin)]; }
    float getBinGain (int bin) const noexcept { return binGain[static_cast<size_t> (bin)]; }
    float getTailMagnitude (int bin) const noexcept { return tailAmplitude (tailPower[static_cast<size_t> (bin)]); }
    /** Smoothed reduction of the tail's power by the cut, dB (0 or less). */
    float getClashCutDb() const noexcept { return clashCutDb; }

    /** Tail power per bin before the cut, both channels added (see tailAmplitude). */
    const std::vector<float>& getTailPowers() const noexcept { return tailPower; }
    const std::vector<float>& getCutDbs() const noexcept { return cutDb; }

    /** Amplitude of a sinusoid from its power in both channels' sine-windowed bins: the RMS of
        the two channels, times pi / N to undo the window's coherent gain of 2N / pi. */
    float tailAmplitude (float power) const noexcept
    {
        return std::sqrt (0.5f * power) * static_cast<float> (pi) / static_cast<float> (fftSize);
    }

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    /** Where a partial protects the tail, and how deeply (0 to 1); withdrawn when it is the
        old note's own at a hand-over, whose place keeps nothing of its protection. */
    struct Protection
    {
        float hz;
        float depth;
        bool withdrawn = false;
    };

    // The steps of buildClashMask.
    /** Adds partial i's roughness to the map around it, and its protection. */
    void addPartial (const SmartPartials& partials, int i) noexcept;
    /** Roughness on bins first to last from a partial whose dissonance curve has the given scale. */
    void addRoughness (float partialHz, float curveScale, int first, int last, float nearWeight, float farWeight) noexcept;
    Protection protectionFor (const SmartPartials& partials, int i, float clashWeight) const noexcept;
    void addProtection (Protection where, int first, int last) noexcept;
    /** Marks the protected width around hz as withdrawn for this frame. */
    void withdrawProtection (float hz) noexcept;
    /** Moves each bin's cut toward what its roughness and protection ask; returns whether any
        bin is cut. */
    bool updateCuts() noexcept;
    /** binGain from cutDb. */
    void updateGains() noexcept;
    /** Lingering protection that no partial has renewed since new partials began fades fast. */
    void fadeWhatWasLeftBehind (const SmartPartials& partials) noexcept;
    /** While new notes begin, the places the notes before them left keep no lingering
        protection, and places that sound on as before them, or that no new note is near
        (unless the pitch search is handing over), keep the protection they had then, whatever
        partial is found there now. */
    void settleWhatTheNotesBeforeHeld (const PartialLevels& levels, bool handingOver) noexcept;
    void addUncut (const std::vector<float>& wetInLeft, const std::vector<float>& wetInRight,
                   std::vector<float>& wetOutLeft, std::vector<float>& wetOutRight, size_t start) noexcept;

    void measureCut() noexcept;

    /** A cut opening toward 0 dB that is shallower than this is taken as open (dB). */
    static constexpr float releasedCutDb = 1.0e-4f;

    int fftSize = 2048;
    int numBins = 1025;
    int maxBin = 405;
    float binWidth = 23.4375f;
    float protectedWidthHz = 46.875f;   // around a partial: where it is protected and roughens by its shown weight
    float overlapGain = 0.5f;
    ComplexFft stereoFft;            // both wet channels at once
    std::vector<float> synthesisWindow;
    std::vector<float> uncutWindow;  // both windows and the overlap gain: a frame with no cut
    bool anyBinCut = false;          // whether this frame's mask cuts any bin at all
    bool gainsAreUnity = true;       // binGain holds exactly 1 everywhere
    bool mapsClear = true;           // roughness and protection hold exactly 0 everywhere
    SplitComplexBuffer wetPair;      // left as the real parts, right as the imaginary parts
    // Tail power per bin, both channels added, before the cut; tailAmplitude turns it into the
    // tail's amplitude (the RMS of the two channels) where it is shown.
    std::vector<float> tailPower;
    std::vector<float> roughness, protection, heldProtection;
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
    std::vector<float> cutDb, binGain, bandWeight;

    float maxCutSmoothed = 0.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f, protectionDecay = 0.0f, depthCoeff = 0.0f;
    float leftBehindDecay = 0.0f;   // what lingering protection left behind fades by besides protectionDecay
    float clashCutDb = 0.0f;
};

} // namespace tarnwell
