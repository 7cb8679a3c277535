// SMART on keys and chords (PerformedChords.h): at a change of chord or of a struck note, how
// much of what the earlier notes leave in the tail that beats against the new ones is removed,
// and whether the tail of the notes sounding now is kept (NoteChangeMeasurement.h says how).
// Every case runs on PLATE and ROOM; each row names what a listener must get from it, and the
// figures print each row against it ("met" or "short").

#include "NoteChangeMeasurement.h"
#include "PerformedChords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using performedchords::Instrument;

constexpr double changeSeconds = 1.5, totalSeconds = 3.0;

double noteHz (int semitonesFromA4) { return 440.0 * std::pow (2.0, semitonesFromA4 / 12.0); }

const std::vector<double> aMinor { noteHz (-12), noteHz (-9), noteHz (-5) };   // A3 C4 E4

enum class Step
{
    toBFlatMajor,     // A3 C4 E4 -> B-flat3 D4 F4: the new D's third harmonic lies on the old A's fourth
    everyVoiceUp,     // every voice a semitone up: A3 C4 E4 -> B-flat3 D-flat4 F4
    oneVoiceMoves,    // A3 C4 E4 -> A3 C4 F4: the E moves a semitone, A and C are held
    chordAgain,       // the same chord played again
    noteUp,           // A4 -> B-flat4
    noteAgain         // A4 played again
};

performedchords::Change changeFor (Step step)
{
    switch (step)
    {
        case Step::toBFlatMajor: return { aMinor, { noteHz (-11), noteHz (-7), noteHz (-4) } };
        case Step::everyVoiceUp: return { aMinor, { noteHz (-11), noteHz (-8), noteHz (-4) } };
        case Step::oneVoiceMoves: return { aMinor, { noteHz (-12), noteHz (-9), noteHz (-4) } };
        case Step::chordAgain: return { aMinor, aMinor, false };
        case Step::noteUp: return { { noteHz (0) }, { noteHz (1) } };
        case Step::noteAgain: return { { noteHz (0) }, { noteHz (0) }, false };
    }
    return {};
}

const char* nameOf (Step step)
{
    switch (step)
    {
        case Step::toBFlatMajor: return "to B-flat major";
        case Step::everyVoiceUp: return "every voice up";
        case Step::oneVoiceMoves: return "one voice moves";
        case Step::chordAgain: return "chord again";
        case Step::noteUp: return "note up";
        case Step::noteAgain: return "note again";
    }
    return "";
}

// What a listener must get (the goals): a clash turned down clearly (9 dB), on a sustained
// chord whose every voice moves more than that (12 dB); the tail of the notes sounding now losing
// no more than a listener would not notice: half a decibel on chords, 0.3 dB on single struck
// notes and on anything played again.
constexpr double noRemovalAsked = -100.0;

struct Case
{
    Instrument instrument;
    Step step;
    double goalRemovedDb, goalOwnTailDb;
};

const std::vector<Case> cases {
    { Instrument::organ, Step::toBFlatMajor, 12.0, -0.5 },
    { Instrument::strings, Step::toBFlatMajor, 12.0, -0.5 },
    { Instrument::choir, Step::toBFlatMajor, 12.0, -0.5 },
    { Instrument::organ, Step::everyVoiceUp, 12.0, -0.5 },
    { Instrument::strings, Step::everyVoiceUp, 12.0, -0.5 },
    { Instrument::choir, Step::everyVoiceUp, 12.0, -0.5 },
    { Instrument::organ, Step::oneVoiceMoves, 9.0, -0.5 },
    { Instrument::strings, Step::oneVoiceMoves, 9.0, -0.5 },
    { Instrument::choir, Step::oneVoiceMoves, 9.0, -0.5 },
    { Instrument::piano, Step::toBFlatMajor, 9.0, -0.5 },
    { Instrument::piano, Step::everyVoiceUp, 9.0, -0.5 },
    { Instrument::piano, Step::oneVoiceMoves, 9.0, -0.5 },
    { Instrument::organ, Step::chordAgain, noRemovalAsked, -0.3 },
    { Instrument::choir, Step::chordAgain, noRemovalAsked, -0.3 },
    { Instrument::piano, Step::chordAgain, noRemovalAsked, -0.3 },
    { Instrument::piano, Step::noteUp, 9.0, -0.3 },
    { Instrument::electricPiano, Step::noteUp, 9.0, -0.3 },
    { Instrument::guitar, Step::noteUp, 9.0, -0.3 },
    { Instrument::organ, Step::noteUp, 9.0, -0.3 },
    { Instrument::piano, Step::noteAgain, noRemovalAsked, -0.3 },
    { Instrument::guitar, Step::noteAgain, noRemovalAsked, -0.3 },
};

TEST (SmartNoteChange, KeysAndChordsLoseWhatTheEarlierNotesLeaveAndKeepTheirOwnTail)
{
    std::printf ("[ figures  ] %-14s %-16s %-5s %10s %9s %9s  %s\n", "instrument", "step", "type", "removed dB", "own tail",
                 "in tune", "goal");
    for (const Case& c : cases)
    {
        const auto phrase = performedchords::play (notechange::rate, c.instrument, changeFor (c.step), changeSeconds, totalSeconds);
        for (const int type : { 1, 0 })
        {
            const auto f = notechange::measure (phrase.earlierAlone, phrase.whole, changeSeconds, phrase.newPartialsHz, type,
                                                phrase.laterAlone);
            const char* typeName = type == 0 ? "ROOM" : "PLATE";
            const bool goalMet = f.removedDb >= c.goalRemovedDb && f.ownTailDb >= c.goalOwnTailDb;
            std::printf ("[ figures  ] %-14s %-16s %-5s %10.2f %+9.3f %+9.3f  %s\n", performedchords::name (c.instrument),
                         nameOf (c.step), typeName, f.removedDb, f.ownTailDb, f.inTuneDb, goalMet ? "met" : "short");
            const std::string which = std::string (performedchords::name (c.instrument)) + ", " + nameOf (c.step) + ", " + typeName;
            EXPECT_GE (f.removedDb, c.goalRemovedDb) << which;
            EXPECT_GE (f.ownTailDb, c.goalOwnTailDb) << which;
        }
    }
}

} // namespace
