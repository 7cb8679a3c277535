// SMART at a note change, on phrases that sound like performances (PerformedNotes.h): how much
// of the earlier note's tail that beats against the new note is removed, and whether the tail
// that is in tune with the new note is kept.
//
// The earlier note's tail is measured on its own: the reverb hears only the first note while
// SMART listens to the whole phrase (the wet path is linear, so this is the first note's share
// of what a listener hears), with SMART at full strength against SMART at strength 0, which
// has the same latency. The in-tune tail is the whole phrase's reverb at the new partials.
//
// TARNWELL_PRINT_SMART_FIGURES=1 also prints the figures as rows in the form of baselines below.

#include "PerformedNotes.h"
#include "TestSignals.h"
#include "dsp/core/RealFft.h"
#include "dsp/engine/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using performednotes::Material;

constexpr double rate = 48000.0;
constexpr double firstSeconds = 1.0, secondSeconds = 1.6;

struct Stereo
{
    std::vector<float> left, right;
};

/** The engine's wet with SMART off, with the pre-delay it would have with SMART on and a
    50 ms setting (SMART's latency taken off), so the wet reaches SMART as it does in use. */
Stereo reverbOf (const std::vector<float>& dry, int type, int smartLatencySamples)
{
    tarnwell::EngineParameters p;
    p.type = type;
    p.mix = 1.0f;
    p.smart = false;
    p.duck = 0.0f;
    p.preDelay = 50.0f - static_cast<float> (1000.0 * smartLatencySamples / rate);

    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    Stereo out { dry, dry };
    for (size_t offset = 0; offset < dry.size(); offset += tarnwell::ReverbEngine::maxChunk)
    {
        const int n = static_cast<int> (std::min<size_t> (tarnwell::ReverbEngine::maxChunk, dry.size() - offset));
        engine.process (out.left.data() + offset, out.right.data() + offset, n, p);
    }
    return out;
}

/** The wet cleaned by SMART listening to the dry, at the given strength. */
Stereo cleaned (const Stereo& wet, const std::vector<float>& dry, float strength)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.enabled = true;
    analyser.maxCutDb = 20.0f * strength;
    Stereo out { std::vector<float> (dry.size()), std::vector<float> (dry.size()) };
    analyser.exchangeBlock (wet.left.data(), wet.right.data(), dry.data(), out.left.data(), out.right.data(),
                            static_cast<int> (dry.size()));
    return out;
}

/** Power spectrum of both channels, summed over Hann frames of 8192 (5.9 Hz a line). */
constexpr int measureOrder = 13;
constexpr size_t measureSize = size_t { 1 } << measureOrder;

std::vector<double> powerSpectrum (const Stereo& x, size_t from, size_t length)
{
    tarnwell::RealFft fft;
    fft.prepare (measureOrder);
    std::vector<double> power (measureSize / 2 + 1, 0.0);
    std::vector<float> buffer (2 * measureSize);
    for (size_t start = from; start + measureSize <= from + length; start += measureSize / 4)
    {
        for (const auto* channel : { &x.left, &x.right })
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            for (size_t i = 0; i < measureSize; ++i)
            {
                const double s = std::sin (3.141592653589793 * static_cast<double> (i) / static_cast<double> (measureSize));
                buffer[i] = (*channel)[start + i] * static_cast<float> (s * s);
            }
            fft.forward (buffer.data());
            for (size_t b = 0; b < power.size(); ++b)
                power[b] += static_cast<double> (buffer[2 * b]) * buffer[2 * b] + static_cast<double> (buffer[2 * b + 1]) * buffer[2 * b + 1];
        }
    }
    return power;
}

/** Around each partial of the new note: the in-tune zone (within half an analysis bin, what
    SMART keeps) and the clash zone (from two analysis bins, where protection has ended, out to
    the partial's roughness reach), inside the cut's 110 Hz..9.5 kHz. */
struct Zones
{
    double inTune = 0.0, clash = 0.0;
};

Zones zones (const std::vector<double>& power, double noteHz, size_t numHarmonics, double smartBinWidth)
{
    const double lineHz = rate / static_cast<double> (measureSize);
    Zones z;
    for (size_t b = 0; b < power.size(); ++b)
    {
        const double f = static_cast<double> (b) * lineHz;
        if (f < 110.0 || f > 9500.0)
            continue;
        bool inTune = false, nearPartial = false, inReach = false;
        for (size_t h = 1; h <= numHarmonics; ++h)
        {
            const double p = noteHz * static_cast<double> (h);
            const double x = std::abs (f - p);
            inTune = inTune || x < 0.5 * smartBinWidth;
            nearPartial = nearPartial || x < 2.0 * smartBinWidth;
            inReach = inReach || x <= 1.2 * (0.0207 * p + 18.96) / 0.24;
        }
        if (inTune)
            z.inTune += power[b];
        else if (inReach && ! nearPartial)
            z.clash += power[b];
    }
    return z;
}

struct Figures
{
    double removedDb = 0.0;   // of the earlier note's tail in the clash zone, positive when removed
    double inTuneDb = 0.0;    // change of the in-tune tail at full strength, negative when cut
};

Figures measure (Material material, int semitones, int type)
{
    const double firstHz = material == Material::voice || material == Material::choir ? 330.0 : 440.0;
    const double secondHz = firstHz * std::pow (2.0, semitones / 12.0);
    const auto phrase = performednotes::twoNotes (rate, material, firstHz, secondHz, firstSeconds, secondSeconds);

    tarnwell::SmartAnalyser reference;
    reference.prepare (rate);
    const int latency = reference.getFftSize();

    // From 0.1 s to 1.1 s after the second note starts, as the cleaned wet comes out.
    const auto from = static_cast<size_t> ((firstSeconds + 0.1) * rate) + static_cast<size_t> (latency);
    const auto length = static_cast<size_t> (1.0 * rate);
    const size_t numHarmonics = performednotes::noteShape (material).harmonicDb.size();
    const auto zonesOf = [&] (const Stereo& x) {
        return zones (powerSpectrum (x, from, length), secondHz, numHarmonics, reference.getBinWidth());
    };

    const Stereo firstTail = reverbOf (phrase.firstNoteAlone, type, latency);
    const Stereo wholeTail = reverbOf (phrase.whole, type, latency);
    const Zones firstOn = zonesOf (cleaned (firstTail, phrase.whole, 1.0f));
    const Zones firstOff = zonesOf (cleaned (firstTail, phrase.whole, 0.0f));
    const Zones wholeOn = zonesOf (cleaned (wholeTail, phrase.whole, 1.0f));
    const Zones wholeOff = zonesOf (cleaned (wholeTail, phrase.whole, 0.0f));

    return { -10.0 * std::log10 (firstOn.clash / firstOff.clash), 10.0 * std::log10 (wholeOn.inTune / wholeOff.inTune) };
}

/** What SMART did on each case before it handed over at a note change and before weak
    partials counted more in the clash map (printed by this test at the time). */
struct Baseline
{
    Material material;
    int semitones;
    int type;            // 0 ROOM, 1 PLATE
    double removedDb;
    double inTuneDb;
};

const std::vector<Baseline> baselines {
    { Material::voice, 1, 1, 4.27, -0.572 },
    { Material::voice, 1, 0, 2.20, -0.545 },
    { Material::voice, 2, 1, 3.67, -0.828 },
    { Material::voice, 2, 0, 2.22, -0.950 },
    { Material::voice, 4, 1, 2.01, -0.479 },
    { Material::voice, 4, 0, 1.34, -0.714 },
    { Material::voice, 7, 1, 2.16, -0.654 },
    { Material::voice, 7, 0, 2.02, -0.627 },
    { Material::voice, 12, 1, 0.99, -0.692 },
    { Material::voice, 12, 0, 1.37, -0.645 },
    { Material::voice, 0, 1, -9.71, -0.363 },
    { Material::voice, 0, 0, -4.74, -0.338 },
    { Material::choir, 1, 1, 4.80, -0.595 },
    { Material::choir, 1, 0, 3.77, -0.522 },
    { Material::choir, 2, 1, 3.74, -0.874 },
    { Material::choir, 2, 0, 2.84, -0.943 },
    { Material::choir, 4, 1, 1.76, -0.625 },
    { Material::choir, 4, 0, 1.17, -0.740 },
    { Material::choir, 7, 1, 2.19, -0.554 },
    { Material::choir, 7, 0, 1.91, -0.617 },
    { Material::choir, 12, 1, 1.33, -0.547 },
    { Material::choir, 12, 0, 1.65, -0.550 },
    { Material::choir, 0, 1, -3.40, -0.379 },
    { Material::choir, 0, 0, -3.37, -0.338 },
    { Material::stringLike, 1, 1, 3.87, -0.956 },
    { Material::stringLike, 1, 0, 2.71, -0.963 },
    { Material::stringLike, 2, 1, 3.06, -1.092 },
    { Material::stringLike, 2, 0, 1.80, -1.138 },
    { Material::stringLike, 4, 1, 1.85, -0.496 },
    { Material::stringLike, 4, 0, 0.87, -0.655 },
    { Material::stringLike, 7, 1, 1.72, -0.742 },
    { Material::stringLike, 7, 0, 1.55, -0.630 },
    { Material::stringLike, 12, 1, 1.90, -0.398 },
    { Material::stringLike, 12, 0, 1.71, -0.308 },
    { Material::stringLike, 0, 1, 3.10, -0.202 },
    { Material::stringLike, 0, 0, 0.71, -0.200 },
    { Material::synthetic, 1, 1, 8.74, -0.498 },
    { Material::synthetic, 1, 0, 9.73, -0.501 },
    { Material::synthetic, 2, 1, 8.89, -0.724 },
    { Material::synthetic, 2, 0, 10.02, -0.739 },
    { Material::synthetic, 4, 1, 4.61, -0.275 },
    { Material::synthetic, 4, 0, 4.35, -0.258 },
    { Material::synthetic, 7, 1, 2.63, -0.175 },
    { Material::synthetic, 7, 0, 2.42, -0.181 },
    { Material::synthetic, 12, 1, 13.14, -0.045 },
    { Material::synthetic, 12, 0, 12.23, -0.029 },
    { Material::synthetic, 0, 1, 10.92, -0.094 },
    { Material::synthetic, 0, 0, 8.11, -0.097 }
};

// The repeated note's clash zone holds nothing of the earlier note but the spill of the cut's
// own time variation; that moves by a few hundredths of a dB with any change to the cut.
constexpr double spillToleranceDb = 0.1;
// The in-tune tail may lose at most this much against the baseline.
constexpr double inTuneToleranceDb = 0.1;
// Removal a semitone step of a voice, a choir or a string must reach on its own.
constexpr double semitoneGoalDb = 9.0;

TEST (SmartNoteChange, PerformedPhrasesLoseTheEarlierNotesClashAndKeepTheInTuneTail)
{
    const bool printRows = std::getenv ("TARNWELL_PRINT_SMART_FIGURES") != nullptr;
    std::printf ("[ figures  ] %-10s %9s %-5s %10s %9s %15s\n", "material", "semitones", "type", "removed dB", "in tune",
                 "baseline");
    for (const Baseline& b : baselines)
    {
        const Figures f = measure (b.material, b.semitones, b.type);
        const char* material = performednotes::name (b.material);
        std::printf ("[ figures  ] %-10s %9d %-5s %10.2f %+9.3f %7.2f %+7.3f\n", material, b.semitones,
                     b.type == 0 ? "ROOM" : "PLATE", f.removedDb, f.inTuneDb, b.removedDb, b.inTuneDb);
        if (printRows)
            std::printf ("{ Material::%s, %d, %d, %.2f, %.3f },\n", material, b.semitones, b.type, f.removedDb, f.inTuneDb);

        const auto which = [&] { return std::string (material) + ", " + std::to_string (b.semitones) + " semitones, type " + std::to_string (b.type); };
        EXPECT_GE (f.removedDb, b.removedDb - spillToleranceDb) << which();
        EXPECT_GE (f.inTuneDb, b.inTuneDb - inTuneToleranceDb) << which();
        if (b.semitones == 1 && b.material != Material::synthetic)
        {
            EXPECT_GE (f.removedDb, semitoneGoalDb) << which();
        }
    }
}

} // namespace
