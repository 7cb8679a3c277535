#pragma once

#include "dsp/smart/cut/ClashCut.h"
#include "dsp/smart/SmartPartials.h"
#include "dsp/smart/SmartSnapshot.h"
#include "dsp/smart/SmartSnapshotFeed.h"
#include "dsp/smart/SmartSpectrum.h"

#include <vector>

namespace tarnwell
{

/** SMART: listens to the dry signal in short-time Fourier frames, finds its partials and the
    note, and cuts from the wet only the bins that would beat against them. The wet is cleaned
    by overlap-add and comes back exactly fftSize samples after it went in.
    Runs whether SMART is on or off: off only sets the largest cut to 0.
    This owns the rings and runs a frame every hop: SmartSpectrum, SmartPartials, ClashCut and
    SmartSnapshotFeed do the work. */
class SmartAnalyser
{
public:
    static constexpr int maxPartials = SmartPartials::maxPartials;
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
    void copySnapshot (SmartSnapshot& destination) const noexcept { feed.copy (destination); }

    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getNumBins() const noexcept { return numBins; }
    int getMaxBin() const noexcept { return clashCut.getMaxBin(); }
    float getBinWidth() const noexcept { return binWidth; }

    /** What the last frame found, what it cut and how the display bands lie. */
    const SmartPartials& getPartials() const noexcept { return partials; }
    const ClashCut& getClashCut() const noexcept { return clashCut; }
    const SmartSnapshotFeed& getSnapshotFeed() const noexcept { return feed; }

    bool enabled = true;          // the smart switch, set by the engine every block
    // Whether anything shows what SMART finds (an open editor): while nothing does, the tail's
    // spectrum, the measured cut and the snapshot are left out wherever they change nothing heard.
    bool shown = true;
    float maxCutDb = 0.0f;        // strength x 20 with SMART on, 0 with it off

private:
    friend struct SmartAnalyserProbe;   // white-box access for the unit tests

    double sampleRate = 48000.0;
    int fftSize = 2048;
    int hopSize = 512;
    int ringMask = 2047;
    int numBins = 1025;
    float binWidth = 23.4375f;
    std::vector<float> wetInLeft, wetInRight, dryIn;
    std::vector<float> wetOutLeft, wetOutRight;
    int ringPosition = 0;
    int hopCounter = 0;

    SmartSpectrum spectrum;
    SmartPartials partials;
    ClashCut clashCut;
    SmartSnapshotFeed feed;
};

} // namespace tarnwell
