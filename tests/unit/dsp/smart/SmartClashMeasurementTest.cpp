// What SMART is for, measured on the whole engine: a held note, then a note a semitone up
// while the first one's tail still rings. During the second note, how much of the old tail
// that beats against the new partials is removed, and how much of the in-tune tail is kept.

#include "TestSignals.h"
#include "dsp/core/RealFft.h"
#include "dsp/engine/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr double firstNoteHz = 440.0;                        // A4
constexpr double secondNoteHz = 440.0 * 1.0594630943592953;  // B flat 4
constexpr int numHarmonics = 6;
constexpr double noteSeconds = 1.0, secondNoteSeconds = 1.6;

/** A harmonic note with 1/h partials and 5 ms ramps, placed at startSeconds. */
void addNote (std::vector<float>& x, double hz, double startSeconds, double seconds)
{
    const auto start = static_cast<size_t> (startSeconds * rate);
    const auto length = static_cast<size_t> (seconds * rate);
    const double ramp = 0.005 * rate;
    for (size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double> (n) / rate;
        const double envelope = std::min ({ 1.0, static_cast<double> (n) / ramp, static_cast<double> (length - n) / ramp });
        double v = 0.0;
        for (int h = 1; h <= numHarmonics; ++h)
            v += std::sin (2.0 * 3.141592653589793 * hz * h * t) * 0.25 / h;
        x[start + n] += static_cast<float> (v * envelope);
    }
}

struct Output
{
    std::vector<float> left, right;
};

Output render (int type, bool smart, float strength)
{
    std::vector<float> dry (static_cast<size_t> ((noteSeconds + secondNoteSeconds) * rate), 0.0f);
    addNote (dry, firstNoteHz, 0.0, noteSeconds);
    addNote (dry, secondNoteHz, noteSeconds, secondNoteSeconds);

    tarnwell::EngineParameters p;   // tail EQ and everything else at defaults
    p.type = type;
    p.mix = 1.0f;                   // wet only
    p.preDelay = 50.0f;             // longer than SMART's frame, so on and off start the wet alike
    p.smart = smart;
    p.strength = strength;

    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    Output out { dry, dry };
    for (size_t offset = 0; offset < dry.size(); offset += tarnwell::ReverbEngine::maxChunk)
    {
        const int n = static_cast<int> (std::min<size_t> (tarnwell::ReverbEngine::maxChunk, dry.size() - offset));
        engine.process (out.left.data() + offset, out.right.data() + offset, n, p);
    }
    return out;
}

/** Power spectrum of both channels, averaged over Hann frames of 16384 (2.9 Hz a line). */
constexpr int measureOrder = 14;

std::vector<double> powerSpectrum (const Output& out, size_t from, size_t length)
{
    const size_t n = size_t { 1 } << measureOrder;
    tarnwell::RealFft fft;
    fft.prepare (measureOrder);
    std::vector<double> power (n / 2 + 1, 0.0);
    std::vector<float> buffer (2 * n);
    for (size_t start = from; start + n <= from + length; start += n / 4)
    {
        for (const auto* channel : { &out.left, &out.right })
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            for (size_t i = 0; i < n; ++i)
            {
                const double w = std::sin (3.141592653589793 * static_cast<double> (i) / static_cast<double> (n));
                buffer[i] = (*channel)[start + i] * static_cast<float> (w * w);
            }
            fft.forward (buffer.data());
            for (size_t b = 0; b < power.size(); ++b)
                power[b] += static_cast<double> (buffer[2 * b]) * buffer[2 * b] + static_cast<double> (buffer[2 * b + 1]) * buffer[2 * b + 1];
        }
    }
    return power;
}

/** Where the tail's energy lies during the second note: on the lines of its own partials (the
    in-tune tail SMART keeps) and on the lines of the first note's partials, which ring on a
    semitone below them and beat against them (the clash SMART removes). The first note's
    fundamental is left out: 26 Hz from the new one it lies inside the width of two analysis
    bins (2 x 23.4 Hz at 48 kHz) that SMART protects around every partial; its harmonics 2 to 6
    lie 52 to 157 Hz from theirs. */
struct Zones
{
    double protectedEnergy = 0.0, clashEnergy = 0.0;
};

// A line's energy spreads over the measuring window's main lobe, two lines (5.9 Hz) either side.
constexpr double zoneHalfWidthHz = 6.0;

Zones zones (const std::vector<double>& power)
{
    const double lineHz = rate / static_cast<double> (size_t { 1 } << measureOrder);
    Zones z;
    for (size_t b = 0; b < power.size(); ++b)
    {
        const double f = static_cast<double> (b) * lineHz;
        for (int h = 1; h <= numHarmonics; ++h)
        {
            if (std::abs (f - secondNoteHz * h) <= zoneHalfWidthHz)
                z.protectedEnergy += power[b];
            if (h >= 2 && std::abs (f - firstNoteHz * h) <= zoneHalfWidthHz)
                z.clashEnergy += power[b];
        }
    }
    return z;
}

// What a listener must hear from SMART on this step: the clashing tail clearly lower. The
// weakest case, strength 0.6, removes 7.7 to 8.6 dB across the three algorithms; 6 dB leaves
// room for the measurement (the signals are fixed: only rounding, AVX2 or not, moves it) and
// still fails a cut that has gone weak or stopped reaching the clash (a quarter of the reach
// leaves 3.5 to 5.6 dB). The in-tune tail moves by tenths of a dB; 1 dB would be heard as a loss.
constexpr double minimumClashRemovedDb = 6.0;
constexpr double inTuneToleranceDb = 1.0;

TEST (SmartClashMeasurement, SemitoneStepRemovesTheClashingTailAndKeepsTheInTuneTail)
{
    // From 0.4 s into the second note (the cut has settled, the first note's dry is long gone
    // from the analysis frame) to 0.2 s before its end.
    const auto from = static_cast<size_t> ((noteSeconds + 0.4) * rate);
    const auto length = static_cast<size_t> ((secondNoteSeconds - 0.6) * rate);

    for (int type : { 0, 1, 2 })
    {
        const auto off = zones (powerSpectrum (render (type, false, 0.6f), from, length));
        for (float strength : { 0.6f, 1.0f })
        {
            const auto on = zones (powerSpectrum (render (type, true, strength), from, length));
            const double clashRemovedDb = 10.0 * std::log10 (on.clashEnergy / off.clashEnergy);
            const double inTuneKeptDb = 10.0 * std::log10 (on.protectedEnergy / off.protectedEnergy);
            const double offRatioDb = 10.0 * std::log10 (off.clashEnergy / off.protectedEnergy);
            const double onRatioDb = 10.0 * std::log10 (on.clashEnergy / on.protectedEnergy);
            std::printf ("[ figures  ] type %d strength %.1f: clash tail %+.2f dB, in-tune tail %+.2f dB, "
                         "clash to in-tune %+.1f dB (off) -> %+.1f dB (on)\n",
                         type, static_cast<double> (strength), clashRemovedDb, inTuneKeptDb, offRatioDb, onRatioDb);

            // No bin is cut by more than strength x 20 dB; the measuring window's own smearing
            // between neighbouring lines is worth a few tenths of a dB.
            EXPECT_GE (clashRemovedDb, -20.0 * strength - 0.5) << "type " << type;
            EXPECT_LE (clashRemovedDb, -minimumClashRemovedDb) << "type " << type << " strength " << strength;
            // Protected bins are not cut; only the cut skirts of the analysis window reach them.
            EXPECT_NEAR (inTuneKeptDb, 0.0, inTuneToleranceDb) << "type " << type << " strength " << strength;
        }
    }
}

} // namespace
