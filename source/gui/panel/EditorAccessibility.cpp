// The panel as the keyboard and a screen reader meet it: its reading order and spoken titles,
// and the news of preset and sound it announces.

#include "gui/panel/TarnwellAudioProcessorEditor.h"

#include "gui/panel/KnobTable.h"

using namespace tarnwell;

ReadingOrder TarnwellAudioProcessorEditor::readingOrder()
{
    const auto knob = [this] (layout::KnobIndex index) -> ReadingOrder::Entry {
        return { &knobs[static_cast<size_t> (index)]->slider, knobTexts[static_cast<size_t> (index)].title, true };
    };
    const auto display = [] (juce::Component& component, const char* title) -> ReadingOrder::Entry {
        return { &component, title, false };
    };
    auto& slots = soundSlotButtons;
    auto& history = undoRedoButtons;

    // An empty title keeps the one the control gives itself (the copy button says which way
    // it copies, the chip and the selector name themselves).
    return ReadingOrder ({
        // Header, first row, then second row, left to right.
        { &bankBox, "Preset bank", true },
        { &presetBox, "Preset", true },
        { &prevButton, "Previous preset", true },
        { &nextButton, "Next preset", true },
        { &slots.aButton, {}, true },
        { &slots.bButton, {}, true },
        { &slots.copyButton, {}, true },
        { &saveButton, "Save preset", true },
        { &loadButton, "Load preset file", true },
        { &deleteButton, "Delete preset", true },
        { &zoomBox, "Zoom", true },
        { &donateButton, "Donate", true },
        { &history.undoButton, "Undo", true },
        { &history.redoButton, "Redo", true },
        // ALGORITHM
        { &typeSelector, {}, true },
        // SPACE: the large DECAY, then the two rows of small knobs; the chip sits in PRE-DELAY's box.
        knob (layout::decayKnob),
        knob (layout::sizeKnob),
        knob (layout::preDelayKnob),
        { &preDelaySyncBadge, {}, true },
        knob (layout::characterKnob),
        knob (layout::dampingKnob),
        knob (layout::modulationKnob),
        knob (layout::widthKnob),
        // TAIL
        display (tailView, "Tail"),
        // SMART: the column under the switch, then the scope beside it.
        { &smartSwitch, "Smart", true },
        display (noteReadout, "Note"),
        knob (layout::strengthKnob),
        knob (layout::duckKnob),
        display (harmonicScope, "Harmonic scope"),
        // TAIL EQ
        display (eqView, "EQ response"),
        knob (layout::lowCutKnob),
        knob (layout::highCutKnob),
        // OUTPUT: DRY / WET with its padlock, OUTPUT, and the meter beside them.
        knob (layout::mixKnob),
        { &mixLockButton, "Mix lock", true },
        knob (layout::outputGainKnob),
        display (meter, "Output level"),
    });
}

std::unique_ptr<juce::ComponentTraverser> TarnwellAudioProcessorEditor::createFocusTraverser()
{
    if (accessibility == nullptr)
        return Content::createFocusTraverser();
    return accessibility->createFocusTraverser();
}

std::unique_ptr<juce::ComponentTraverser> TarnwellAudioProcessorEditor::createKeyboardFocusTraverser()
{
    if (accessibility == nullptr)
        return Content::createKeyboardFocusTraverser();
    return accessibility->createKeyboardFocusTraverser();
}

std::unique_ptr<juce::AccessibilityHandler> TarnwellAudioProcessorEditor::createAccessibilityHandler()
{
    return PanelAccessibility::createPanelHandler (*this);
}

void TarnwellAudioProcessorEditor::announceChanges()
{
    auto& announcer = accessibility->getAnnouncer();
    auto& slots = soundSlotButtons;
    announcer.showPreset (presetBox.getText(), presetBox.hasKeyboardFocus (true));
    const bool slotButtonFocused = slots.aButton.hasKeyboardFocus (false) || slots.bButton.hasKeyboardFocus (false);
    announcer.showSlot (slots.aButton.getToggleState() ? "A" : "B", slotButtonFocused);
}
