/*
 * Builds the fixed list of cases that allCases returns, in four passes that each append to one
 * vector: single-note steps, triad changes, I-vi-IV-V-I progressions, and repeated notes with
 * scale runs. Each case pairs a General MIDI program with a phrase of steps, mostly two 1.5 s
 * steps made by twoSteps, and the goal its measured changes are held to. The tables below fix
 * which programs each pass uses and which octaves of A each reaches, and noteName turns keys into
 * the text the case names carry.
 */
#include "ScorecardCases.h"

#include <initializer_list>

namespace scorecard
{

namespace
{
constexpr double noteSeconds = 1.5;
// MIDI keys with A4 at 69, so each is an octave (12 keys) above the one before.
constexpr int a2 = 45, a3 = 57, a4 = 69;

const Goal semitoneGoal { 9.0, 0.3 };
const Goal sustainedTriadGoal { 12.0, 0.5 };
const Goal struckTriadGoal { 9.0, 0.5 };
const Goal oneVoiceGoal { 9.0, 0.5 };
// A removal floor of -1e9 is the same as Goal's default, so these cases bound only the new notes'
// own tail.
const Goal againGoal { -1e9, 0.3 };
const Goal progressionGoal { -1e9, 0.5 };
// Both bounds stay at their defaults of -1e9 and 1e9, so any measured figures pass.
const Goal reportOnly {};

struct Instrument
{
    const char* name;
    int program;
    std::initializer_list<int> startKeys;   // the A2, A3 and A4 it reaches
};

// The instruments single notes are played on, with the octaves of A each one reaches.
const Instrument singleNoteInstruments[] {
    { "piano", 0, { a2, a3, a4 } },          { "electric piano", 4, { a2, a3, a4 } },
    { "nylon guitar", 24, { a2, a3, a4 } },   { "steel guitar", 25, { a2, a3, a4 } },
    { "vibraphone", 11, { a3, a4 } },         { "organ", 19, { a2, a3, a4 } },
    { "strings", 48, { a2, a3, a4 } },        { "violin", 40, { a3, a4 } },
    { "cello", 42, { a2, a3, a4 } },          { "choir aahs", 52, { a2, a3, a4 } },
    { "voice oohs", 53, { a2, a3, a4 } },     { "flute", 73, { a4 } },
    { "clarinet", 71, { a3, a4 } },           { "trumpet", 56, { a3, a4 } },
    { "alto sax", 65, { a3, a4 } },           { "synth pad", 89, { a2, a3, a4 } },
};

struct Triad
{
    const char* name;
    int program;
    bool struck;
};

// Struck marks piano and electric piano, which are held to struckTriadGoal's 9 dB floor; the held
// instruments get the 12 dB floor.
const Triad triadInstruments[] {
    { "organ", 19, false },  { "strings", 48, false }, { "choir aahs", 52, false },
    { "synth pad", 89, false }, { "piano", 0, true },  { "electric piano", 4, true },
};

const char* noteName (int key)
{
    static const char* names[] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    // The returned pointer points into a per-thread string, so it stays valid only until the next
    // call on the same thread; each caller here copies it into a std::string at once. Example: key
    // 57 gives names[9] "A" and 57 / 12 - 1 = 3, so "A3".
    static thread_local std::string text;
    text = std::string (names[key % 12]) + std::to_string (key / 12 - 1);
    return text.c_str();
}

std::vector<PhraseStep> twoSteps (std::vector<int> first, std::vector<int> second, bool restrike = false)
{
    // The first step plays from silence, so it is never restruck; restrike applies only to the
    // second step, where a repeat of the same keys needs it to sound again.
    return { { std::move (first), noteSeconds, false }, { std::move (second), noteSeconds, restrike } };
}

void addSingleNotes (std::vector<ScorecardCase>& cases)
{
    struct Step
    {
        const char* group;
        int interval;
        Goal goal;
    };
    const Step steps[] { { "note, semitone up", 1, semitoneGoal },
                         { "note, semitone down", -1, semitoneGoal },
                         { "note, whole tone up", 2, reportOnly } };
    // Interval is the outer loop, so each group's cases sit together: 41 cases per interval across
    // the 16 instruments, 123 in all.
    for (const auto& step : steps)
        for (const auto& instrument : singleNoteInstruments)
            for (const int key : instrument.startKeys)
            {
                std::string name = std::string (instrument.name) + " " + noteName (key);
                name += std::string (" -> ") + noteName (key + step.interval);
                // firstMeasuredStep 1 measures the single change into the second note; for example
                // piano 57 with a semitone up is named "piano A3 -> Bb3".
                cases.push_back ({ step.group, name, instrument.program, twoSteps ({ key }, { key + step.interval }), 1, step.goal });
            }
}

void addTriads (std::vector<ScorecardCase>& cases)
{
    // Keys 57, 60 and 64 are A C E; 58, 62 and 65 are Bb D F; aMinorToF moves only E up to F.
    const std::vector<int> aMinor { a3, 60, 64 }, bFlatMajor { 58, 62, 65 }, aMinorToF { a3, 60, 65 };
    for (const auto& triad : triadInstruments)
    {
        const std::string who = triad.name;
        cases.push_back ({ triad.struck ? "triad, every voice a semitone (struck)" : "triad, every voice a semitone (held)",
                           who + " Am -> Bb", triad.program, twoSteps (aMinor, bFlatMajor), 1,
                           triad.struck ? struckTriadGoal : sustainedTriadGoal });
        cases.push_back ({ "triad, one voice moves", who + " Am -> A C F", triad.program, twoSteps (aMinor, aMinorToF), 1, oneVoiceGoal });
        // Restrike is true because the same keys would otherwise just be held through the second
        // step.
        cases.push_back ({ "triad, same chord again", who + " Am -> Am", triad.program, twoSteps (aMinor, aMinor, true), 1, againGoal });
    }
}

void addProgressions (std::vector<ScorecardCase>& cases)
{
    // I-vi-IV-V-I in C, four voices led closely, common tones held.
    const std::vector<std::vector<int>> chords { { 48, 55, 60, 64 }, { 45, 57, 60, 64 }, { 41, 57, 60, 65 },
                                                 { 43, 55, 59, 62 }, { 48, 55, 60, 64 } };
    const struct
    {
        const char* name;
        int program;
    } players[] { { "choir aahs", 52 }, { "strings", 48 }, { "organ", 19 }, { "piano", 0 } };
    // Two tempos times four players give eight cases; the group label is picked by seconds > 1.0.
    for (const double seconds : { 1.5, 0.75 })
        for (const auto& player : players)
        {
            std::vector<PhraseStep> steps;
            for (const auto& chord : chords)
                steps.push_back ({ chord, seconds, false });
            // firstMeasuredStep 1 measures all four chord changes.
            cases.push_back ({ seconds > 1.0 ? "progression I-vi-IV-V-I, 1.5 s a chord" : "progression I-vi-IV-V-I, 0.75 s a chord",
                               player.name, player.program, steps, 1, progressionGoal });
        }
}

void addRepeatsAndRuns (std::vector<ScorecardCase>& cases)
{
    // A scale run of eight notes at 0.15 s each, then the note it arrives on, held.
    const std::vector<int> run { a3, 59, 60, 62, 64, 65, 67, a4 };
    for (const auto& instrument : singleNoteInstruments)
    {
        // Starts on A3 when an instrument reaches below it and has more than one key, otherwise on
        // its only or lowest key: piano {45, 57, 69} gives 57, violin {57, 69} gives 57, flute
        // {69} gives 69.
        const int key = *instrument.startKeys.begin() < a3 && instrument.startKeys.size() > 1 ? a3 : *instrument.startKeys.begin();
        cases.push_back ({ "note again", std::string (instrument.name) + " " + noteName (key) + " twice", instrument.program,
                           twoSteps ({ key }, { key }, true), 1, againGoal });
        std::vector<PhraseStep> steps;
        // Transposes the run to start on key; for the flute the shift is 12, so the run goes 69 to
        // 81 and the held note is 82.
        const int shift = key - a3;
        for (const int k : run)
            steps.push_back ({ { k + shift }, 0.15, false });
        steps.push_back ({ { key + 13 }, noteSeconds, false });   // a semitone above the run's top
        // firstMeasuredStep equals run.size(), 8, the index of the held note, so only the arrival
        // after the run is measured.
        cases.push_back ({ "run of eight at 0.15 s, then a held note", std::string (instrument.name) + " from " + noteName (key),
                           instrument.program, steps, static_cast<int> (run.size()), reportOnly });
    }
}
} // namespace

// The order of the four passes fixes the order of the returned cases.
std::vector<ScorecardCase> allCases()
{
    std::vector<ScorecardCase> cases;
    addSingleNotes (cases);
    addTriads (cases);
    addProgressions (cases);
    addRepeatsAndRuns (cases);
    return cases;
}

} // namespace scorecard
