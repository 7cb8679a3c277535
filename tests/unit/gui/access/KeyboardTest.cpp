// The live editor by keyboard alone: Tab's order across the panel, the keys of knobs,
// switches, boxes and the algorithm selector, and the keys left for the host.

#include "LiveEditor.h"

#include "gui/panel/EditorLayout.h"

using namespace tarnwell;
using juce::KeyPress;

namespace
{
// Fixture for the keyboard tests, adding two helpers to the live editor: which panel of the layout
// holds a control, and the slider inside a knob given its layout index.
class Keyboard : public guitest::LiveEditor
{
protected:
    /** Where a control sits in the reading order of the panel: 0 for the header, then the
        panels ALGORITHM (1) to OUTPUT (6) by the one that holds its centre. */
    int panelOf (juce::Component& control)
    {
        // The control's bounds are mapped into the editor panel's coordinates first, because the
        // layout areas are in panel coordinates and a control's own bounds are relative to its
        // parent.
        const auto centre = panel().getLocalArea (&control, control.getLocalBounds()).getCentre();
        // The first panel whose area holds the centre wins, so panels[0] gives 1 and panels[5]
        // gives 6; the header is checked only after every panel has failed.
        for (size_t i = 0; i < layout::panels.size(); ++i)
            if (layout::panels[i].area.contains (centre))
                return static_cast<int> (i) + 1;
        // A centre outside every panel and the header gives -1. That is below any earlier index,
        // so the reading-order check in the Tab test fails for such a control.
        return layout::header.contains (centre) ? 0 : -1;
    }

    // Returns the slider inside the knob, which is the component that takes the keyboard focus and
    // the keys.
    KnobSlider& knob (layout::KnobIndex index) { return panel().getKnob (index)->slider; }
};

// Counts the begin and end gesture notifications a parameter sends to its listeners; value changes
// themselves are ignored.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // The starting flag picks which counter goes up, so one complete gesture adds one to each.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
    int begun = 0, ended = 0;
};
} // namespace

TEST_F (Keyboard, TabWalksEveryControlInThePanelsReadingOrderAndWraps)
{
    // Disabled controls are skipped: a factory bank has nothing to delete, a fresh editor nothing to undo.
    ASSERT_FALSE (panel().getUndoRedoButtons().undoButton.isEnabled());
    // With undo, redo and delete disabled, the expected Tab list below leaves them out, while the
    // screen reader tree still lists them.
    ASSERT_FALSE (panel().getUndoRedoButtons().redoButton.isEnabled());
    // All 28 stops in order: 11 in the header, the selected algorithm row, eight knob-panel
    // controls, three SMART controls, two EQ knobs and three output controls.
    const juce::StringArray expected {
        "Preset bank", "Preset", "Previous preset", "Next preset", "Sound A", "Sound B", "Copy A to B", "Save preset",
        "Load preset file", "Zoom", "Donate",
        "Plate",
        "Decay", "Size", "Pre-delay", "Pre-delay sync", "Diffusion", "Damping", "Modulation", "Width",
        "Smart", "Strength", "Duck",
        "Low cut", "High cut",
        "Dry/wet", "Mix lock", "Output",
    };

    // The focus starts on the panel itself, so the first Tab lands on the first entry rather than
    // skipping it.
    panel().grabKeyboardFocus();
    juce::StringArray walked;
    int lastPanel = 0;
    // One Tab per expected entry. Each step records the focused title and checks that the panel
    // index never goes back, so a control out of reading order is reported even if the full list
    // also differs.
    for (int i = 0; i < expected.size(); ++i)
    {
        // press reports whether anything consumed the key; a Tab that leaks to the host would
        // return false.
        EXPECT_TRUE (press (KeyPress::tabKey));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        walked.add (titleOf (focused));
        const int panelIndex = panelOf (*focused);
        // The walk so far is printed on failure to show where the order broke.
        EXPECT_GE (panelIndex, lastPanel) << walked.joinIntoString (", ");
        lastPanel = panelIndex;
    }
    EXPECT_EQ (walked, expected);

    // After 28 Tabs the focus is on "Output", so one more must wrap to "Preset bank"; Shift+Tab
    // from there wraps back to "Output", and a second goes to "Mix lock".
    press (KeyPress::tabKey);
    EXPECT_EQ (focusedTitle(), expected[0]) << "Tab wraps to the first control";
    press (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (focusedTitle(), expected[expected.size() - 1]) << "Shift+Tab wraps to the last";
    press (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (focusedTitle(), expected[expected.size() - 2]);
}

TEST_F (Keyboard, AFocusedKnobStepsInItsOwnUnits)
{
    // One key press on one knob: the layout index to focus, the parameter id to reset and read,
    // the key code, and the plain value expected after the press.
    struct Case
    {
        layout::KnobIndex knob;
        const char* id;
        int key;
        float expected;
    };
    // Each case starts from the parameter's default. Decay 2.2 s Up gives 2.3, while PageDown
    // gives 2.0, a whole-second grid point rather than 1.2. Damping 7000 Hz times 2^(1/12) gives
    // about 7416. High cut 11000 halved gives 5500. Output 0 dB PageUp gives 3.0.
    const Case cases[] {
        { layout::decayKnob, "decay", KeyPress::upKey, 2.3f },         // from 2.2 s: a tenth
        { layout::decayKnob, "decay", KeyPress::leftKey, 2.1f },
        { layout::decayKnob, "decay", KeyPress::pageDownKey, 2.0f },   // a second, on the grid
        { layout::decayKnob, "decay", KeyPress::homeKey, 0.2f },
        { layout::decayKnob, "decay", KeyPress::endKey, 20.0f },
        { layout::preDelayKnob, "preDelay", KeyPress::rightKey, 31.0f },   // from 30 ms
        { layout::preDelayKnob, "preDelay", KeyPress::pageDownKey, 20.0f },
        { layout::dampingKnob, "damping", KeyPress::upKey, 7416.0f },      // 7 kHz, a semitone up
        { layout::highCutKnob, "highCut", KeyPress::pageDownKey, 5500.0f }, // 11 kHz, an octave down
        { layout::mixKnob, "mix", KeyPress::upKey, 0.31f },              // 30 %, a percent
        { layout::widthKnob, "width", KeyPress::endKey, 1.5f },
        { layout::outputGainKnob, "outputGain", KeyPress::downKey, -0.5f }, // 0 dB, half a decibel
        { layout::outputGainKnob, "outputGain", KeyPress::pageUpKey, 3.0f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.getParameterTree().getParameter (c.id);
        // The reset takes the normalised default, so each case starts from the same value whatever
        // the previous case left behind.
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        // The knob is focused directly rather than by Tab, so only the step logic is under test.
        knob (c.knob).grabKeyboardFocus();
        EXPECT_TRUE (press (c.key)) << c.id << " key " << c.key;
        // The tolerance scales with the expected size: ±7.4 Hz at 7416 Hz, but ±0.001 at 0.31 or
        // 20.
        EXPECT_NEAR (valueOf (c.id), c.expected, 1.0e-3f * std::max (1.0f, std::abs (c.expected))) << c.id << " key " << c.key;
    }
}

TEST_F (Keyboard, AKeyStepIsOneGestureForTheHost)
{
    GestureCounter gestures;
    auto* decay = processor.getParameterTree().getParameter ("decay");
    decay->addListener (&gestures);
    knob (layout::decayKnob).grabKeyboardFocus();
    // Up changes the value and End jumps to the top, giving one gesture each. The second End finds
    // the value already at the end, so it must send no begin or end, giving exactly two of each.
    press (KeyPress::upKey);
    press (KeyPress::endKey);
    press (KeyPress::endKey);   // already at the end: no change, no gesture
    // The listener is removed before the counter on the stack goes out of scope.
    decay->removeListener (&gestures);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
}

TEST_F (Keyboard, TypingADigitOpensTheValueBoxAndReturnSetsTheValue)
{
    auto& decay = knob (layout::decayKnob);
    decay.grabKeyboardFocus();
    // A digit typed on a focused knob moves the focus into the value box's text entry and becomes
    // its first character, as the next checks confirm.
    EXPECT_TRUE (typeCharacter ('4'));
    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr) << "the value box's text entry has the focus";
    EXPECT_EQ (editor->getText(), "4");
    EXPECT_TRUE (typeCharacter ('.'));
    EXPECT_TRUE (typeCharacter ('5'));
    EXPECT_TRUE (press (KeyPress::returnKey));
    // Return from the text entry is posted, so the value is read only after the loop has run.
    settle();   // the text entry posts its Return
    EXPECT_NEAR (valueOf ("decay"), 4.5f, 1.0e-4f);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &decay) << "the focus is back on the knob";

    // Typing reopens the box with "9", but Escape throws the entry away and the value stays 4.5.
    EXPECT_TRUE (typeCharacter ('9'));
    EXPECT_TRUE (press (KeyPress::escapeKey));
    settle();
    EXPECT_NEAR (valueOf ("decay"), 4.5f, 1.0e-4f) << "Escape keeps the value";
}

TEST_F (Keyboard, KeysThePlugInDoesNotUseGoBackToTheHost)
{
    struct Case
    {
        const char* what;
        KeyPress key;
    };
    // Keys the editor must not consume: plain Space, a bare letter, and keys with command or alt
    // modifiers that a knob would otherwise take as arrows.
    const Case cases[] {
        { "Space (play)", KeyPress (KeyPress::spaceKey) },
        { "a letter", KeyPress ('x', {}, 'x') },
        { "Ctrl+S", KeyPress ('s', juce::ModifierKeys::commandModifier, 's') },
        { "Ctrl+Left", KeyPress (KeyPress::leftKey, juce::ModifierKeys::commandModifier, 0) },
        { "Alt+Up", KeyPress (KeyPress::upKey, juce::ModifierKeys::altModifier, 0) },
        { "F5", KeyPress (KeyPress::F5Key) },
    };
    struct Place
    {
        const char* where;
        juce::Component* component;
    };
    // Each key is tried both on a focused knob and on the panel with nothing inside it focused.
    const Place places[] { { "a knob", &knob (layout::decayKnob) }, { "the panel", &panel() } };
    for (const auto& place : places)
        for (const auto& c : cases)
        {
            place.component->grabKeyboardFocus();
            // The fixture's KeyPress is already built, so it goes straight to the input. false
            // means no component consumed it and the window passes it on.
            EXPECT_FALSE (input->press (c.key)) << c.what << " on " << place.where;
        }
    // Decay is still at its default of 2.2 s, so Ctrl+Left and Alt+Up on the knob did not step it.
    EXPECT_NEAR (valueOf ("decay"), 2.2f, 1.0e-4f);
}

TEST_F (Keyboard, SwitchesAndButtonsActOnSpaceAndReturn)
{
    auto& smart = panel().getSmartSwitch();
    smart.grabKeyboardFocus();
    // SMART starts on, so Space turns it off and Return turns it back on. Each press needs the
    // loop run because a button's click is posted.
    EXPECT_TRUE (press (KeyPress::spaceKey));
    settle();
    EXPECT_EQ (valueOf ("smart"), 0.0f);
    EXPECT_TRUE (press (KeyPress::returnKey));
    settle();
    EXPECT_EQ (valueOf ("smart"), 1.0f);

    auto& lock = panel().getMixLockButton();
    lock.grabKeyboardFocus();
    // Mix lock starts off, so one Space must leave it toggled on.
    EXPECT_TRUE (press (KeyPress::spaceKey));
    settle();
    EXPECT_TRUE (lock.getToggleState());

    auto& slots = panel().getSoundSlotButtons();
    slots.bButton.grabKeyboardFocus();
    EXPECT_TRUE (press (KeyPress::spaceKey));
    settle();
    EXPECT_TRUE (slots.bButton.getToggleState());
}

TEST_F (Keyboard, BoxesAndTheChipOpenOnAltDownAndSpace)
{
    struct Case
    {
        const char* title;
        KeyPress key;
    };
    const Case cases[] {
        { "Preset bank", KeyPress (KeyPress::downKey, juce::ModifierKeys::altModifier, 0) },
        { "Preset", KeyPress (KeyPress::spaceKey) },
        { "Zoom", KeyPress (KeyPress::downKey, juce::ModifierKeys::altModifier, 0) },
        { "Pre-delay sync", KeyPress (KeyPress::spaceKey) },
    };
    for (const auto& c : cases)
    {
        // The focus is moved to the component behind the handler with that title, the same
        // component the screen reader tree names.
        handlerTitled (c.title).getComponent().grabKeyboardFocus();
        ASSERT_EQ (focusedTitle(), c.title);
        EXPECT_TRUE (input->press (c.key)) << c.title;
        // Succeeds only if a popup menu was actually open to dismiss, which shows the key opened a
        // list; it also closes that list before the next case.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << c.title << " opened no list";
    }
}

TEST_F (Keyboard, TheArrowsMoveTheAlgorithmAndTheFocusFollows)
{
    // "Plate" is the selected row at the start (type 1). Down selects Spring (type 2) and the
    // focus moves with the selection.
    tabTo ("Plate");
    EXPECT_TRUE (press (KeyPress::downKey));
    EXPECT_EQ (valueOf ("type"), 2.0f);
    EXPECT_EQ (focusedTitle(), "Spring");
    // At the last row Down is still consumed, but the type stays at 2.
    EXPECT_TRUE (press (KeyPress::downKey)) << "the last row keeps the key from the host";
    EXPECT_EQ (valueOf ("type"), 2.0f);
    EXPECT_TRUE (press (KeyPress::homeKey));
    EXPECT_EQ (valueOf ("type"), 0.0f);
    EXPECT_EQ (focusedTitle(), "Room");
    // Right steps forward like Down, from Room (0) to Plate (1); Space is not consumed by the
    // selector.
    EXPECT_TRUE (press (KeyPress::rightKey));
    EXPECT_EQ (valueOf ("type"), 1.0f);
    EXPECT_FALSE (press (KeyPress::spaceKey));

    press (KeyPress::tabKey);
    EXPECT_EQ (focusedTitle(), "Decay") << "the selector is one stop of Tab";
    // Shift+Tab from Decay returns to the row now selected, Plate, not to the first row.
    press (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (focusedTitle(), "Plate") << "and Tab comes back to the chosen row";
}
