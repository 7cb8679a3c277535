#pragma once

#include "dsp/smart/cut/ClashProtection.h"
#include "dsp/smart/cut/CutMeter.h"
#include "dsp/smart/cut/RoughnessMap.h"
#include "dsp/smart/cut/WetOverlapAdd.h"

#include "dsp/core/Constants.h"

#include <array>
#include <cmath>
#include <vector>

namespace tarnwell
{

class SmartPartials;

/** SMART's cut: from the dry partials, how rough the tail would sound against them
    (RoughnessMap) less where it belongs to the notes sounding now (ClashProtection), smoothed
    into a cut in dB per bin; then the wet cut by it (WetOverlapAdd) and the cut measured for
    the display (CutMeter). */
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
    float getTailMagnitude (int bin) const noexcept { return tailAmplitude (getTailPowers()[static_cast<size_t> (bin)]); }
    /** Smoothed reduction of the tail's power by the cut, dB (0 or less). */
    float getClashCutDb() const noexcept { return meter.getClashCutDb(); }

    /** Tail power per bin before the cut, both channels added (see tailAmplitude). */
    const std::vector<float>& getTailPowers() const noexcept { return overlapAdd.getTailPowers(); }
    const std::vector<float>& getCutDbs() const noexcept { return cutDb; }

    /** Amplitude of a sinusoid from its power in both channels' sine-windowed bins: the RMS of
        the two channels, times pi / N to undo the window's coherent gain of 2N / pi. */
    float tailAmplitude (float power) const noexcept
    {
        return std::sqrt (0.5f * power) * static_cast<float> (pi) / static_cast<float> (fftSize);
    }

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    /** Adds partial i's roughness to the map around it; returns the bins it reaches, where its
        protection may lie (none when it weighs too little to count). */
    ClashProtection::Span addRoughness (const SmartPartials& partials, int i) noexcept;
    /** Moves each bin's cut toward what its roughness and protection ask; returns whether any
        bin is cut. */
    bool updateCuts() noexcept;
    /** binGain from cutDb. */
    void updateGains() noexcept;

    /** A cut opening toward 0 dB that is shallower than this is taken as open (dB). */
    static constexpr float releasedCutDb = 1.0e-4f;

    int fftSize = 2048;
    int numBins = 1025;
    int maxBin = 405;
    float binWidth = 23.4375f;
    RoughnessMap roughness;
    ClashProtection protection;
    std::array<ClashProtection::Span, ClashProtection::maxPartials> partialSpans {};
    WetOverlapAdd overlapAdd;
    CutMeter meter;
    bool anyBinCut = false;          // whether this frame's mask cuts any bin at all
    bool gainsAreUnity = true;       // binGain holds exactly 1 everywhere
    bool mapsClear = true;           // roughness and protection hold exactly 0 everywhere
    std::vector<float> cutDb, binGain, bandWeight;

    float maxCutSmoothed = 0.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f, depthCoeff = 0.0f;
};

} // namespace tarnwell
