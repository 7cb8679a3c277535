// The preset box names the preset the playing sound came from: it follows undo, redo, the A/B
// switch and a restored session, marks the name once a control moves, and Delete offers itself
// only for a user preset the box names.

#include "unit/gui/PresetBarTestSupport.h"

using presetbartest::PresetBarTest;

namespace
{
class PresetBarOrigin : public PresetBarTest
{
protected:
    /** One load, as the arrows make it. */
    void load (const char* bank, const char* name) { bar->selectBankAndPreset (bank, name, juce::sendNotificationSync); }

    /** What the panel's poll does on its next tick. */
    void poll()
    {
        history.update();
        bar->showOrigin();
    }

    /** As a knob turn by the user: one gesture. */
    void turn (const char* id, float value)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    std::pair<juce::String, juce::String> shown() const { return { bankShown(), presetShown() }; }
    using Shown = std::pair<juce::String, juce::String>;

    tarnwell::EditHistory& history = processor.getEditHistory();
    tarnwell::SoundSlots& slots = processor.getSoundSlots();
};
} // namespace

TEST_F (PresetBarOrigin, TheBoxFollowsUndoRedoAndTheABSwitch)
{
    load ("Drums", "Live Drum Room");
    load ("Ambient", "Cathedral");
    EXPECT_EQ (shown(), Shown ("Ambient", "Cathedral"));

    struct Step
    {
        const char* action;
        std::function<void()> run;
        Shown expected;
    };
    const Step steps[] {
        { "undo", [&] { history.undo(); }, { "Drums", "Live Drum Room" } },
        { "undo to the sound of no preset", [&] { history.undo(); }, { "Drums", "" } },
        { "redo", [&] { history.redo(); }, { "Drums", "Live Drum Room" } },
        { "redo", [&] { history.redo(); }, { "Ambient", "Cathedral" } },
        { "B, never stored, starts as the sound that plays", [&] { slots.switchTo (tarnwell::SoundSlots::slotB); }, { "Ambient", "Cathedral" } },
        { "a preset for B", [&] { load ("Vintage", "Dub Spring"); }, { "Vintage", "Dub Spring" } },
        { "back to A", [&] { slots.switchTo (tarnwell::SoundSlots::slotA); }, { "Ambient", "Cathedral" } },
        { "undo the switch", [&] { history.undo(); }, { "Vintage", "Dub Spring" } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.action);
        step.run();
        poll();
        EXPECT_EQ (shown(), step.expected);
        EXPECT_EQ (widgets->presetBox.getSelectedItemIndex() >= 0, step.expected.second.isNotEmpty());
    }

    // A session keeps the name with its sound; one stored before sounds kept it names none.
    TarnwellAudioProcessor other;
    other.getPresetManager().setOrigin ({ "FX", "Tiny Box", false });
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    poll();
    EXPECT_EQ (shown(), Shown ("FX", "Tiny Box"));

    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><PARAM id=\"decay\" value=\"3\"/></PARAMETERS>"), older);
    processor.setStateInformation (older.getData(), static_cast<int> (older.getSize()));
    poll();
    EXPECT_EQ (widgets->presetBox.getSelectedItemIndex(), -1);
    EXPECT_EQ (presetShown(), "");
}

TEST_F (PresetBarOrigin, AMovedControlMarksTheNameUntilUndoneOrLoadedAgain)
{
    pickBankAndPreset ("Drums", "Live Drum Room");
    turn ("decay", 5.0f);
    poll();
    EXPECT_EQ (presetShown(), "Live Drum Room *");
    EXPECT_EQ (bar->namedItem(), presetItems().indexOf ("Live Drum Room"));

    // A marked name is still the place the arrows step from.
    widgets->nextButton.onClick();
    EXPECT_EQ (shown(), Shown ("Drums", "Tight Kit Ambience"));
    history.undo();
    poll();
    EXPECT_EQ (presetShown(), "Live Drum Room *");
    history.undo();
    poll();
    EXPECT_EQ (presetShown(), "Live Drum Room");

    // Choosing it again loads it afresh, unmarked.
    turn ("size", 0.9f);
    poll();
    EXPECT_EQ (presetShown(), "Live Drum Room *");
    pick (widgets->presetBox, "Live Drum Room");
    EXPECT_TRUE (holdsFactoryRow ("Live Drum Room"));
    poll();
    EXPECT_EQ (presetShown(), "Live Drum Room");
}

TEST_F (PresetBarOrigin, DeleteIsOfferedOnlyForAUserPresetTheBoxNames)
{
    addUserPreset ("Mine", 0.4f);
    struct Step
    {
        const char* state;
        std::function<void()> run;
        bool deleteEnabled;
    };
    const Step steps[] {
        { "a factory preset", [&] { pickBankAndPreset ("Drums", "Live Drum Room"); }, false },
        { "the User bank, nothing chosen", [&] { pick (widgets->bankBox, "User"); widgets->presetBox.setSelectedId (0, juce::dontSendNotification); bar->refillPresetBox(); }, false },
        { "a user preset", [&] { pick (widgets->presetBox, "Mine"); }, true },
        { "a user preset, edited", [&] { turn ("decay", 7.0f); poll(); }, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.state);
        step.run();
        EXPECT_EQ (widgets->deleteButton.isEnabled(), step.deleteEnabled);
    }

    widgets->deleteButton.onClick();
    EXPECT_TRUE (takeRequest().message.contains ("\"Mine\""));
}
