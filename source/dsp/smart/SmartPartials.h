#pragma once

#include "dsp/smart/NoteChangeTracker.h"
#include "dsp/smart/PartialLevels.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tarnwell
{

/** What SMART hears in a dry spectrum: its partials (frequency, amplitude, salience), how tonal
    it is, and the note: the fundamental the partials agree on, held for about 350 ms, and
    whether a new note has begun. */
class SmartPartials
{
public:
    static constexpr int maxPartials = 48;

    /** Pitch candidates and hold time for the frame geometry. Allocates: never on the audio
        thread. */
    void prepare (double sampleRate, int hopSize, int numBins, float binWidth);

    /** Forgets the partials and the note; the tonality and level shown stay. */
    void reset() noexcept;

    /** The highest dry bin that detection and pitch search read, plus one. */
    int getBinsRead() const noexcept { return dryBinsRead; }

    /** One analysis frame: the dry amplitudes per bin (SmartSpectrum) in. With listShown false
        a toneless frame lists no partials: they would weigh nothing in the cut, confirm no
        pitch, and only a display would show them. */
    void detect (const std::vector<float>& dryMagnitude, bool listShown = true) noexcept;

    int getNumPartials() const noexcept { return numPartials; }
    float getPartialHz (int i) const noexcept { return partialHz[static_cast<size_t> (i)]; }
    float getPartialAmp (int i) const noexcept { return partialAmp[static_cast<size_t> (i)]; }
    float getPartialWeight (int i) const noexcept { return partialWeight[static_cast<size_t> (i)]; }
    float getClashWeight (int i) const noexcept { return clashWeight[static_cast<size_t> (i)]; }
    float getTonality() const noexcept { return tonality; }
    float getPeakLevelDb() const noexcept { return peakLevelDb; }
    float getNoteHz() const noexcept { return noteHz; }
    bool isPitchCurrent() const noexcept { return holdFrames > 0; }
    int getHoldFrames() const noexcept { return holdFrames; }

    const NoteChangeTracker& getNoteTracker() const noexcept { return noteTracker; }
    /** The dry level of each place before the last change of note. */
    const PartialLevels& getLevels() const noexcept { return levels; }
    /** Whether the last frame confirmed a new note. */
    bool hasNoteChanged() const noexcept { return noteChanged; }
    /** Whether notes began (PartialLevels::hasNoteBegun) within about a pitch hold. */
    bool areNotesBeginning() const noexcept { return levels.areNotesBeginning(); }

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    /** A partial found between bins. */
    struct Peak
    {
        float hz;
        float amplitude;
    };

    // The steps of detect, in order.
    /** Lists the local maxima at or above threshold in peakBins; returns how many. */
    int findPeaks (const std::vector<float>& dryMagnitude, float threshold) noexcept;
    /** Keeps, in place, the listed peaks that stand out from their neighbourhood. */
    int keepPeaksStandingOut (const std::vector<float>& dryMagnitude, int numPeaks) noexcept;
    bool standsOut (const std::vector<float>& dryMagnitude, int bin) const noexcept;
    /** Whether the peak at bin may be the side lobe of a much louder one beside it. */
    bool isSidelobe (const std::vector<float>& dryMagnitude, int bin) const noexcept;
    Peak interpolatePeak (const std::vector<float>& dryMagnitude, int bin) const noexcept;
    void addPartial (Peak peak) noexcept;
    /** Adds the partials hidden in the lobe of a louder low one beside them, at their bin. */
    void addPartialsHiddenInLobes (const std::vector<float>& dryMagnitude, int numPeaks) noexcept;
    /** The peak level and each partial's weights; returns the level gate (0 to 1). */
    float weighPartials() noexcept;
    /** Looks for a pitch the partials confirm; on success sets noteHz and restarts the hold. */
    bool findFundamental (const std::vector<float>& dryMagnitude) noexcept;

    // The steps of findFundamental.
    void scoreCandidates (const std::vector<float>& dryMagnitude) noexcept;
    /** The middle of the best-scoring plateau of candidates, or -1 when none scores. */
    int bestCandidate() const noexcept;
    bool confirmPitch (float candidatePitchHz) noexcept;

    int numBins = 1025;
    float binWidth = 23.4375f;
    int dryBinsRead = 0;
    // The bins detection reads (and their neighbours), and those tonality is measured on.
    int firstBin = 0, lastBin = -1, lastFlatnessBin = -1;
    std::vector<float> pairMaximum;   // max (dryMagnitude[k], dryMagnitude[k + 1]), for the pitch search
    std::vector<int> peakBins;        // a frame's candidate partials, by bin

    std::array<float, maxPartials> partialHz {}, partialAmp {}, partialWeight {};
    // What each partial counts for in the clash map: salience by a gentler law than the shown
    // weight, as a voice's weak upper harmonics 30 to 40 dB down still beat audibly.
    std::array<float, maxPartials> clashWeight {};
    int numPartials = 0;
    float tonality = 0.0f;
    float peakLevelDb = -100.0f;
    float noteHz = 0.0f;
    int holdFrames = 0;
    int pitchHoldFrames = 0;   // about 350 ms of frames

    // At a new note the held protection starts again from the frame that confirmed it, and
    // for one pitch hold the old note's partials (still sounding in its release) protect
    // nothing that the new note does not share.
    NoteChangeTracker noteTracker;
    bool noteChanged = false;
    PartialLevels levels;

    // Pitch candidates a 48th of an octave apart from 70 Hz up to 1 kHz, each scored on the
    // bins below and above its first eight harmonics (numBins: beyond the spectrum, where
    // dryMagnitude holds two zeros).
    static constexpr int numPitchCandidates = 185;
    static constexpr size_t numHarmonicsScored = 8;
    static constexpr std::array<float, numHarmonicsScored> harmonicWeight { 1.0f, 0.92f, 0.84f, 0.76f, 0.68f, 0.6f, 0.52f, 0.44f };
    std::array<float, numPitchCandidates> candidateHz {}, candidateScore {};
    std::array<std::array<int, numHarmonicsScored>, numPitchCandidates> candidateBin {};
};

} // namespace tarnwell
