#pragma once

#include "dsp/ComplexFft.h"
#include "dsp/NoteChangeTracker.h"
#include "dsp/RealFft.h"
#include "dsp/SmartSnapshot.h"
#include "dsp/SnapshotLock.h"

#include <array>
#include <cmath>
#include <vector>

namespace tarnwell
{

/** SMART: listens to the dry signal in short-time Fourier frames, finds its partials and the
    note, and cuts from the wet only the bins that would beat against them. The wet is cleaned
    by overlap-add and comes back exactly fftSize samples after it went in.
    Runs whether SMART is on or off: off only sets the largest cut to 0. */
class SmartAnalyser
{
public:
    static constexpr int maxPartials = 48;
    static constexpr int numBands = SmartSnapshot::numBands;

    /** Sizes every buffer for the rate and resets. Allocates: never on the audio thread. */
    void prepare (double newSampleRate);

    /** Clears the rings, the maps and the note; the display values and snapshot stay. */
    void reset();

    /** One sample of the tail-EQ'd wet and of the dry mid in, the cleaned wet of fftSize
        samples ago out. Every hopSize samples this analyses and cleans one frame. */
    void exchange (float wetLeft, float wetRight, float dryMid, float& cleanLeft, float& cleanRight) noexcept
    {
        const auto i = static_cast<size_t> (ringPosition);
        wetInLeft[i] = wetLeft;
        wetInRight[i] = wetRight;
        dryIn[i] = dryMid;
        cleanLeft = wetOutLeft[i];
        cleanRight = wetOutRight[i];
        wetOutLeft[i] = 0.0f;
        wetOutRight[i] = 0.0f;
        ringPosition = (ringPosition + 1) & ringMask;

        if (++hopCounter >= hopSize)
        {
            hopCounter = 0;
            processFrame();
        }
    }

    /** exchange() for numSamples samples at once, the same in every bit: the rings are read
        and written in runs that stop at the ring's end and at each analysis hop. */
    void exchangeBlock (const float* wetLeft, const float* wetRight, const float* dryMid, float* cleanLeft,
                        float* cleanRight, int numSamples) noexcept;

    /** One analysis hop: dry spectrum, partials and note, clash mask, wet cut, publication. */
    void processFrame() noexcept;

    /** Reader side of the display feed (message thread): waits for the lock, copies, releases. */
    void copySnapshot (SmartSnapshot& destination) const noexcept;

    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getNumBins() const noexcept { return numBins; }
    int getMaxBin() const noexcept { return maxBin; }
    float getBinWidth() const noexcept { return binWidth; }

    int getNumPartials() const noexcept { return numPartials; }
    float getPartialHz (int i) const noexcept { return partialHz[static_cast<size_t> (i)]; }
    float getPartialAmp (int i) const noexcept { return partialAmp[static_cast<size_t> (i)]; }
    float getPartialWeight (int i) const noexcept { return partialWeight[static_cast<size_t> (i)]; }
    float getTonality() const noexcept { return tonality; }
    float getPeakLevelDb() const noexcept { return peakLevelDb; }
    float getNoteHz() const noexcept { return noteHz; }
    bool isPitchCurrent() const noexcept { return holdFrames > 0; }
    int getHoldFrames() const noexcept { return holdFrames; }

    float getCutDb (int bin) const noexcept { return cutDb[static_cast<size_t> (bin)]; }
    float getBinGain (int bin) const noexcept { return binGain[static_cast<size_t> (bin)]; }
    float getBandWeight (int bin) const noexcept { return bandWeight[static_cast<size_t> (bin)]; }
    float getDryMagnitude (int bin) const noexcept { return dryMagnitude[static_cast<size_t> (bin)]; }
    float getTailMagnitude (int bin) const noexcept { return tailAmplitude (tailPower[static_cast<size_t> (bin)]); }
    float getClashCutDb() const noexcept { return clashCutDb; }
    int getBandLow (int band) const noexcept { return bandLow[static_cast<size_t> (band)]; }
    int getBandHigh (int band) const noexcept { return bandHigh[static_cast<size_t> (band)]; }

    bool enabled = true;          // the smart switch, set by the engine every block
    float maxCutDb = 0.0f;        // strength x 20 with SMART on, 0 with it off

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    void computeDrySpectrum() noexcept;
    void detectPartials() noexcept;
    bool findFundamental() noexcept;
    void buildClashMask() noexcept;
    void cutBothChannels() noexcept;
    void measureCut() noexcept;

    /** Amplitude of a sinusoid from its power in both channels' sine-windowed bins: the RMS of
        the two channels, times pi / N to undo the window's coherent gain of 2N / pi. */
    float tailAmplitude (float power) const noexcept
    {
        return std::sqrt (0.5f * power) * 3.14159265f / static_cast<float> (fftSize);
    }
    void publishSnapshot() noexcept;

    /** 20 log10 (amplitude) through log2, which the maths library does several times faster
        than log10 (the two differ only in the last bits); -140 dB at 1e-7 and below. */
    static float amplitudeToDb (float amplitude) noexcept
    {
        return amplitude <= 1e-7f ? -140.0f : 6.0205999f * std::log2 (amplitude);
    }

    double sampleRate = 48000.0;
    int fftSize = 2048;
    int hopSize = 512;
    int ringMask = 2047;
    int numBins = 1025;
    int maxBin = 405;
    float binWidth = 23.4375f;
    float overlapGain = 0.5f;
    RealFft fft;                  // the dry frame
    ComplexFft stereoFft;         // both wet channels at once
    std::vector<float> analysisWindow, synthesisWindow;
    std::vector<float> fftBuffer;   // the dry frame in place, or the wet pair as N real and N imaginary parts (a cache line apart)
    std::vector<float> wetInLeft, wetInRight, dryIn;
    std::vector<float> wetOutLeft, wetOutRight;
    // Dry amplitude per bin, up to the highest bin that detection and pitch search read
    // (dryBinsRead); above it the values stay 0.
    std::vector<float> dryMagnitude;
    std::vector<float> pairMaximum;   // max (dryMagnitude[k], dryMagnitude[k + 1]), for the pitch search
    int dryBinsRead = 0;
    // Tail power per bin, both channels added, before the cut; tailAmplitude turns it into the
    // tail's amplitude (the RMS of the two channels) where it is shown.
    std::vector<float> tailPower;
    std::vector<float> roughness, protection, heldProtection;
    std::vector<float> cutDb, binGain, bandWeight;
    int ringPosition = 0;
    int hopCounter = 0;

    std::array<float, maxPartials> partialHz {}, partialAmp {}, partialWeight {};
    // What each partial counts for in the clash map: salience by a gentler law than the shown
    // weight, as a voice's weak upper harmonics 30 to 40 dB down still beat audibly.
    std::array<float, maxPartials> clashWeight {};
    int numPartials = 0;
    float tonality = 0.0f;
    float peakLevelDb = -100.0f;
    float clashCutDb = 0.0f;
    float noteHz = 0.0f;
    int holdFrames = 0;
    int pitchHoldFrames = 0;   // about 350 ms of frames

    // At a new note the held protection starts again from the frame that confirmed it, and
    // for one pitch hold the old note's partials (still sounding in its release) protect
    // nothing that the new note does not share.
    NoteChangeTracker noteTracker;
    bool noteChanged = false;

    float maxCutSmoothed = 0.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f, protectionDecay = 0.0f, depthCoeff = 0.0f;

    std::array<int, numBands> bandLow {}, bandHigh {};

    // Pitch candidates a 48th of an octave apart from 70 Hz up to 1 kHz, each scored on the
    // bins below and above its first eight harmonics (numBins: beyond the spectrum, where
    // dryMagnitude holds two zeros).
    static constexpr int numPitchCandidates = 185;
    static constexpr size_t numHarmonicsScored = 8;
    static constexpr std::array<float, numHarmonicsScored> harmonicWeight { 1.0f, 0.92f, 0.84f, 0.76f, 0.68f, 0.6f, 0.52f, 0.44f };
    std::array<float, numPitchCandidates> candidateHz {}, candidateScore {};
    std::array<std::array<int, numHarmonicsScored>, numPitchCandidates> candidateBin {};

    mutable SnapshotLock snapshotLock;
    SmartSnapshot snapshot;
};

} // namespace tarnwell
