// The A/B pair through the processor: switching keeps each slot's whole sound, is one undo step,
// the copy makes the other slot the same, and both come back with the session.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using tarnwell::SoundSettings;
using tarnwell::SoundSlots;

namespace
{
class SoundSlotsTest : public testing::Test
{
protected:
    // Writes the value in the parameter's own units (decay 6.5 means 6.5 s) through its 0-to-1
    // form, with no gesture around it, so it works like host automation and leaves no undo step.
    void setValue (TarnwellAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    float valueOf (TarnwellAudioProcessor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }
    // Captures the whole sound that plays: every parameter value plus the pre-delay sync property
    // that the comparisons below also check.
    SoundSettings playing (TarnwellAudioProcessor& p) { return SoundSettings::capture (p.getParameterTree()); }

    /** A sound in every field away from the defaults, the sync mode included. */
    void makeSoundA (TarnwellAudioProcessor& p)
    {
        setValue (p, "type", 2.0f);
        setValue (p, "decay", 6.5f);
        setValue (p, "mix", 0.8f);
        // The sync mode is written straight into the tree as its short name, with no undo manager,
        // so it is part of the captured sound but adds no history step.
        p.getParameterTree().state.setProperty (SoundSettings::preDelaySyncProperty, "1/8d", nullptr);
    }

    TarnwellAudioProcessor processor;
    // The processor is declared before these two references, so it is built first and they bind to
    // its slot pair and edit history; each test gets a fresh processor.
    SoundSlots& slots = processor.getSoundSlots();
    tarnwell::EditHistory& history = processor.getEditHistory();
};
} // namespace

TEST_F (SoundSlotsTest, EachSlotKeepsItsWholeSound)
{
    makeSoundA (processor);
    const auto soundA = playing (processor);

    // A slot never stored starts as the sound that plays.
    slots.switchTo (SoundSlots::slotB);
    EXPECT_EQ (slots.activeSlot(), SoundSlots::slotB);
    EXPECT_EQ (playing (processor), soundA);

    setValue (processor, "type", 0.0f);
    setValue (processor, "decay", 1.5f);
    // Removing the property leaves B with no sync mode at all; the check at the end expects that
    // absence to come back, not A's "1/8d".
    processor.getParameterTree().state.removeProperty (SoundSettings::preDelaySyncProperty, nullptr);
    const auto soundB = playing (processor);

    slots.switchTo (SoundSlots::slotA);
    EXPECT_EQ (playing (processor), soundA);
    EXPECT_EQ (processor.getParameterTree().state.getProperty (SoundSettings::preDelaySyncProperty), "1/8d");
    slots.switchTo (SoundSlots::slotB);
    // Stored in each parameter's own units and read back through its range: float rounding.
    for (size_t i = 0; i < soundB.values.size(); ++i)
        EXPECT_NEAR (playing (processor).values[i], soundB.values[i], 1.0e-6f) << tarnwell::parameterIds[i];
    EXPECT_TRUE (processor.getParameterTree().state.getProperty (SoundSettings::preDelaySyncProperty).isVoid());
}

TEST_F (SoundSlotsTest, SwitchingIsOneUndoStepThatBringsTheSlotBack)
{
    makeSoundA (processor);
    slots.switchTo (SoundSlots::slotB);
    setValue (processor, "decay", 1.5f);
    // Clearing here leaves the switch below as the only step, so after one undo canUndo must be
    // false.
    history.clear();

    slots.switchTo (SoundSlots::slotA);
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 6.5f);

    history.undo();
    EXPECT_EQ (slots.activeSlot(), SoundSlots::slotB);
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 1.5f);
    EXPECT_FALSE (history.canUndo());

    history.redo();
    EXPECT_EQ (slots.activeSlot(), SoundSlots::slotA);
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 6.5f);

    // Switching to the slot that is active does nothing and is no step.
    history.clear();
    // slotA is already active after the redo above.
    slots.switchTo (SoundSlots::slotA);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (SoundSlotsTest, CopyMakesTheOtherSlotWhatPlays)
{
    // Runs in both directions. On the first pass slotA is already active, so its switch changes
    // nothing.
    for (const auto from : { SoundSlots::slotA, SoundSlots::slotB })
    {
        SCOPED_TRACE (from == SoundSlots::slotA ? "A to B" : "B to A");
        slots.switchTo (from);
        // A different decay for each direction lets the check after the copy tell which slot's
        // sound arrived: 3 s from A, 9 s from B.
        setValue (processor, "decay", from == SoundSlots::slotA ? 3.0f : 9.0f);
        const auto before = playing (processor);
        history.clear();

        slots.copyActiveToOther();
        EXPECT_EQ (playing (processor), before);
        EXPECT_TRUE (history.canUndo());   // the overwritten slot can be had back
        const auto other = from == SoundSlots::slotA ? SoundSlots::slotB : SoundSlots::slotA;
        slots.switchTo (other);
        EXPECT_NEAR (valueOf (processor, "decay"), from == SoundSlots::slotA ? 3.0f : 9.0f, 1.0e-5f);
        // The source slot kept the sound it played before the copy, because switching away stored
        // it.
        EXPECT_EQ (slots.soundIn (from).values, before.values);
    }
}

TEST_F (SoundSlotsTest, BothSlotsAndTheActiveOneComeBackWithTheSession)
{
    makeSoundA (processor);
    slots.switchTo (SoundSlots::slotB);
    setValue (processor, "decay", 1.5f);
    juce::MemoryBlock chunk;
    // The chunk is saved with B active at decay 1.5, while A holds makeSoundA's sound (decay 6.5,
    // type 2, "1/8d").
    processor.getStateInformation (chunk);

    TarnwellAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    auto& restoredSlots = restored.getSoundSlots();
    EXPECT_EQ (restoredSlots.activeSlot(), SoundSlots::slotB);
    EXPECT_FLOAT_EQ (valueOf (restored, "decay"), 1.5f);
    restoredSlots.switchTo (SoundSlots::slotA);
    EXPECT_FLOAT_EQ (valueOf (restored, "decay"), 6.5f);
    EXPECT_FLOAT_EQ (valueOf (restored, "type"), 2.0f);
    EXPECT_EQ (restored.getParameterTree().state.getProperty (SoundSettings::preDelaySyncProperty), "1/8d");
}

TEST_F (SoundSlotsTest, ADamagedStoredSlotGivesValuesInsideTheirRanges)
{
    // A session edited by hand: the stored B holds numbers no parameter can take.
    const juce::String text = "<PARAMETERS><SOUND_SLOTS active=\"0\"><SOUND_B decay=\"nan\" size=\"1e999999\" "
                              "mix=\"-5\" highCut=\"banana\" type=\"7\"/></SOUND_SLOTS></PARAMETERS>";
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), chunk);
    // The stored B has no preDelay attribute, so that value takes its default, as the table
    // expects.
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    slots.switchTo (SoundSlots::slotB);
    auto& tree = processor.getParameterTree();
    struct Case
    {
        const char* id;
        float expected;
    };
    const Case cases[] {
        { "decay", tree.getParameter ("decay")->convertFrom0to1 (tree.getParameter ("decay")->getDefaultValue()) },
        { "size", tree.getParameter ("size")->getNormalisableRange().end },
        { "mix", 0.0f },
        { "type", 2.0f },
        { "preDelay", tree.getParameter ("preDelay")->convertFrom0to1 (tree.getParameter ("preDelay")->getDefaultValue()) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (processor, c.id), c.expected, 1.0e-5f) << c.id;
    // Every parameter must be finite, including highCut, whose "banana" has no entry in the table.
    for (const auto* id : tarnwell::parameterIds)
        EXPECT_TRUE (std::isfinite (valueOf (processor, id))) << id;
}

TEST_F (SoundSlotsTest, TheAudioTakesTheSyncModeThatASwitchOrAnUndoBringsBack)
{
    const int dottedEighth = tarnwell::PreDelaySync::modeFromShortName ("1/8d").value();
    const int milliseconds = tarnwell::PreDelaySync::millisecondsMode;
    processor.setPreDelaySyncMode (dottedEighth);
    // B starts as A's sound, mode included, and is then given milliseconds, so the two slots
    // differ only in mode.
    slots.switchTo (SoundSlots::slotB);
    processor.setPreDelaySyncMode (milliseconds);

    slots.switchTo (SoundSlots::slotA);
    // The processor's own mode follows the switch, not just the tree property.
    EXPECT_EQ (processor.getPreDelaySyncMode(), dottedEighth);
    history.undo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), milliseconds);
    history.redo();
    EXPECT_EQ (processor.getPreDelaySyncMode(), dottedEighth);
}

TEST_F (SoundSlotsTest, CopyingIntoTheOtherSlotIsOneStepThatGivesTheSlotBack)
{
    struct Case
    {
        const char* name;
        bool otherStoredBefore;
    };
    for (const auto& c : { Case { "over a stored B", true }, Case { "over a B never stored", false } })
    {
        SCOPED_TRACE (c.name);
        TarnwellAudioProcessor p;
        auto& pairOfSlots = p.getSoundSlots();
        auto& undo = p.getEditHistory();
        if (c.otherStoredBefore)
        {
            setValue (p, "decay", 9.0f);
            pairOfSlots.switchTo (SoundSlots::slotB);
            pairOfSlots.switchTo (SoundSlots::slotA);
        }
        makeSoundA (p);
        // For a B never stored, this reports the sound that plays, as the later checks rely on.
        const auto heldByB = pairOfSlots.soundIn (SoundSlots::slotB);
        undo.clear();

        pairOfSlots.copyActiveToOther();
        EXPECT_EQ (pairOfSlots.soundIn (SoundSlots::slotB), playing (p));
        ASSERT_TRUE (undo.canUndo());
        undo.undo();
        EXPECT_FALSE (undo.canUndo());
        // Undo gives back the stored B. A B never stored again follows whatever plays.
        EXPECT_EQ (pairOfSlots.soundIn (SoundSlots::slotB), c.otherStoredBefore ? heldByB : playing (p));
        // A never stored B starts again as the sound that plays.
        setValue (p, "size", 0.05f);
        EXPECT_EQ (pairOfSlots.soundIn (SoundSlots::slotB) == playing (p), ! c.otherStoredBefore);
        // Returns size to 0.5 before the redo.
        setValue (p, "size", 0.5f);

        // Redo copies A into B again, so B must hold makeSoundA's decay 6.5 and type 2.
        undo.redo();
        pairOfSlots.switchTo (SoundSlots::slotB);
        EXPECT_FLOAT_EQ (valueOf (p, "decay"), 6.5f);
        EXPECT_FLOAT_EQ (valueOf (p, "type"), 2.0f);
    }
}
