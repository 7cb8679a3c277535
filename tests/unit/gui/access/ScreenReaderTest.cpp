// The live editor as a screen reader meets it, through JUCE's accessibility handlers: the tree
// it walks, what each element says, and what its actions do.

#include "LiveEditor.h"

#include "gui/panel/EditorLayout.h"

using namespace tarnwell;
using Role = juce::AccessibilityRole;

namespace
{
// Fixture for reading the editor as a screen reader does, through the handlers under the live
// window.
class ScreenReader : public guitest::LiveEditor
{
protected:
    // The spoken value is the value interface's current text, or an empty string when the handler
    // has none, so buttons and groups are compared against "".
    static juce::String spokenValue (juce::AccessibilityHandler& handler)
    {
        auto* value = handler.getValueInterface();
        return value == nullptr ? juce::String() : value->getCurrentValueAsString();
    }
};

/** Stands in a table for "the text the preset box shows", which depends on the bar's memory. */
const char* const presetBoxText = "<preset box>";
} // namespace

// One row per element: the role, the title and the spoken value expected of a fresh editor.
TEST_F (ScreenReader, EveryControlAndDisplayHasItsRoleTitleAndValueInReadingOrder)
{
    struct Row
    {
        Role role;
        const char* title;
        const char* value;
    };
    // A fresh instance at 44.1 kHz: SMART on holds the pre-delay at its analysis frame (46 ms).
    const Row expected[] {
        { Role::group, "TARNWELL", "" },
        { Role::comboBox, "Preset bank", "Vocals" },
        { Role::comboBox, "Preset", presetBoxText },
        { Role::button, "Previous preset", "" },
        { Role::button, "Next preset", "" },
        { Role::radioButton, "Sound A", "On" },
        { Role::radioButton, "Sound B", "Off" },
        { Role::button, "Copy A to B", "" },
        { Role::button, "Save preset", "" },
        { Role::button, "Load preset file", "" },
        { Role::button, "Delete preset", "" },
        { Role::comboBox, "Zoom", "100%" },
        { Role::button, "Donate", "" },
        { Role::button, "Undo", "" },
        { Role::button, "Redo", "" },
        { Role::group, "Algorithm", "Plate" },
        { Role::radioButton, "Room", "" },
        { Role::radioButton, "Plate", "" },
        { Role::radioButton, "Spring", "" },
        { Role::slider, "Decay", "2.20 s" },
        { Role::slider, "Size", "50%" },
        { Role::slider, "Pre-delay", "46 ms min" },
        { Role::comboBox, "Pre-delay sync", "Milliseconds" },
        { Role::slider, "Diffusion", "50%" },
        { Role::slider, "Damping", "7.0 kHz" },
        { Role::slider, "Modulation", "30%" },
        { Role::slider, "Width", "100%" },
        { Role::staticText, "Tail", "Pre-delay 46 ms (SMART minimum), RT60 2.20 s" },
        { Role::toggleButton, "Smart", "On" },
        { Role::staticText, "Note", "no pitch, clash cut 0.0 dB" },
        { Role::slider, "Strength", "60%" },
        { Role::slider, "Duck", "0%" },
        { Role::staticText, "Harmonic scope", "no dry partials, nothing cut" },
        { Role::staticText, "EQ response", "Low cut 120 Hz, high cut 11.0 kHz" },
        { Role::slider, "Low cut", "120 Hz" },
        { Role::slider, "High cut", "11.0 kHz" },
        { Role::slider, "Dry/wet", "30%" },
        { Role::toggleButton, "Mix lock", "Off" },
        { Role::slider, "Output", "0.0 dB" },
        { Role::staticText, "Output level", "Left silent, right silent" },
    };

    // The depth-first walk must produce exactly as many elements as the table, so any extra or
    // absent element fails before the rows are compared.
    const auto tree = handlerTree();
    ASSERT_EQ (tree.size(), std::size (expected));
    for (size_t i = 0; i < tree.size(); ++i)
    {
        auto& handler = *tree[i];
        const auto& row = expected[i];
        EXPECT_EQ (handler.getRole(), row.role) << row.title;
        EXPECT_EQ (handler.getTitle(), row.title) << "element " << i;
        // This compares the pointer, not the text: only rows that use presetBoxText take the other
        // branch.
        if (row.value != presetBoxText)
        {
            EXPECT_EQ (spokenValue (handler), row.value) << row.title;
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&handler.getComponent()))
        {
            // The preset row's value must match the combo box's live text, whatever preset it
            // happens to show; a component that is not a ComboBox gets no value check.
            EXPECT_EQ (spokenValue (handler), box->getText()) << row.title;
        }
    }
}

TEST_F (ScreenReader, AKnobsValueIsWhatItsValueBoxShowsAndItsHelpIsItsTooltip)
{
    for (int i = 0; i < layout::numKnobs; ++i)
    {
        auto& slider = panel().getKnob (static_cast<layout::KnobIndex> (i))->slider;
        auto& handler = *slider.getAccessibilityHandler();
        // The value box is taken to be the last Label child of the slider; the check below
        // requires one to exist.
        juce::Label* box = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr);
        // Both checks hold for every knob: the value read out matches the value box's text, and
        // the help text is the tooltip, which must not be empty.
        EXPECT_EQ (spokenValue (handler), box->getText()) << handler.getTitle();
        EXPECT_EQ (handler.getHelp(), slider.getTooltip()) << handler.getTitle();
        EXPECT_TRUE (handler.getHelp().isNotEmpty()) << handler.getTitle();
    }
}

TEST_F (ScreenReader, EveryControlHasItsTooltipAsHelp)
{
    for (auto* handler : handlerTree())
    {
        const auto role = handler->getRole();
        // Static text, algorithm rows and the "TARNWELL" group are exempt. Every other element's
        // component must be a TooltipClient with a non-empty tooltip equal to its help.
        if (role == Role::staticText || role == Role::radioButton || handler->getTitle() == "TARNWELL")
            continue;
        auto* client = dynamic_cast<juce::TooltipClient*> (&handler->getComponent());
        ASSERT_NE (client, nullptr) << handler->getTitle();
        EXPECT_TRUE (client->getTooltip().isNotEmpty()) << handler->getTitle();
        EXPECT_EQ (handler->getHelp(), client->getTooltip()) << handler->getTitle();
    }
}

TEST_F (ScreenReader, TheCharacterKnobIsNamedForTheAlgorithm)
{
    // The character knob is renamed to match the algorithm: type 0 gives "Early reflections" and
    // type 2 gives "Drip". The poll lets the panel pick up the parameter change before the title
    // is read.
    guitest::setParameter (processor, "type", 0.0f);
    panel().pollProcessor();
    EXPECT_EQ (panel().getKnob (layout::characterKnob)->slider.getAccessibilityHandler()->getTitle(), "Early reflections");
    guitest::setParameter (processor, "type", 2.0f);
    panel().pollProcessor();
    EXPECT_EQ (panel().getKnob (layout::characterKnob)->slider.getAccessibilityHandler()->getTitle(), "Drip");
}

TEST_F (ScreenReader, ActionsSetAKnobToggleASwitchAndChooseAnAlgorithm)
{
    auto& decay = handlerTitled ("Decay");
    ASSERT_NE (decay.getValueInterface(), nullptr);
    ASSERT_FALSE (decay.getValueInterface()->isReadOnly());
    // setValue takes plain units, 3.5 s here, and setValueAsString parses text with its unit, so
    // "80 ms" gives 80.
    decay.getValueInterface()->setValue (3.5);
    EXPECT_NEAR (valueOf ("decay"), 3.5f, 1.0e-4f);
    handlerTitled ("Pre-delay").getValueInterface()->setValueAsString ("80 ms");
    EXPECT_NEAR (valueOf ("preDelay"), 80.0f, 1.0e-3f);
    // A screen reader's "increase" takes the keys' small step: a tenth of a second, a
    // percent, a semitone (about 416 Hz above 7 kHz).
    EXPECT_NEAR (decay.getValueInterface()->getRange().getInterval(), 0.1, 1.0e-9);
    EXPECT_NEAR (handlerTitled ("Dry/wet").getValueInterface()->getRange().getInterval(), 0.01, 1.0e-9);
    // Damping's interval is one semitone above its default of 7 kHz: 7000 × (2^(1/12) − 1), about
    // 416.2 Hz, with 0.5 Hz allowed.
    EXPECT_NEAR (handlerTitled ("Damping").getValueInterface()->getRange().getInterval(), 416.2, 0.5);

    auto& smart = handlerTitled ("Smart");
    EXPECT_TRUE (smart.getCurrentState().isChecked());
    // SMART starts checked. The toggle action's click is posted, so the parameter and the checked
    // state are read only after the loop has run.
    ASSERT_TRUE (smart.getActions().invoke (juce::AccessibilityActionType::toggle));
    settle();
    EXPECT_EQ (valueOf ("smart"), 0.0f);
    EXPECT_FALSE (smart.getCurrentState().isChecked());

    auto& room = handlerTitled ("Room");
    EXPECT_FALSE (room.getCurrentState().isChecked());
    // Pressing the "Room" row changes the type at once, without running the loop, and the
    // algorithm group now reads "Room".
    ASSERT_TRUE (room.getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (valueOf ("type"), 0.0f);
    EXPECT_TRUE (room.getCurrentState().isChecked());
    EXPECT_EQ (spokenValue (handlerTitled ("Algorithm")), "Room");

    ASSERT_TRUE (handlerTitled ("Sound B").getActions().invoke (juce::AccessibilityActionType::press));
    settle();
    EXPECT_TRUE (handlerTitled ("Sound B").getCurrentState().isChecked());
    EXPECT_FALSE (handlerTitled ("Sound A").getCurrentState().isChecked());
    // With Sound B chosen, the copy button's title reads "Copy B to A".
    EXPECT_EQ (handlerTitled ("Copy B to A").getRole(), Role::button);
}

TEST_F (ScreenReader, BoxesAndTheChipOpenTheirListsThroughTheirActions)
{
    for (const char* title : { "Preset bank", "Preset", "Zoom", "Pre-delay sync" })
    {
        auto& box = handlerTitled (title);
        // For each box, the showMenu action must open a list, which dismissAllActiveMenus then
        // confirms and closes.
        ASSERT_TRUE (box.getActions().invoke (juce::AccessibilityActionType::showMenu)) << title;
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << title << " opened no list";
    }
}

TEST_F (ScreenReader, TheEditorAnnouncesANewSoundAndANewPreset)
{
    juce::StringArray heard;
    // The announcer's speaker is replaced by a capture, so every announcement lands in heard
    // instead of being spoken.
    panel().getAccessibility().getAnnouncer().setSpeaker ([&heard] (const juce::String& text) { heard.add (text); });
    auto& presetBox = dynamic_cast<juce::ComboBox&> (handlerTitled ("Preset").getComponent());

    panel().pollProcessor();
    // The first poll after opening reports nothing: the state at the start is not treated as a
    // change.
    EXPECT_TRUE (heard.isEmpty()) << "what was shown at the start is not news";

    handlerTitled ("Sound B").getActions().invoke (juce::AccessibilityActionType::press);
    settle();
    panel().pollProcessor();
    ASSERT_EQ (heard.size(), 1);
    EXPECT_EQ (heard[0], "Sound B");

    handlerTitled ("Next preset").getActions().invoke (juce::AccessibilityActionType::press);
    settle();
    panel().pollProcessor();
    ASSERT_EQ (heard.size(), 2);
    EXPECT_TRUE (presetBox.getText().isNotEmpty());
    // Changing the preset is announced as "Preset " followed by the box's new text, after the
    // posted press and a poll.
    EXPECT_EQ (heard[1], "Preset " + presetBox.getText());

    panel().pollProcessor();
    // A poll with nothing changed adds nothing to what was heard.
    EXPECT_EQ (heard.size(), 2) << "nothing new, nothing said";
}

// Changes made with keys on the focused control itself must not be announced, since the screen
// reader already reads that control's new value.
TEST_F (ScreenReader, AChangeInTheFocusedControlIsLeftToTheReadersOwnWords)
{
    juce::StringArray heard;
    panel().getAccessibility().getAnnouncer().setSpeaker ([&heard] (const juce::String& text) { heard.add (text); });
    auto& presetBox = dynamic_cast<juce::ComboBox&> (handlerTitled ("Preset").getComponent());
    panel().pollProcessor();

    // Browsing with the arrows in the preset box: the box's new value is read already.
    presetBox.grabKeyboardFocus();
    ASSERT_TRUE (press (juce::KeyPress::downKey));
    settle();
    panel().pollProcessor();
    EXPECT_TRUE (presetBox.getText().isNotEmpty());

    auto& slots = panel().getSoundSlotButtons();
    slots.bButton.grabKeyboardFocus();
    ASSERT_TRUE (press (juce::KeyPress::spaceKey));
    settle();
    panel().pollProcessor();
    ASSERT_TRUE (slots.bButton.getToggleState());

    // heard must stay empty after both the preset browse and Sound B; on failure it is printed
    // joined with " / ".
    EXPECT_TRUE (heard.isEmpty()) << heard.joinIntoString (" / ");
}
