#include "dsp/smart/PartialLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Frames a hop of 512 samples at 48 kHz apart, bins 23.4 Hz wide; one partial on bin 40.
constexpr double hopSeconds = 512.0 / 48000.0;
constexpr int numBins = 100, partialBin = 40;

/** The partial's level in a frame: it begins at 1 in frame 0, decays at decayDbPerSecond, and
    from releaseFrame on at releaseDbPerSecond more. */
struct Envelope
{
    double decayDbPerSecond;
    int releaseFrame;
    double releaseDbPerSecond;

    float at (int frame) const
    {
        const double t = frame * hopSeconds;
        const double released = frame < releaseFrame ? 0.0 : (frame - releaseFrame) * hopSeconds;
        return static_cast<float> (std::pow (10.0, -(decayDbPerSecond * t + releaseDbPerSecond * released) / 20.0));
    }
};

TEST (PartialLevels, FollowsAStruckPartialAsItDecaysAndLetsAReleasedOneGo)
{
    constexpr int never = 100000;
    struct Case
    {
        std::string what;
        Envelope envelope;
        int frame;        // where it is asked
        bool followed;
    };
    const std::vector<Case> cases {
        { "a held partial", { 0.0, never, 0.0 }, 150, true },
        { "a piano's partial a second after it was struck, 15 dB down", { 15.0, never, 0.0 }, 94, true },
        { "a slowly decaying partial, 9 dB down", { 5.0, never, 0.0 }, 170, true },
        { "a held partial 150 ms into a sung release of 25 dB/s", { 0.0, 100, 25.0 }, 114, false },
        { "a struck partial 50 ms after the damper", { 15.0, 60, 150.0 }, 65, false },
        { "a partial that dies faster than a string's, 150 ms after it began", { 40.0, never, 0.0 }, 14, false },
    };
    for (const Case& c : cases)
    {
        tarnwell::PartialLevels levels;
        levels.prepare (numBins, 23.4375f, hopSeconds);
        std::vector<float> frame (numBins, 0.0f);
        for (int f = 0; f <= c.frame; ++f)
        {
            frame[partialBin] = c.envelope.at (f);
            levels.follow (frame, 0.0f);
            levels.push (frame);
        }
        EXPECT_EQ (levels.isFollowed (partialBin), c.followed) << c.what;
    }
}

TEST (PartialLevels, ANoteBeginsWhereNothingAsLoudSoundedLatelyNotInTheTroughOfABeat)
{
    // A partial's level per frame, from frame 0; each row says whether a note begins in the
    // frames from askedFrom on. A partial begins (it rises 12 dB against a window back) in every
    // row; the trough of a beat is no new note, although it rises as fast.
    constexpr double pi = 3.141592653589793;
    struct Case
    {
        std::string what;
        float (*level) (int frame);
        int askedFrom;
        bool noteBegins;
    };
    const std::vector<Case> cases {
        { "a partial rising from silence", [] (int f) { return f < 50 ? 0.0f : 1.0f; }, 40, true },
        { "a partial beating 3 times a second, a second on",
          [] (int f) { return static_cast<float> (std::abs (std::cos (pi * 3.0 * f * hopSeconds))); }, 94, false },
        { "a partial again after 800 ms of silence", [] (int f) { return f < 50 || f >= 125 ? 1.0f : 0.0f; }, 100, true },
    };
    for (const Case& c : cases)
    {
        tarnwell::PartialLevels levels;
        levels.prepare (numBins, 23.4375f, hopSeconds);
        std::vector<float> frame (numBins, 0.0f);
        bool partialBegan = false, noteBegan = false;
        for (int f = 0; f < 300; ++f)
        {
            frame[partialBin] = c.level (f);
            levels.follow (frame, 0.001f);
            levels.push (frame);
            partialBegan = partialBegan || (f >= c.askedFrom && levels.hasPartialBegun());
            noteBegan = noteBegan || (f >= c.askedFrom && levels.hasNoteBegun());
        }
        EXPECT_TRUE (partialBegan) << c.what;
        EXPECT_EQ (noteBegan, c.noteBegins) << c.what;
    }
}

/** A level of 1 that falls at dbPerSecond from fromFrame on. */
float fallingFrom (int frame, int fromFrame, double dbPerSecond)
{
    return frame < fromFrame ? 1.0f : static_cast<float> (std::pow (10.0, -dbPerSecond * (frame - fromFrame) * hopSeconds / 20.0));
}

/** PartialLevels after following frames 0 to lastFrame, each set by setFrame (frame, f). */
template <typename SetFrame>
tarnwell::PartialLevels followedUpTo (int lastFrame, SetFrame setFrame)
{
    tarnwell::PartialLevels levels;
    levels.prepare (numBins, 23.4375f, hopSeconds);
    std::vector<float> frame (numBins, 0.0f);
    for (int f = 0; f <= lastFrame; ++f)
    {
        setFrame (frame, f);
        levels.follow (frame, 0.001f);
        levels.push (frame);
    }
    return levels;
}

TEST (PartialLevels, WhatTheNotesBeforeLeftIsWhatFellNearANewNoteAndIsNeitherFollowedNorRisen)
{
    // A partial on bin 40 sounds from frame 0; at frame 60 a new note begins. Each row says
    // what bin 40 does, where the new note lies, what a voice on bin 44 (a whole tone above)
    // does if one sings there, and whether bin 40 is left behind at frame 80 (213 ms on, the new
    // note still beginning).
    constexpr int newNoteFrame = 60, askedFrame = 80, otherVoiceBin = 44;
    constexpr int semitoneAbove = 42, itsSecondHarmonicASemitoneAbove = 21, aFourthAbove = 53;
    struct Case
    {
        std::string what;
        float (*level) (int frame);
        int newNoteBin;
        float (*otherVoice) (int frame);
        bool leftBehind;
    };
    const auto silent = [] (int) { return 0.0f; };
    const auto released = [] (int f) { return fallingFrom (f, newNoteFrame, 25.0); };
    const std::vector<Case> cases {
        { "a held note's partial", [] (int) { return 1.0f; }, semitoneAbove, silent, false },
        { "the release of the note before, 25 dB/s, the new note a semitone above", released, semitoneAbove, silent, true },
        { "the same, the new note's second harmonic a semitone above", released, itsSecondHarmonicASemitoneAbove, silent, true },
        { "a struck note's partial sounding on, 15 dB/s", [] (int f) { return fallingFrom (f, 0, 15.0); }, semitoneAbove, silent, false },
        { "a new note's partial on the same place, 6 dB up, now in the trough of a beat 6 dB down",
          [] (int f) { return f < newNoteFrame ? 1.0f : f < askedFrame - 5 ? 2.0f : 0.5f; }, semitoneAbove, silent, false },
        { "a held voice 10 dB down in the trough of its beat, the new note a fourth above",
          [] (int f) { return f < newNoteFrame ? 1.0f : 0.3f; }, aFourthAbove, silent, false },
        { "the release, the new note a fourth above, a voice a whole tone above back from the trough of its beat",
          released, aFourthAbove, [] (int f) { return f >= 30 && f < newNoteFrame ? 0.25f : 1.0f; }, false },
    };
    for (const Case& c : cases)
    {
        const auto levels = followedUpTo (askedFrame, [&] (std::vector<float>& frame, int f) {
            frame[partialBin] = c.level (f);
            frame[otherVoiceBin] = c.otherVoice (f);
            frame[c.newNoteBin] = f < newNoteFrame ? 0.0f : 1.0f;
        });
        EXPECT_EQ (levels.isLeftBehind (partialBin), c.leftBehind) << c.what;
    }
}

TEST (PartialLevels, ANewNotesPartialIsWhereItsOwnBinRoseWithAChordNotInARun)
{
    // Bin 40 holds 1 from frame 0 (the chord before); at frame 60 new notes begin on bin 60,
    // and each row says what bin 40 does from then on, whether another note begins later, and
    // whether a partial on bin 40 is taken as the new notes' at frame 90.
    constexpr int newNotesFrame = 60, askedFrame = 90, newNoteBin = 60, laterNoteBin = 70;
    struct Case
    {
        std::string what;
        float (*level) (int frame);
        int laterNoteFrame;   // -1: none
        bool risenWithTheNewNotes;
    };
    const auto newPartialNowInATrough = [] (int f) { return f < newNotesFrame ? 1.0f : f < askedFrame - 5 ? 2.5f : 0.8f; };
    const std::vector<Case> cases {
        { "a new partial sharing the place, 8 dB up, now in the trough of a beat", newPartialNowInATrough, -1, true },
        { "the same, with a chord's last note 50 ms after the first", newPartialNowInATrough, newNotesFrame + 5, true },
        { "the release of the note before, lifted 4 dB by a new partial's lobe beside it",
          [] (int f) { return f < newNotesFrame ? 1.0f : 1.6f * fallingFrom (f, newNotesFrame, 25.0); }, -1, false },
        { "a held note's partial", [] (int) { return 1.0f; }, -1, false },
        { "a run: the partial came with its first note, and a second began 160 ms later", newPartialNowInATrough,
          newNotesFrame + 15, false },
    };
    for (const Case& c : cases)
    {
        const auto levels = followedUpTo (askedFrame, [&] (std::vector<float>& frame, int f) {
            frame[partialBin] = c.level (f);
            frame[newNoteBin] = f < newNotesFrame ? 0.0f : 1.0f;
            frame[laterNoteBin] = c.laterNoteFrame < 0 || f < c.laterNoteFrame ? 0.0f : 1.0f;
        });
        EXPECT_EQ (levels.hasRisenWithTheNewNotes (partialBin * 23.4375f), c.risenWithTheNewNotes) << c.what;
    }
}

TEST (PartialLevels, APlaceSoundsOnAsBeforeWhileItsNoteIsHeldOrStillRings)
{
    // A partial on bin 40 (its lobe half as loud on the bins beside it) sounds from frame 0; at
    // frame 60 new notes begin on bin 60. Each row says what the partial's place does from then
    // on, and whether it sounds on as before when asked.
    constexpr int newNotesFrame = 60, newNoteBin = 60;
    struct Case
    {
        std::string what;
        float (*level) (int frame);
        float (*besideAbove) (int frame);   // bin 41
        int askedFrame;
        bool soundsOn;
    };
    const auto held = [] (int) { return 1.0f; };
    const auto itsLobe = [] (int) { return 0.5f; };
    const std::vector<Case> cases {
        { "a held note's partial", held, itsLobe, newNotesFrame + 20, true },
        { "a struck note's partial ringing on, 7 dB/s", [] (int f) { return fallingFrom (f, 0, 7.0); },
          [] (int f) { return 0.5f * fallingFrom (f, 0, 7.0); }, newNotesFrame + 20, true },
        { "the release of the note before, 25 dB/s, not yet 3 dB down", [] (int f) { return fallingFrom (f, newNotesFrame, 25.0); },
          [] (int f) { return 0.5f * fallingFrom (f, newNotesFrame, 25.0); }, newNotesFrame + 6, false },
        { "a held partial with a new partial's lobe rising beside it", held,
          [] (int f) { return f < newNotesFrame ? 0.5f : 1.5f; }, newNotesFrame + 20, false },
        { "a held note's partial, asked before a window has passed since the notes began", held, itsLobe,
          newNotesFrame + 2, false },
    };
    for (const Case& c : cases)
    {
        const auto levels = followedUpTo (c.askedFrame, [&] (std::vector<float>& frame, int f) {
            frame[partialBin] = c.level (f);
            frame[partialBin - 1] = 0.5f * c.level (f);
            frame[partialBin + 1] = c.besideAbove (f);
            frame[newNoteBin] = f < newNotesFrame ? 0.0f : 1.0f;
        });
        EXPECT_EQ (levels.soundsOnAsBefore (partialBin), c.soundsOn) << c.what;
    }
}

TEST (PartialLevels, ASettledPlaceBelongsToTheNotesWhileItHoldsWithinTwelveDbOfWhatItHeldBefore)
{
    // A note sounds on bin 40 from frame 0; at frame 100 a new note begins on bin 70. From then
    // bin 40 sinks by dropDb (a held choir note in the trough of its voices' beat, or the release
    // of the note before), asked half a second after the new note began.
    constexpr int otherBin = 70, newNoteFrame = 100, askedFrame = 150;
    struct Case
    {
        std::string what;
        int bin;
        double dropDb;
        bool belongs;
    };
    const std::vector<Case> cases {
        { "a held note's partial", partialBin, 0.0, true },
        { "a held note's partial 10 dB down in the trough of a beat", partialBin, 10.0, true },
        { "the release of the note before, 15 dB down", partialBin, 15.0, false },
        { "the new note's partial", otherBin, 0.0, true },
    };
    for (const Case& c : cases)
    {
        tarnwell::PartialLevels levels;
        levels.prepare (numBins, 23.4375f, hopSeconds);
        std::vector<float> frame (numBins, 0.0f);
        const auto drop = static_cast<float> (std::pow (10.0, -c.dropDb / 20.0));
        for (int f = 0; f < askedFrame; ++f)
        {
            frame[partialBin] = f < newNoteFrame ? 1.0f : drop;
            frame[otherBin] = f < newNoteFrame ? 0.0f : 1.0f;
            levels.follow (frame, 0.0f);
            levels.push (frame);
        }
        levels.follow (frame, 0.0f);
        EXPECT_FALSE (levels.areNotesBeginning()) << c.what;
        EXPECT_EQ (levels.isHeldSinceNotesBegan (frame, c.bin), c.belongs) << c.what;
    }
}

} // namespace
