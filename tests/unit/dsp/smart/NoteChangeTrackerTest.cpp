/*
 * Drives a NoteChangeTracker one frame at a time, feeding one fundamental per frame with 0 meaning
 * no pitch, after prepare has set the hand-over length. The tests check which frames update
 * reports a new note on, the note and previous note it holds, when isHandingOver is true, and that
 * reset clears it. The static refinePitch is tested on its own against lists of partial
 * frequencies and amplitudes. Each test builds its own tracker, so no state carries from one to
 * the next.
 */
#include "dsp/smart/NoteChangeTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Passed to prepare, and also used to derive expected frames: in the going-back case the return is
// reported at 5 + 33 + 2 = 40.
constexpr int handoverFrames = 32;

/** A pitch a number of cents from 440 Hz, or "no pitch" for the frame. */
constexpr float none = 0.0f;
// Converts cents from 440 Hz to a frequency, for example cents (100) is about 466.16 Hz and cents
// (1200) is 880 Hz.
float cents (float c) { return 440.0f * std::pow (2.0f, c / 1200.0f); }

// A negative frame count would wrap to a huge size_t, so callers pass only counts of zero or more.
std::vector<float> repeat (float hz, int frames) { return std::vector<float> (static_cast<size_t> (frames), hz); }

// Concatenates the parts in the order given; an empty list gives an empty vector.
std::vector<float> join (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// One row of the table test; the reported frame indices must equal changeFrames exactly, in order.
struct Sequence
{
    std::string what;
    std::vector<float> fundamentals;   // one per frame
    std::vector<int> changeFrames;     // frames that must report a new note, and no others
};

TEST (NoteChangeTracker, ReportsANewNoteOnlyWhenSeveralFramesAgreeOnIt)
{
    std::vector<float> vibrato;
    for (int f = 0; f < 60; ++f)
        vibrato.push_back (cents (20.0f * std::sin (0.35f * static_cast<float> (f))));
    std::vector<float> slowGlide;   // a quarter tone up over 60 frames
    for (int f = 0; f < 60; ++f)
        slowGlide.push_back (cents (45.0f * static_cast<float> (f) / 60.0f));

    // Expected frames are 0-based indices into fundamentals. A step at frame 5 that is confirmed
    // on its third frame is reported at 7. Going back to 440 within three frames of a change is
    // not reported, while going back after the hand-over has ended is.
    const std::vector<Sequence> sequences {
        { "the first note is no change", repeat (440.0f, 10), {} },
        { "vibrato of 20 cents", vibrato, {} },
        { "a glide that stays within a quarter tone", slowGlide, {} },
        { "a semitone step, confirmed by its third frame", join ({ repeat (440.0f, 5), repeat (cents (100), 5) }), { 7 } },
        { "a step of 60 cents", join ({ repeat (440.0f, 5), repeat (cents (60), 5) }), { 7 } },
        { "a step of 40 cents", join ({ repeat (440.0f, 5), repeat (cents (40), 5) }), {} },
        { "octave up and down", join ({ repeat (440.0f, 5), repeat (880.0f, 5), repeat (440.0f, 5), repeat (220.0f, 5) }), {} },
        { "a frame without pitch inside the run", join ({ repeat (440.0f, 5), { cents (100), none, cents (100), none, none, cents (100) } }), { 10 } },
        { "three frames without pitch break the run",
          join ({ repeat (440.0f, 5), { cents (100), cents (100), none, none, none, cents (100), cents (100), cents (100) } }), { 12 } },
        { "two pitches taking turns", join ({ repeat (440.0f, 5), { cents (100), 440.0f, cents (100), 440.0f, cents (100), 440.0f } }), {} },
        { "the note just left, in its release, is no new note",
          join ({ repeat (440.0f, 5), repeat (cents (200), 3), repeat (440.0f, 5) }), { 7 } },
        { "going back once the hand-over is over",
          join ({ repeat (440.0f, 5), repeat (cents (200), handoverFrames + 1), repeat (440.0f, 3) }), { 7, 5 + handoverFrames + 1 + 2 } },
    };

    for (const auto& sequence : sequences)
    {
        // A fresh tracker per sequence keeps one row's history out of the next row.
        tarnwell::NoteChangeTracker tracker;
        tracker.prepare (handoverFrames);
        std::vector<int> reported;
        for (size_t f = 0; f < sequence.fundamentals.size(); ++f)
            if (tracker.update (sequence.fundamentals[f]))
                reported.push_back (static_cast<int> (f));
        EXPECT_EQ (reported, sequence.changeFrames) << sequence.what;
    }
}

TEST (NoteChangeTracker, HandsOverForOnePitchHoldAndRemembersBothNotes)
{
    tarnwell::NoteChangeTracker tracker;
    tracker.prepare (handoverFrames);
    for (int f = 0; f < 5; ++f)
        tracker.update (440.0f);
    EXPECT_FLOAT_EQ (tracker.getNoteHz(), 440.0f);
    EXPECT_FALSE (tracker.isHandingOver());

    const float second = cents (100);
    int frame = 0;
    // The first two frames of the new pitch return false and the third returns true, so the loop
    // leaves frame at 2.
    while (! tracker.update (second))
        ++frame;
    EXPECT_EQ (frame, 2);
    EXPECT_FLOAT_EQ (tracker.getNoteHz(), second);
    EXPECT_FLOAT_EQ (tracker.getPreviousNoteHz(), 440.0f);

    // Counted in frames after the one that confirmed the change, pitch or not.
    for (int f = 1; f < handoverFrames; ++f)
    {
        // Frames with and without pitch alternate; the hand-over holds for frames 1 to 31 either
        // way, because frames are counted whether they carry pitch or not.
        tracker.update (f % 2 == 0 ? second : none);
        EXPECT_TRUE (tracker.isHandingOver()) << "frame " << f;
    }
    // This is the 32nd frame after confirmation, so the hand-over of handoverFrames frames has
    // ended.
    tracker.update (second);
    EXPECT_FALSE (tracker.isHandingOver());

    tracker.reset();
    EXPECT_FALSE (tracker.isHandingOver());
    EXPECT_EQ (tracker.getNoteHz(), 0.0f);
}

TEST (NoteChangeTracker, AnotherPitchWithoutANewPartialIsTheSameNotesHeardAnotherWay)
{
    // A held chord whose root is found on another of its tones: nothing began, so the pitch is
    // taken on without a hand-over, and a real change later hands over from it.
    const float chordRoot = 110.0f, otherRoot = 82.4f, nextRoot = 116.5f;
    tarnwell::NoteChangeTracker tracker;
    tracker.prepare (handoverFrames);
    // With the second argument false, a different pitch is expected to be taken on without a
    // report or hand-over. Passing true for nextRoot is expected to give a reported change.
    for (int f = 0; f < 5; ++f)
        tracker.update (chordRoot, false);
    for (int f = 0; f < 5; ++f)
        EXPECT_FALSE (tracker.update (otherRoot, false)) << "frame " << f;
    EXPECT_FALSE (tracker.isHandingOver());
    EXPECT_NEAR (tracker.getNoteHz(), otherRoot, 0.01f);

    bool changed = false;
    for (int f = 0; f < 3; ++f)
        changed = tracker.update (nextRoot, true);
    EXPECT_TRUE (changed);
    EXPECT_TRUE (tracker.isHandingOver());
    EXPECT_NEAR (tracker.getPreviousNoteHz(), otherRoot, 0.01f);
}

TEST (NoteChangeTracker, RefinesThePitchFromThePartialsOnItsSeries)
{
    struct Case
    {
        std::string what;
        float roughHz;
        std::vector<float> hz, amp;
        float largestCentsFrom440;
    };
    const std::vector<Case> cases {
        { "a clean series", 441.0f, { 440.0f, 880.0f, 1320.0f }, { 0.1f, 0.05f, 0.02f }, 0.05f },
        // The plain amplitude-weighted mean of this one lies 20 cents low.
        { "a fundamental pulled low by an old note in the same bins", 435.0f, { 430.0f, 880.0f, 1320.0f, 1760.0f },
          { 0.1f, 0.05f, 0.03f, 0.02f }, 5.0f },
        { "partials of a note a semitone up count for nothing", 440.0f, { 440.0f, 466.2f, 880.0f, 1398.5f, 1320.0f },
          { 0.1f, 0.1f, 0.05f, 0.05f, 0.02f }, 0.05f },
        { "nothing on the series leaves the rough pitch", 440.0f, { 600.0f, 1000.0f }, { 0.1f, 0.1f }, 0.0f },
        { "no partials leave the rough pitch", 440.0f, {}, {}, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Empty vectors pass their data() together with a count of 0.
        const float refined = tarnwell::NoteChangeTracker::refinePitch (c.roughHz, c.hz.data(), c.amp.data(), static_cast<int> (c.hz.size()));
        // The error is measured in cents from 440. A limit of 0 requires refinePitch to return the
        // rough 440 Hz unchanged when no partial lies on its series.
        EXPECT_LE (std::abs (1200.0f * std::log2 (refined / 440.0f)), c.largestCentsFrom440) << c.what << ": " << refined;
    }
    // A rough pitch of 0 with null arrays and no partials must give 0.
    EXPECT_EQ (tarnwell::NoteChangeTracker::refinePitch (0.0f, nullptr, nullptr, 0), 0.0f);
}

TEST (NoteChangeTracker, HoldsTheMeanOfTheFramesThatConfirmANote)
{
    tarnwell::NoteChangeTracker tracker;
    tracker.prepare (handoverFrames);
    // The first three frames, -20, 10 and 25 cents, average to 5 cents, which is what the note
    // should hold.
    for (const float c : { -20.0f, 10.0f, 25.0f, 0.0f, 20.0f })
        tracker.update (cents (c));
    // The first note: the mean of its first three frames, not the third alone.
    EXPECT_NEAR (1200.0f * std::log2 (tracker.getNoteHz() / 440.0f), 5.0f, 0.5f);

    bool changed = false;
    // The mean of 120, 85 and 95 cents is 100, the note expected once the change is confirmed.
    for (const float c : { 120.0f, 85.0f, 95.0f })
        changed = tracker.update (cents (c));
    EXPECT_TRUE (changed);
    EXPECT_NEAR (1200.0f * std::log2 (tracker.getNoteHz() / 440.0f), 100.0f, 0.5f);
}

} // namespace
