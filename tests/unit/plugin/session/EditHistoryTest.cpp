// Undo and redo through the processor: a gesture is one step, a preset load is one step, the
// host's automation never enters the history, and only the last hundred steps are kept.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using tarnwell::EditHistory;

namespace
{
class EditHistoryTest : public testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterTree().getParameter (id); }
    float valueOf (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }

    /** As the editor's controls change a value: one gesture around one or more moves. */
    void gesture (const char* id, std::initializer_list<float> moves)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        for (const float value : moves)
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    /** As a host's automation does: no gesture. */
    void automate (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    TarnwellAudioProcessor processor;
    EditHistory& history = processor.getEditHistory();
};

// Values come back through the parameter's normalised value, exactly as they were.
constexpr float exact = 0.0f;
} // namespace

TEST_F (EditHistoryTest, EachGestureIsOneStepThatUndoesAndRedoesItsOwnValue)
{
    struct Case
    {
        const char* id;
        std::initializer_list<float> moves;
    };
    const Case cases[] {
        { "decay", { 2.5f, 3.0f, 4.5f } },   // a knob drag
        { "type", { 2.0f } },                // the algorithm selector
        { "smart", { 0.0f } },               // the SMART switch
        { "highCut", { 5000.0f } },          // a typed value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        history.clear();
        const float before = valueOf (c.id);
        gesture (c.id, c.moves);
        const float after = valueOf (c.id);
        ASSERT_NE (after, before);

        history.undo();
        EXPECT_NEAR (valueOf (c.id), before, exact);
        EXPECT_FALSE (history.canUndo());
        history.redo();
        EXPECT_NEAR (valueOf (c.id), after, exact);
        EXPECT_FALSE (history.canRedo());
        history.undo();
    }
}

TEST_F (EditHistoryTest, AutomationAndGesturesThatChangeNothingLeaveNoStep)
{
    automate ("decay", 6.0f);
    gesture ("size", {});                      // clicked and let go
    gesture ("width", { 1.5f, 1.0f });         // moved and brought back
    EXPECT_FALSE (history.canUndo());

    // Automation of another knob during the user's drag is not the user's, so undo leaves it.
    parameter ("decay").beginChangeGesture();
    automate ("mix", 0.9f);
    parameter ("decay").setValueNotifyingHost (parameter ("decay").convertTo0to1 (8.0f));
    parameter ("decay").endChangeGesture();
    history.undo();
    EXPECT_FLOAT_EQ (valueOf ("decay"), 6.0f);
    EXPECT_NEAR (valueOf ("mix"), 0.9f, 1.0e-6f);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, APresetLoadIsOneStepOverEveryValueItChanged)
{
    automate ("outputGain", -3.0f);
    const auto before = tarnwell::SoundSettings::capture (processor.getParameterTree());
    const auto& row = processor.getPresetManager().getFactoryPresets().back();
    history.recordSoundChange ([&] { processor.getPresetManager().applyPreset (row); });
    const auto after = tarnwell::SoundSettings::capture (processor.getParameterTree());
    ASSERT_NE (after, before);

    history.undo();
    EXPECT_EQ (tarnwell::SoundSettings::capture (processor.getParameterTree()), before);
    EXPECT_FALSE (history.canUndo());
    history.redo();
    EXPECT_EQ (tarnwell::SoundSettings::capture (processor.getParameterTree()), after);

    // Loading what already plays changes nothing, so it is no step.
    history.clear();
    history.recordSoundChange ([&] { processor.getPresetManager().applyPreset (row); });
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, KeepsTheLastHundredStepsAndANewStepEndsTheRedos)
{
    // Decay 1.0, 1.1, ... : after n steps it holds the n-th value.
    const auto decayAfter = [] (size_t steps) { return 1.0f + 0.1f * static_cast<float> (steps); };
    const size_t steps = EditHistory::maxSteps + 5;
    // A second between gestures, so that each is a step of its own.
    double now = 0.0;
    history.clockMs = [&now] { return now += 1000.0; };
    gesture ("decay", { decayAfter (0) });
    history.clear();
    for (size_t n = 1; n <= steps; ++n)
        gesture ("decay", { decayAfter (n) });

    size_t undone = 0;
    while (history.canUndo())
    {
        history.undo();
        ++undone;
    }
    EXPECT_EQ (undone, EditHistory::maxSteps);
    EXPECT_NEAR (valueOf ("decay"), decayAfter (steps - EditHistory::maxSteps), 1.0e-4f);

    history.redo();
    gesture ("size", { 0.9f });
    EXPECT_FALSE (history.canRedo());
}

TEST_F (EditHistoryTest, TellsTheEditorOfEveryChange)
{
    int changes = 0;
    history.onChange = [&] { ++changes; };
    gesture ("decay", { 4.0f });
    history.undo();
    history.redo();
    EXPECT_EQ (changes, 3);
    history.onChange = nullptr;
}

TEST_F (EditHistoryTest, ANewPreDelaySyncModeIsOneStepButARestoredSessionIsNone)
{
    const int eighth = tarnwell::PreDelaySync::modeFromShortName ("1/8").value();
    const int sixteenthTriplet = tarnwell::PreDelaySync::modeFromShortName ("1/16t").value();
    processor.setPreDelaySyncMode (eighth);
    processor.setPreDelaySyncMode (sixteenthTriplet);

    history.undo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), eighth);
    history.undo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), tarnwell::PreDelaySync::millisecondsMode);
    EXPECT_FALSE (history.canUndo());
    history.redo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), eighth);

    // A session that brings another mode is no step, and the next change starts from its mode.
    TarnwellAudioProcessor other;
    other.setPreDelaySyncMode (sixteenthTriplet);
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_FALSE (history.canUndo());
    processor.setPreDelaySyncMode (eighth);
    history.undo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), sixteenthTriplet);
}

TEST_F (EditHistoryTest, AHostRestoreOnAnyThreadLeavesNothingToUndoOrRedo)
{
    // A project reload, the host's own undo or a preset from the host's browser: the steps before
    // it belong to another sound and must never be applied to the restored one.
    TarnwellAudioProcessor other;
    other.getPresetManager().applyPreset (other.getPresetManager().getFactoryPresets().front());
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);

    for (const bool onWorkerThread : { false, true })
    {
        SCOPED_TRACE (onWorkerThread ? "restored on a worker thread" : "restored on this thread");
        gesture ("decay", { 9.0f });
        gesture ("size", { 0.1f });
        history.undo();
        ASSERT_TRUE (history.canUndo());
        ASSERT_TRUE (history.canRedo());

        const auto restore = [&] { processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize())); };
        if (onWorkerThread)
            std::thread (restore).join();
        else
            restore();

        EXPECT_FALSE (history.canUndo());
        EXPECT_FALSE (history.canRedo());
        const auto restored = tarnwell::SoundSettings::capture (processor.getParameterTree());
        history.undo();
        history.redo();
        EXPECT_EQ (tarnwell::SoundSettings::capture (processor.getParameterTree()), restored);

        // What the user does next is undoable again, back to the restored sound and no further.
        gesture ("mix", { 0.9f });
        history.undo();
        EXPECT_EQ (tarnwell::SoundSettings::capture (processor.getParameterTree()), restored);
        EXPECT_FALSE (history.canUndo());
    }
}

TEST_F (EditHistoryTest, GesturesOnOneControlInQuickSuccessionAreOneStep)
{
    // JUCE makes every wheel notch a gesture: a scroll is one step while the notches keep coming,
    // and a pause, or another control, starts the next.
    const float start = valueOf ("decay");
    for (const float value : { 3.0f, 3.5f, 4.0f, 4.5f, 5.0f })
        gesture ("decay", { value });
    gesture ("size", { 0.8f });
    gesture ("decay", { 6.0f });

    history.undo();
    EXPECT_FLOAT_EQ (valueOf ("decay"), 5.0f);
    history.undo();
    EXPECT_NEAR (valueOf ("size"), 0.5f, 1.0e-6f);
    history.undo();
    EXPECT_FLOAT_EQ (valueOf ("decay"), start);
    EXPECT_FALSE (history.canUndo());

    // Each gesture begins and ends a few ms apart; a pause longer than the window ends the step.
    double now = 0.0;
    history.clockMs = [&now] { return now += 5.0; };
    history.clear();
    gesture ("decay", { 3.0f });
    gesture ("decay", { 3.5f });
    now += EditHistory::mergeGesturesWithinMs + 1.0;
    gesture ("decay", { 4.0f });
    history.undo();
    EXPECT_FLOAT_EQ (valueOf ("decay"), 3.5f);
    history.undo();
    EXPECT_FLOAT_EQ (valueOf ("decay"), start);
    EXPECT_FALSE (history.canUndo());
}
