// SMART at a note change, on phrases that sound like performances (PerformedNotes.h): how much
// of the earlier note's tail that beats against the new note is removed, and whether the tail
// that is in tune with the new note is kept (NoteChangeMeasurement.h says how).
//
// TARNWELL_PRINT_SMART_FIGURES=1 also prints the figures as rows in the form of baselines below.

#include "NoteChangeMeasurement.h"
#include "PerformedNotes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using performednotes::Material;

constexpr double firstSeconds = 1.0, secondSeconds = 1.6;

notechange::Figures measure (Material material, int semitones, int type)
{
    const double firstHz = material == Material::voice || material == Material::choir ? 330.0 : 440.0;
    const double secondHz = firstHz * std::pow (2.0, semitones / 12.0);
    const auto phrase = performednotes::twoNotes (notechange::rate, material, firstHz, secondHz, firstSeconds, secondSeconds);
    std::vector<double> newPartialsHz;
    for (size_t h = 1; h <= performednotes::noteShape (material).harmonicDb.size(); ++h)
        newPartialsHz.push_back (secondHz * static_cast<double> (h));
    return notechange::measure (phrase.firstNoteAlone, phrase.whole, firstSeconds, newPartialsHz, type);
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

// Besides the clash, a clash zone holds spill of the cut's own time variation; that moves by a
// few hundredths of a dB with any change to the cut.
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
        const notechange::Figures f = measure (b.material, b.semitones, b.type);
        const char* material = performednotes::name (b.material);
        std::printf ("[ figures  ] %-10s %9d %-5s %10.2f %+9.3f %7.2f %+7.3f\n", material, b.semitones,
                     b.type == 0 ? "ROOM" : "PLATE", f.removedDb, f.inTuneDb, b.removedDb, b.inTuneDb);
        if (printRows)
            std::printf ("{ Material::%s, %d, %d, %.2f, %.3f },\n", material, b.semitones, b.type, f.removedDb, f.inTuneDb);

        const auto which = [&] { return std::string (material) + ", " + std::to_string (b.semitones) + " semitones, type " + std::to_string (b.type); };
        // An octave's or a repeated note's partials lie on the earlier note's: what its clash
        // zone holds is spill, not clash, and a cut that opens at once on the new partials lets
        // more of it through.
        if (b.semitones != 0 && b.semitones != 12)
        {
            EXPECT_GE (f.removedDb, b.removedDb - spillToleranceDb) << which();
        }
        EXPECT_GE (f.inTuneDb, b.inTuneDb - inTuneToleranceDb) << which();
        if (b.semitones == 1 && b.material != Material::synthetic)
        {
            EXPECT_GE (f.removedDb, semitoneGoalDb) << which();
        }
    }
}

} // namespace
