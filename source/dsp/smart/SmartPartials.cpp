#include "dsp/smart/SmartPartials.h"

#include "dsp/smart/HarmonicMatch.h"
#include "dsp/smart/SmartLevels.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Constants.h"
#include "dsp/core/Decibels.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
// Where partials are looked for: from the lowest pitch followed up to 9 kHz, just below the top
// of the cut (9.5 kHz).
constexpr float highestPartialHz = 9000.0f;
// The spectral flatness that sets the tonality is measured from the lowest pitch up to 6 kHz.
constexpr float highestFlatnessHz = 6000.0f;

// Each bin's power counts from 1e-14 (-140 dB) up, so that an empty bin leaves the logarithm of
// the product finite.
constexpr double powerFloor = 1e-14;
// A product of 16 such powers (1e-14 to about 1e7 each) stays far inside a double's range.
constexpr int factorsBetweenRescaling = 16;
constexpr double ln2 = 0.6931471805599453;

// Noise has a spectral flatness near 0.56, a few clean partials near 0: tonality is 0 from a
// flatness of 0.4 up and 1 from 0.1 down.
constexpr float tonelessFlatness = 0.4f;
constexpr float flatnessSpanToTonal = 0.3f;

// A partial lies at most 40 dB below the frame's largest bin, and above -90.5 dB whatever
// the level.
constexpr float quietestPartial = 0.00003f;
constexpr float lowestPartialBelowLargest = 0.01f;

// A partial must stand out from its surroundings, not just be a ripple on a broad hump: at
// least twice the mean of the bins 2 to 7 away on either side (the nearer ones lie in its own
// window lobe), never reading DC.
constexpr int neighbourhoodReach = 7;
constexpr int nearestNeighbour = 2;
constexpr int lowestNeighbourBin = 1;
constexpr float standOutFactor = 2.0f;
// A window's side lobes lie within four bins of their main lobe and at least 31 dB below it: a
// peak 20 dB or more below a bin two to four bins away may be one.
constexpr int sidelobeReach = 4;
constexpr float sidelobeBelowLargest = 0.1f;
// Two low partials under two bins apart (a chord's A3 and C4 are 1.8 apart) share one lobe,
// and the weaker is no peak of its own. Below 600 Hz, where chords' partials lie that close and
// vibrato or a choir's spread do not yet widen a lobe, a bin two from a partial holding at most
// 12 dB less than it, and four times what the partial alone would leave there, holds another.
constexpr float hiddenBelowPartial = 0.25f;
constexpr float hiddenAboveLobe = 4.0f;
constexpr float highestHidingPartialHz = 600.0f;
constexpr int hiddenReachBins = 2;
// A frame this tonal is all partials: a peak in it is one though it does not stand out.
constexpr float settledChordTonality = 0.9f;
// The number of neighbours with the whole neighbourhood inside the spectrum.
constexpr int fullNeighbourhood = 2 * (neighbourhoodReach - nearestNeighbour + 1);

// Bins at or below -140 dB read -140 dB, which keeps the peak interpolation finite.
constexpr DecibelFloor binLevelFloor { -140.0, 1.0e-7 };
// A parabola flatter than this (dB per bin squared) has no peak to place: the bin stands.
constexpr float flattestPeakCurvature = -0.000001f;
// The peak lies nearer its bin than either neighbour.
constexpr float largestPeakOffsetBins = 0.5f;

// The level of a frame without partials. A partial lies above -90.5 dB, so no other level
// reaches this floor.
constexpr DecibelFloor peakLevelFloor { -100.0, 1.0e-5 };
// Quiet material (below -62 dB) has no say; from -48 dB up it counts fully.
constexpr float gateClosedDb = -62.0f;
constexpr float gateOpenDb = -48.0f;

// A pitch is only looked for in material loud enough (a gate of 0.6: its strongest partial above
// -53.6 dB) and tonal enough.
constexpr float gateToConfirm = 0.6f;
constexpr float tonalityToConfirm = 0.35f;
// A note stays current for a pitch hold after the last frame that confirmed it.
constexpr double pitchHoldSeconds = smartLevels::pitchHoldSeconds;
// A new note shows itself in a partial that begins with it no more than 30 dB below the frame's
// largest bin, within a pitch hold before the change is confirmed (which may take that long when
// the pitch passes through another one first), and rises above what its place held lately; a
// chord's root that moves to another of its tones, or a partial of a held chord coming back
// from the trough of a beat, brings none.
constexpr float onsetBelowLargest = 0.03f;

// Pitch candidates lie a 48th of an octave (25 cents) apart.
constexpr int candidatesPerOctave = 48;
// Neighbouring candidates scoring within 0.1 % of the best tie with it (window leakage).
constexpr float tieFraction = 0.999f;
// The partials on the best candidate's series must carry more than 45 % of their amplitude.
constexpr float confirmingShare = 0.45f;

float at (const std::vector<float>& magnitude, int bin) noexcept
{
    return magnitude[static_cast<size_t> (bin)];
}

/** The largest amplitude in bins first to last, 0 with none. Four bins side by side: the order
    of comparisons does not change a maximum. */
float largestMagnitude (const std::vector<float>& magnitude, int first, int last) noexcept
{
    Float4 lanesLargest = Float4::broadcast (0.0f);
    int bin = first;
    for (; bin + 3 <= last; bin += 4)
        lanesLargest = Float4::max (lanesLargest, Float4::load (&magnitude[static_cast<size_t> (bin)]));
    float largest = 0.0f;
    for (; bin <= last; ++bin)
        largest = std::max (largest, at (magnitude, bin));
    float lanes[4];
    lanesLargest.store (lanes);
    for (const float lane : lanes)
        largest = std::max (largest, lane);
    return largest;
}

struct PowerSums
{
    double logSum = 0.0;   // of the bins' powers
    double sum = 0.0;
};

/** The logarithms of the bins' powers summed as the logarithm of their product, kept in range
    by moving its binary exponent out every few factors. Four running products and sums, so
    that the multiplications do not wait on one another. */
PowerSums sumPowers (const std::vector<float>& magnitude, int first, int last) noexcept
{
    double product[4] { 1.0, 1.0, 1.0, 1.0 }, powerSum[4] {};
    int exponentSum = 0;
    const auto moveExponentOut = [&exponentSum] (double& x) {
        int exponent = 0;
        x = std::frexp (x, &exponent);
        exponentSum += exponent;
    };
    const auto power = [&magnitude] (int bin) { return static_cast<double> (at (magnitude, bin)) * at (magnitude, bin) + powerFloor; };

    int bin = first;
    for (int group = 1; bin + 3 <= last; bin += 4, ++group)
    {
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const double p = power (bin + static_cast<int> (lane));
            product[lane] *= p;
            powerSum[lane] += p;
        }
        if (group % factorsBetweenRescaling == 0)
            for (double& lane : product)
                moveExponentOut (lane);
    }
    for (; bin <= last; ++bin)
    {
        const double p = power (bin);
        product[0] *= p;
        powerSum[0] += p;
    }
    for (double& lane : product)
        moveExponentOut (lane);
    return { std::log ((product[0] * product[1]) * (product[2] * product[3])) + exponentSum * ln2,
             (powerSum[0] + powerSum[1]) + (powerSum[2] + powerSum[3]) };
}

/** The spectral flatness of bins first to last: the geometric over the arithmetic mean of their
    power. 1 with no bins. */
float spectralFlatness (const std::vector<float>& magnitude, int first, int last) noexcept
{
    if (first > last)
        return 1.0f;
    const PowerSums sums = sumPowers (magnitude, first, last);
    const double count = last - first + 1;
    return static_cast<float> (std::exp (sums.logSum / count) / (sums.sum / count));
}
} // namespace

void SmartPartials::prepare (double sampleRate, int hopSize, int newNumBins, float newBinWidth)
{
    numBins = newNumBins;
    binWidth = newBinWidth;
    pairMaximum.assign (static_cast<size_t> (numBins + 1), 0.0f);
    peakBins.assign (static_cast<size_t> (numBins), 0);

    pitchHoldFrames = static_cast<int> (pitchHoldSeconds * sampleRate / hopSize);
    noteTracker.prepare (pitchHoldFrames);

    // A peak needs a bin below it that is not DC.
    firstBin = std::max (static_cast<int> (lowestPitchHz / binWidth), lowestNeighbourBin + 1);
    lastBin = std::min (static_cast<int> (highestPartialHz / binWidth), numBins - 1 - neighbourhoodReach);
    lastFlatnessBin = std::min (static_cast<int> (highestFlatnessHz / binWidth), lastBin);
    // Partials lie up to lastBin; their levels are read one bin either side.
    levels.prepare (lastBin + 2, binWidth, hopSize / sampleRate);

    // Detection reads the neighbourhood of its highest bin, the pitch search one bin above the
    // eighth harmonic of its highest candidate.
    dryBinsRead = lastBin + neighbourhoodReach + 1;
    for (size_t s = 0; s < static_cast<size_t> (numPitchCandidates); ++s)
    {
        candidateHz[s] = static_cast<float> (lowestPitchHz * std::pow (2.0, static_cast<double> (s) / candidatesPerOctave));
        bool beyond = false;
        for (size_t h = 0; h < numHarmonicsScored; ++h)
        {
            const int k = static_cast<int> (static_cast<float> (h + 1) * candidateHz[s] / binWidth);
            beyond = beyond || k + 1 >= numBins;
            candidateBin[s][h] = beyond ? numBins : k;
            if (! beyond)
                dryBinsRead = std::max (dryBinsRead, k + 2);
        }
    }

    reset();
}

void SmartPartials::reset() noexcept
{
    numPartials = 0;
    noteHz = 0.0f;
    holdFrames = 0;
    noteTracker.reset();
    noteChanged = false;
    levels.reset();
}

TARNWELL_ALSO_FOR_AVX2
void SmartPartials::detect (const std::vector<float>& dryMagnitude, bool listShown) noexcept
{
    const float flatness = spectralFlatness (dryMagnitude, firstBin, lastFlatnessBin);
    tonality = std::clamp ((tonelessFlatness - flatness) / flatnessSpanToTonal, 0.0f, 1.0f);

    const float largest = largestMagnitude (dryMagnitude, firstBin, lastBin);
    levels.follow (dryMagnitude, std::max (quietestPartial, onsetBelowLargest * largest));
    numPartials = 0;
    float gate = 0.0f;
    // Toneless (noise, a cymbal), every partial would weigh 0 and no pitch could be confirmed:
    // unless a display shows them, they are not worth finding.
    if (tonality > 0.0f || listShown)
    {
        const float threshold = std::max (quietestPartial, lowestPartialBelowLargest * largest);
        const int numPeaks = keepPeaksStandingOut (dryMagnitude, findPeaks (dryMagnitude, threshold));
        for (int p = 0; p < numPeaks; ++p)
            addPartial (interpolatePeak (dryMagnitude, peakBins[static_cast<size_t> (p)]));
        addPartialsHiddenInLobes (dryMagnitude, numPeaks);
        gate = weighPartials();
    }
    const bool confirmed = gate > gateToConfirm && tonality > tonalityToConfirm && numPartials > 0 && findFundamental (dryMagnitude);
    noteChanged = noteTracker.update (confirmed ? noteHz : 0.0f, partialHz.data(), partialAmp.data(), numPartials,
                                      areNotesBeginning());
    if (noteChanged)
        levels.freezeLevelBefore();
    levels.push (dryMagnitude);

    if (! confirmed && holdFrames > 0)
        --holdFrames;
}

int SmartPartials::findPeaks (const std::vector<float>& dryMagnitude, float threshold) noexcept
{
    // The local maxima above the threshold, listed without a branch per bin: on noise about
    // every third bin is one, at random, and a branch on it would mostly guess wrong.
    int numPeaks = 0;
    for (int b = firstBin; b <= lastBin; ++b)
    {
        const float a = at (dryMagnitude, b);
        peakBins[static_cast<size_t> (numPeaks)] = b;
        numPeaks += static_cast<int> (a >= threshold) * static_cast<int> (a > at (dryMagnitude, b - 1)) * static_cast<int> (a >= at (dryMagnitude, b + 1));
    }
    return numPeaks;
}

int SmartPartials::keepPeaksStandingOut (const std::vector<float>& dryMagnitude, int numPeaks) noexcept
{
    // In place, without a branch per peak. In a chord the neighbourhood holds the other notes'
    // partials, and a partial of its own may not stand out from them: one followed since it
    // began with a note, and not merely the side lobe of a louder one, is kept all the same. So
    // is every peak that is no side lobe in a clearly tonal frame while no new notes are
    // beginning, where its place has not fallen far below what it held before the last notes
    // began: the held chord's own, such as one that lost its following when its note was
    // played again and the old sound's release briefly cancelled it, but not the release of a
    // note before them (a sampled voice's release carries the room it was recorded in for
    // seconds). While new notes begin, a peak that stands out from nothing is as likely the
    // release of the notes before them.
    const bool chordSettled = tonality >= settledChordTonality && ! areNotesBeginning();
    int numStandingOut = 0;
    for (int p = 0; p < numPeaks; ++p)
    {
        const int b = peakBins[static_cast<size_t> (p)];
        peakBins[static_cast<size_t> (numStandingOut)] = b;
        numStandingOut += static_cast<int> (standsOut (dryMagnitude, b) || (((chordSettled && levels.isHeldSinceNotesBegan (dryMagnitude, b)) || levels.isFollowed (b)) && ! isSidelobe (dryMagnitude, b)));
    }
    return numStandingOut;
}

bool SmartPartials::standsOut (const std::vector<float>& dryMagnitude, int bin) const noexcept
{
    float neighbourSum = 0.0f;
    int neighbours = 0;
    if (bin - neighbourhoodReach >= lowestNeighbourBin && bin + neighbourhoodReach <= numBins - 1)
    {
        // Away from the ends: the same bins added in the same order, without a test per bin.
        for (int j = bin - neighbourhoodReach; j <= bin - nearestNeighbour; ++j)
            neighbourSum += at (dryMagnitude, j);
        for (int j = bin + nearestNeighbour; j <= bin + neighbourhoodReach; ++j)
            neighbourSum += at (dryMagnitude, j);
        neighbours = fullNeighbourhood;
    }
    else
    {
        const int last = std::min (bin + neighbourhoodReach, numBins - 1);
        for (int j = std::max (bin - neighbourhoodReach, lowestNeighbourBin); j <= last; ++j)
        {
            if (std::abs (j - bin) >= nearestNeighbour)
            {
                neighbourSum += at (dryMagnitude, j);
                ++neighbours;
            }
        }
    }
    return neighbours == 0 || ! (standOutFactor * neighbourSum / static_cast<float> (neighbours) > at (dryMagnitude, bin));
}

bool SmartPartials::isSidelobe (const std::vector<float>& dryMagnitude, int bin) const noexcept
{
    const int first = std::max (bin - sidelobeReach, lowestNeighbourBin);
    const int last = std::min (bin + sidelobeReach, numBins - 1);
    float largest = 0.0f;
    for (int j = first; j <= last; ++j)
        largest = std::max (largest, std::abs (j - bin) >= 2 ? at (dryMagnitude, j) : 0.0f);
    return at (dryMagnitude, bin) < sidelobeBelowLargest * largest;
}

SmartPartials::Peak SmartPartials::interpolatePeak (const std::vector<float>& dryMagnitude, int bin) const noexcept
{
    // A parabola through the dB values of three bins finds the peak between them; on a Hann
    // window that is accurate to a small fraction of a bin. Its vertex lies
    // (left - right) / (2 curvature) bins off the centre, (left - right) offset / 4 dB above it.
    const float left = fastGainToDecibels (at (dryMagnitude, bin - 1), binLevelFloor);
    const float centre = fastGainToDecibels (at (dryMagnitude, bin), binLevelFloor);
    const float right = fastGainToDecibels (at (dryMagnitude, bin + 1), binLevelFloor);
    const float curvature = left - 2.0f * centre + right;
    const float offset = curvature < flattestPeakCurvature
                             ? std::clamp (0.5f * (left - right) / curvature, -largestPeakOffsetBins, largestPeakOffsetBins)
                             : 0.0f;
    return { (static_cast<float> (bin) + offset) * binWidth, decibelsToGain (centre - 0.25f * (left - right) * offset) };
}

namespace
{
/** A Hann window's response to a sinusoid d bins away (d at least 1.5), relative to its peak. */
float hannLobe (float d) noexcept
{
    const float x = static_cast<float> (pi) * d;
    return std::abs (std::sin (x) / (x * (1.0f - d * d)));
}
} // namespace

void SmartPartials::addPartialsHiddenInLobes (const std::vector<float>& dryMagnitude, int numPeaks) noexcept
{
    const int found = numPartials;
    for (int i = 0; i < found; ++i)
    {
        const auto index = static_cast<size_t> (i);
        if (partialHz[index] > highestHidingPartialHz)
            continue;
        const float place = partialHz[index] / binWidth;
        const int centre = static_cast<int> (std::lround (place));
        for (const int side : { -1, 1 })
        {
            const int bin = centre + hiddenReachBins * side;
            if (bin < firstBin || bin > lastBin)
                continue;
            const float level = at (dryMagnitude, bin);
            const float lobe = partialAmp[index] * hannLobe (std::abs (static_cast<float> (bin) - place));
            if (! (level > hiddenBelowPartial * partialAmp[index] && level > hiddenAboveLobe * lobe))
                continue;
            bool alreadyListed = false;
            for (int p = 0; p < numPeaks; ++p)
                alreadyListed = alreadyListed || std::abs (peakBins[static_cast<size_t> (p)] - bin) <= 1;
            // While new notes begin, what the notes before left is no partial to protect.
            if (! alreadyListed && ! levels.isLeftBehind (bin))
                addPartial ({ static_cast<float> (bin) * binWidth, level });
        }
    }
}

void SmartPartials::addPartial (Peak peak) noexcept
{
    if (numPartials < maxPartials)
    {
        partialHz[static_cast<size_t> (numPartials)] = peak.hz;
        partialAmp[static_cast<size_t> (numPartials)] = peak.amplitude;
        ++numPartials;
        return;
    }
    // The list is full: the weakest one makes way for a stronger newcomer.
    const auto weakest = static_cast<size_t> (std::min_element (partialAmp.begin(), partialAmp.end()) - partialAmp.begin());
    if (peak.amplitude > partialAmp[weakest])
    {
        partialHz[weakest] = peak.hz;
        partialAmp[weakest] = peak.amplitude;
    }
}

float SmartPartials::weighPartials() noexcept
{
    float strongest = 0.0f;
    for (int i = 0; i < numPartials; ++i)
        strongest = std::max (strongest, partialAmp[static_cast<size_t> (i)]);
    peakLevelDb = fastGainToDecibels (strongest, peakLevelFloor);

    const float gate = std::clamp ((peakLevelDb - gateClosedDb) / (gateOpenDb - gateClosedDb), 0.0f, 1.0f);
    for (int i = 0; i < numPartials; ++i)
    {
        const auto p = static_cast<size_t> (i);
        const float relative = strongest > 0.0f ? partialAmp[p] / strongest : 0.0f;
        const float squareRoot = std::sqrt (relative);
        partialWeight[p] = gate * tonality * squareRoot;
        clashWeight[p] = gate * tonality * std::sqrt (squareRoot);   // fourth root
    }
    return gate;
}

TARNWELL_ALSO_FOR_AVX2
bool SmartPartials::findFundamental (const std::vector<float>& dryMagnitude) noexcept
{
    scoreCandidates (dryMagnitude);
    const int best = bestCandidate();
    return best >= 0 && confirmPitch (candidateHz[static_cast<size_t> (best)]);
}

void SmartPartials::scoreCandidates (const std::vector<float>& dryMagnitude) noexcept
{
    // Harmonic sum: each candidate collects the spectrum at its first eight harmonics,
    // the higher ones weighted a little less.
    // Each harmonic reads the larger of the bins below and above it: worked out once per bin
    // (pairMaximum), as many candidates share them. Harmonics beyond the spectrum read the two
    // zeros past its end, so every candidate sums eight terms without a branch.
    const auto pairs = static_cast<size_t> (numBins + 1);
    for (size_t k = 0; k < pairs; ++k)
        pairMaximum[k] = std::max (dryMagnitude[k], dryMagnitude[k + 1]);
    // Four candidates side by side, each still summing its harmonics in order.
    const auto read = [this] (size_t s, size_t h) { return pairMaximum[static_cast<size_t> (candidateBin[s][h])]; };
    size_t candidate = 0;
    for (; candidate + 4 <= candidateHz.size(); candidate += 4)
    {
        const size_t s = candidate;
        Float4 score = Float4::broadcast (0.0f);
        for (size_t h = 0; h < numHarmonicsScored; ++h)
            score = score + Float4::broadcast (harmonicWeight[h]) * Float4::of (read (s, h), read (s + 1, h), read (s + 2, h), read (s + 3, h));
        score.store (&candidateScore[s]);
    }
    for (; candidate < candidateHz.size(); ++candidate)
    {
        float score = 0.0f;
        for (size_t h = 0; h < numHarmonicsScored; ++h)
            score += harmonicWeight[h] * read (candidate, h);
        candidateScore[candidate] = score;
    }
}

int SmartPartials::bestCandidate() const noexcept
{
    float bestScore = 0.0f;
    int bestIndex = -1;
    for (size_t s = 0; s < candidateHz.size(); ++s)
    {
        if (candidateScore[s] > bestScore)
        {
            bestScore = candidateScore[s];
            bestIndex = static_cast<int> (s);
        }
    }
    if (bestIndex < 0)
        return -1;

    // Neighbouring candidates that read the same bins tie (they differ only by window leakage),
    // and such a plateau spans up to three bins around the peak. Its first candidate can lie a
    // bin and a half below the partial, outside the 3 % that confirmation allows, while its
    // middle lies within half a bin: take the middle.
    const float tieScore = bestScore * tieFraction;
    int first = bestIndex, last = bestIndex;
    while (first > 0 && candidateScore[static_cast<size_t> (first - 1)] >= tieScore)
        --first;
    while (last + 1 < numPitchCandidates && candidateScore[static_cast<size_t> (last + 1)] >= tieScore)
        ++last;
    return (first + last) / 2;
}

bool SmartPartials::confirmPitch (float candidatePitchHz) noexcept
{
    // The candidate only counts if the partials themselves agree that they are its harmonics.
    float matched = 0.0f, weighted = 0.0f, total = 0.0f;
    for (int i = 0; i < numPartials; ++i)
    {
        const float p = partialHz[static_cast<size_t> (i)];
        const float a = partialAmp[static_cast<size_t> (i)];
        const float n = harmonicNumber (p, candidatePitchHz, pitchHarmonics);
        if (n > 0.0f)
        {
            matched += a;
            weighted += (p / n) * a;
        }
        total += a;
    }

    if (matched > 0.0f && matched / total > confirmingShare)
    {
        noteHz = weighted / matched;
        holdFrames = pitchHoldFrames;
        return true;
    }
    return false;
}

} // namespace tarnwell
