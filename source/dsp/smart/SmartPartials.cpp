#include "dsp/smart/SmartPartials.h"

#include "dsp/smart/HarmonicMatch.h"

#include "dsp/core/AlsoForAvx2.h"
#include "dsp/core/Decibels.h"
#include "dsp/core/Float4.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

namespace
{
// Bins at or below -140 dB read -140 dB, which keeps the peak interpolation finite.
constexpr DecibelFloor binLevelFloor { -140.0, 1.0e-7 };
// The level of a frame without partials. A partial lies above -90.5 dB, so no other level
// reaches this floor.
constexpr DecibelFloor peakLevelFloor { -100.0, 1.0e-5 };
} // namespace

void SmartPartials::prepare (double sampleRate, int hopSize, int newNumBins, float newBinWidth)
{
    numBins = newNumBins;
    binWidth = newBinWidth;
    pairMaximum.assign (static_cast<size_t> (numBins + 1), 0.0f);
    peakBins.assign (static_cast<size_t> (numBins), 0);

    pitchHoldFrames = static_cast<int> (0.35 * sampleRate / hopSize);
    noteTracker.prepare (pitchHoldFrames);

    // Detection reads up to 7 bins above 9 kHz, the pitch search one bin above the eighth
    // harmonic of its highest candidate.
    dryBinsRead = std::min (static_cast<int> (9000.0f / binWidth), numBins - 8) + 8;
    for (size_t s = 0; s < static_cast<size_t> (numPitchCandidates); ++s)
    {
        candidateHz[s] = static_cast<float> (70.0 * std::pow (2.0, static_cast<double> (s) / 48.0));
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
}

TARNWELL_ALSO_FOR_AVX2
void SmartPartials::detect (const std::vector<float>& dryMagnitude) noexcept
{
    const auto mag = [&dryMagnitude] (int b) { return dryMagnitude[static_cast<size_t> (b)]; };

    const int lo = std::max (static_cast<int> (70.0f / binWidth), 2);
    const int hi = std::min (static_cast<int> (9000.0f / binWidth), numBins - 8);
    const int flatnessEnd = std::min (static_cast<int> (6000.0f / binWidth), hi);

    // Tonality from the spectral flatness (geometric over arithmetic mean of the power):
    // near 0.56 for noise, near 0 for a few clean partials.
    float flatness = 1.0f;
    float peakMagnitude = 0.0f;
    if (lo <= hi)
    {
        // Four bins side by side: the order of comparisons does not change a maximum.
        Float4 peaks = Float4::broadcast (0.0f);
        int bin = lo;
        for (; bin + 3 <= hi; bin += 4)
            peaks = Float4::max (peaks, Float4::load (&dryMagnitude[static_cast<size_t> (bin)]));
        for (; bin <= hi; ++bin)
            peakMagnitude = std::max (peakMagnitude, mag (bin));
        float lanes[4];
        peaks.store (lanes);
        for (const float lane : lanes)
            peakMagnitude = std::max (peakMagnitude, lane);

        if (lo <= flatnessEnd)
        {
            // The sum of the logarithms is taken as the logarithm of the product, kept in
            // range by moving its binary exponent out every 16 factors (each is 1e-14 or more).
            // Four running products and sums, so that the multiplications do not wait on
            // one another.
            double product[4] { 1.0, 1.0, 1.0, 1.0 }, powerSum[4] {};
            int exponentSum = 0;
            const auto moveExponentOut = [&exponentSum] (double& x) {
                int exponent = 0;
                x = std::frexp (x, &exponent);
                exponentSum += exponent;
            };
            int b = lo;
            for (int group = 1; b + 3 <= flatnessEnd; b += 4, ++group)
            {
                for (size_t lane = 0; lane < 4; ++lane)
                {
                    const double p = static_cast<double> (mag (b + static_cast<int> (lane))) * mag (b + static_cast<int> (lane)) + 1e-14;
                    product[lane] *= p;
                    powerSum[lane] += p;
                }
                if (group % 16 == 0)
                    for (double& lane : product)
                        moveExponentOut (lane);
            }
            for (; b <= flatnessEnd; ++b)
            {
                const double p = static_cast<double> (mag (b)) * mag (b) + 1e-14;
                product[0] *= p;
                powerSum[0] += p;
            }
            for (double& lane : product)
                moveExponentOut (lane);
            const double logSum = std::log ((product[0] * product[1]) * (product[2] * product[3])) + exponentSum * 0.6931471805599453;
            const double count = flatnessEnd - lo + 1;
            const double totalPower = (powerSum[0] + powerSum[1]) + (powerSum[2] + powerSum[3]);
            flatness = static_cast<float> (std::exp (logSum / count) / (totalPower / count));
        }
    }
    tonality = std::clamp ((0.4f - flatness) / 0.3f, 0.0f, 1.0f);

    numPartials = 0;
    const float threshold = std::max (0.00003f, 0.01f * peakMagnitude);

    // The local maxima above the threshold, listed without a branch per bin: on noise about
    // every third bin is one, at random, and a branch on it would mostly guess wrong.
    int numPeaks = 0;
    for (int b = lo; b <= hi; ++b)
    {
        const float a = mag (b);
        peakBins[static_cast<size_t> (numPeaks)] = b;
        numPeaks += static_cast<int> (a >= threshold) * static_cast<int> (a > mag (b - 1)) * static_cast<int> (a >= mag (b + 1));
    }

    // A partial must stand out from its surroundings, not just be a ripple on a broad hump:
    // the list keeps the peaks that do, in place.
    int numStandingOut = 0;
    for (int p = 0; p < numPeaks; ++p)
    {
        const int b = peakBins[static_cast<size_t> (p)];
        float neighbourSum = 0.0f;
        int neighbours = 0;
        if (b - 7 >= 1 && b + 7 <= numBins - 1)
        {
            // Away from the ends: the same twelve bins added in the same order, without a test
            // per bin.
            for (int j = b - 7; j <= b - 2; ++j)
                neighbourSum += mag (j);
            for (int j = b + 2; j <= b + 7; ++j)
                neighbourSum += mag (j);
            neighbours = 12;
        }
        else
        {
            for (int j = std::max (b - 7, 1); j <= std::min (b + 7, numBins - 1); ++j)
            {
                if (std::abs (j - b) >= 2)
                {
                    neighbourSum += mag (j);
                    ++neighbours;
                }
            }
        }
        const bool standsOut = neighbours == 0 || ! (2.0f * neighbourSum / static_cast<float> (neighbours) > mag (b));
        peakBins[static_cast<size_t> (numStandingOut)] = b;
        numStandingOut += static_cast<int> (standsOut);
    }

    for (int p = 0; p < numStandingOut; ++p)
    {
        const int b = peakBins[static_cast<size_t> (p)];
        const float a = mag (b);

        // A parabola through the dB values of three bins finds the peak between them; on a
        // Hann window that is accurate to a small fraction of a bin.
        const float left = fastGainToDecibels (mag (b - 1), binLevelFloor), centre = fastGainToDecibels (a, binLevelFloor),
                    right = fastGainToDecibels (mag (b + 1), binLevelFloor);
        const float curvature = left - 2.0f * centre + right;
        const float offset = curvature < -0.000001f ? std::clamp (0.5f * (left - right) / curvature, -0.5f, 0.5f) : 0.0f;
        const float frequency = (static_cast<float> (b) + offset) * binWidth;
        const float amplitude = decibelsToGain (centre - 0.25f * (left - right) * offset);

        if (numPartials < maxPartials)
        {
            partialHz[static_cast<size_t> (numPartials)] = frequency;
            partialAmp[static_cast<size_t> (numPartials)] = amplitude;
            ++numPartials;
        }
        else
        {
            // The list is full: the weakest one makes way for a stronger newcomer.
            const auto weakest = static_cast<size_t> (std::min_element (partialAmp.begin(), partialAmp.end()) - partialAmp.begin());
            if (amplitude > partialAmp[weakest])
            {
                partialHz[weakest] = frequency;
                partialAmp[weakest] = amplitude;
            }
        }
    }

    float strongest = 0.0f;
    for (int i = 0; i < numPartials; ++i)
        strongest = std::max (strongest, partialAmp[static_cast<size_t> (i)]);
    peakLevelDb = fastGainToDecibels (strongest, peakLevelFloor);

    // Quiet material (below -62 dB) has no say; from -48 dB up it counts fully.
    const float gate = std::clamp ((peakLevelDb + 62.0f) / 14.0f, 0.0f, 1.0f);
    for (int i = 0; i < numPartials; ++i)
    {
        const auto p = static_cast<size_t> (i);
        const float relative = strongest > 0.0f ? partialAmp[p] / strongest : 0.0f;
        const float squareRoot = std::sqrt (relative);
        partialWeight[p] = gate * tonality * squareRoot;
        clashWeight[p] = gate * tonality * std::sqrt (squareRoot);   // fourth root
    }

    const bool confirmed = gate > 0.6f && tonality > 0.35f && numPartials > 0 && findFundamental (dryMagnitude);
    noteChanged = noteTracker.update (confirmed ? noteHz : 0.0f, partialHz.data(), partialAmp.data(), numPartials);

    // A note stays current for about 350 ms after the last frame that confirmed it.
    if (! confirmed && holdFrames > 0)
        --holdFrames;
}

TARNWELL_ALSO_FOR_AVX2
bool SmartPartials::findFundamental (const std::vector<float>& dryMagnitude) noexcept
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
        return false;

    // Neighbouring candidates that read the same bins tie (they differ only by window leakage),
    // and such a plateau spans up to three bins around the peak. Its first candidate can lie a
    // bin and a half below the partial, outside the 3 % that confirmation allows, while its
    // middle lies within half a bin: take the middle.
    const float tieScore = bestScore * 0.999f;
    int first = bestIndex, last = bestIndex;
    while (first > 0 && candidateScore[static_cast<size_t> (first - 1)] >= tieScore)
        --first;
    while (last + 1 < numPitchCandidates && candidateScore[static_cast<size_t> (last + 1)] >= tieScore)
        ++last;
    const float best = candidateHz[static_cast<size_t> ((first + last) / 2)];

    // The candidate only counts if the partials themselves agree that they are its harmonics.
    float matched = 0.0f, weighted = 0.0f, total = 0.0f;
    for (int i = 0; i < numPartials; ++i)
    {
        const float p = partialHz[static_cast<size_t> (i)];
        const float a = partialAmp[static_cast<size_t> (i)];
        const float n = harmonicNumber (p, best, pitchHarmonics);
        if (n > 0.0f)
        {
            matched += a;
            weighted += (p / n) * a;
        }
        total += a;
    }

    if (matched > 0.0f && matched / total > 0.45f)
    {
        noteHz = weighted / matched;
        holdFrames = pitchHoldFrames;
        return true;
    }
    return false;
}

} // namespace tarnwell
