/*
 * Builds the panel's controls, places each one on a fixed layout rectangle, and keeps them in step
 * with the processor. A 33 ms timer builds one TickInputs from the atomic parameter values and the
 * processor state, then hands it to a series of show and feed steps. Most steps cache what they
 * last showed, so an unchanged value causes no new text or repaint. Undo and redo keys, the zoom
 * box and the mix lock go through the processor's edit history, the enclosing ZoomableEditor and
 * the preset manager. The constructor finishes with a direct tick, so every control is current
 * before the first paint.
 */
#include "gui/panel/TarnwellAudioProcessorEditor.h"

#include "plugin/PluginProcessor.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/panel/KnobTable.h"
#include "gui/panel/PanelBackground.h"
#include "gui/presets/PresetDialogWindows.h"
#include "gui/look/Palette.h"
#include "gui/look/TextureImage.h"
#include "gui/look/TitleImage.h"
#include "plugin/ParameterText.h"

#include <cmath>

using namespace tarnwell;

// The preset bar gets references to controls declared before it in the class, and members are
// built in declaration order, so those controls already exist here.
TarnwellAudioProcessorEditor::TarnwellAudioProcessorEditor (TarnwellAudioProcessor& p)
    : processor (p),
      presetBar (p, { presetLabel, bankBox, presetBox, prevButton, nextButton, saveButton, loadButton, deleteButton },
                 std::make_unique<PresetDialogWindows> (*this)),
      undoRedoButtons (p.getEditHistory()),
      soundSlotButtons (p.getSoundSlots())
{
    // Paired with displayClosed in the destructor.
    processor.displayOpened();
    // Entry i holds the pointer for parameterIds[i]; rawValue() dereferences it with no check, so
    // every id must exist in the parameter tree.
    for (size_t i = 0; i < parameterIds.size(); ++i)
        rawValues[i] = processor.getParameterTree().getRawParameterValue (parameterIds[i]);
    setLookAndFeel (&lookAndFeel);
    // Children are added in drawing order, so the displays added here lie beneath the knobs and
    // buttons added later.
    for (auto* child : std::initializer_list<juce::Component*> { &typeSelector, &tailView, &harmonicScope, &noteReadout, &eqView, &meter })
        addAndMakeVisible (child);
    // createKnobs also adds the SMART switch, just before the strength knob.
    createKnobs();
    createPreDelaySyncBadge();
    noteReadout.setTooltip ("The note SMART hears in the dry signal, its tuning, and how much clashing tail it is removing.");
    harmonicScope.setTooltip ("Violet: the reverb tail you hear. Pink: the clashing part SMART removed. Cyan: the dry "
                              "partials it is listening to.");
    showPresetBar();
    createZoomControls();
    createDonateButton();
    createCompareAndUndoButtons();
    createMixLockButton();
    // Clicks anywhere on the panel give it the focus, so that the undo keys reach it.
    setWantsKeyboardFocus (true);
    // This is built only after every control exists, because readingOrder() refers to all of them.
    accessibility = std::make_unique<PanelAccessibility> (*this, readingOrder());

    // The images are rendered once here; paint() reuses them on every repaint.
    textureImage = makeTextureImage (layout::panelWidth, layout::panelHeight, 2.0f, 5151);
    titleImage = makeTitleImage ("TARNWELL", markerFont (62.0f), Palette::accent, layout::logo.getWidth(),
                                 layout::logo.getHeight(), 2.0f, 31);

    // setSize calls resized(), and by this point the knobs already exist.
    setSize (layout::panelWidth, layout::panelHeight);
    // The panel covers the window with opaque paint, so the window need not fill behind it
    // whenever a display repaints.
    setOpaque (true);
    // A 33 ms interval gives about 30 polls a second.
    startTimer (33);
    // Every control shows the current state before the first paint.
    timerCallback();
}

TarnwellAudioProcessorEditor::~TarnwellAudioProcessorEditor()
{
    // Tells the processor the display is gone, stops further ticks, then detaches the
    // look-and-feel while this component still uses it, before members are destroyed.
    processor.displayClosed();
    stopTimer();
    setLookAndFeel (nullptr);
}

void TarnwellAudioProcessorEditor::createKnobs()
{
    auto& parameters = processor.getParameterTree();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // Creating the switch here puts it in the child order just ahead of the strength knob.
        if (i == layout::strengthKnob)
            createSmartSwitch();
        const auto& text = knobTexts[i];
        // makeKnob must fill knobs[i], because the next line dereferences it.
        makeKnob (knobs[i], parameters, text.parameterId, text.caption, text.tooltip, text.captionHeight);
        addAndMakeVisible (*knobs[i]);
    }
}

void TarnwellAudioProcessorEditor::createSmartSwitch()
{
    smartSwitch.setButtonText ("SMART");
    smartSwitch.setTooltip ("SMART listens to the dry signal (a vocal, a lead, keys...) and removes the parts of the reverb "
                            "tail that clash with the notes being played right now - the leftovers of previous notes that "
                            "beat against the new one. Between phrases the tail rings out untouched.");
    addAndMakeVisible (smartSwitch);
    // The attachment keeps the switch and the SMART parameter in sync in both directions.
    smartAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.getParameterTree(),
                                                                                              ids::smart, smartSwitch);
}

void TarnwellAudioProcessorEditor::createPreDelaySyncBadge()
{
    preDelaySyncBadge.setTooltip ("Pre-delay in milliseconds (the knob) or as a note at the host's tempo: 1/64 to 1/8, "
                                  "plain, dotted or triplet. A note longer than 250 ms stops at 250 ms; without a tempo "
                                  "from the host the knob's milliseconds apply.");
    // The tick runs straight away, so the badge and the pre-delay note change without waiting up
    // to 33 ms for the timer.
    preDelaySyncBadge.onModeChosen = [this] (int mode) {
        processor.setPreDelaySyncMode (mode);
        timerCallback();
    };
    addAndMakeVisible (preDelaySyncBadge);
}

void TarnwellAudioProcessorEditor::createCompareAndUndoButtons()
{
    for (auto* button : std::initializer_list<juce::Component*> { &soundSlotButtons.aButton, &soundSlotButtons.bButton,
                                                                   &soundSlotButtons.copyButton, &undoRedoButtons.undoButton,
                                                                   &undoRedoButtons.redoButton })
        addAndMakeVisible (button);
}

void TarnwellAudioProcessorEditor::createMixLockButton()
{
    mixLockButton.setTooltip ("Mix lock: while locked, loading a preset keeps your DRY / WET mix; the preset's other "
                              "settings still load.");
    // Only this writes the lock state; showEditState reads it back every tick, which also catches
    // changes made elsewhere.
    mixLockButton.onClick = [this] { processor.getPresetManager().setMixLocked (mixLockButton.getToggleState()); };
    // Over the mix knob's corner, so it comes after the knobs.
    addAndMakeVisible (mixLockButton);
}

bool TarnwellAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // The key must be z with Command held and Alt not held. The lowercase check matters because
    // Shift can report 'Z'. Cmd+Shift+Z redoes, Cmd+Alt+Z falls through, and a false return passes
    // the key to other handlers.
    if (! modifiers.isCommandDown() || modifiers.isAltDown() || juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode())) != 'z')
        return false;

    auto& history = processor.getEditHistory();
    if (modifiers.isShiftDown())
        history.redo();
    else
        history.undo();
    // Refreshes the buttons now instead of waiting for the next tick.
    showEditState();
    return true;
}

void TarnwellAudioProcessorEditor::showEditState()
{
    // The history is updated first, so the buttons refreshed below reflect its current state.
    processor.getEditHistory().update();
    undoRedoButtons.refresh();
    soundSlotButtons.refresh();
    const bool locked = processor.getPresetManager().isMixLocked();
    presetBar.showOrigin();
    // Setting the toggle only when it differs, and without notification, keeps onClick from firing
    // and writing the value back to the preset manager.
    if (mixLockButton.getToggleState() != locked)
        mixLockButton.setToggleState (locked, juce::dontSendNotification);
}

void TarnwellAudioProcessorEditor::createDonateButton()
{
    donateButton.setButtonText ("Donate");
    donateButton.setTooltip ("TARNWELL is free. If you enjoy it, buy Brindlewood a coffee!");
    donateButton.onClick = [this] { donateButton.openDonationPage(); };
    addAndMakeVisible (donateButton);
}

void TarnwellAudioProcessorEditor::showPresetBar()
{
    // The bar gave the controls their texts, tooltips and handlers and filled the boxes.
    presetLabel.setFont (boldFont (12.0f));
    presetLabel.setColour (juce::Label::textColourId, Palette::accent);
    for (auto* control : std::initializer_list<juce::Component*> { &presetLabel, &bankBox, &presetBox, &prevButton, &nextButton,
                                                                    &saveButton, &loadButton, &deleteButton })
        addAndMakeVisible (control);
}

void TarnwellAudioProcessorEditor::createZoomControls()
{
    zoomLabel.setText ("ZOOM", juce::dontSendNotification);
    zoomLabel.setFont (boldFont (12.0f));
    zoomLabel.setColour (juce::Label::textColourId, Palette::accent);
    zoomLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (zoomLabel);

    zoomBox.clear (juce::dontSendNotification);
    // ComboBox ids must be non-zero, so entry k gets id k + 1; for example, 100% is entry 6, id 7.
    for (size_t k = 0; k < zoomSteps.size(); ++k)
        zoomBox.addItem (juce::String (zoomSteps[k]) + "%", static_cast<int> (k) + 1);
    zoomBox.setTooltip ("Resize the whole plugin window (you can also drag the window's edge).");
    zoomBox.onChange = [this] { zoomBoxChanged(); };
    addAndMakeVisible (zoomBox);
}

void TarnwellAudioProcessorEditor::zoomBoxChanged()
{
    const int index = zoomBox.getSelectedItemIndex();
    // The index is -1 when nothing is selected, such as after zoomChanged writes a percent that is
    // not in the list. Outside a ZoomableEditor, the choice does nothing.
    if (index < 0 || index >= static_cast<int> (zoomSteps.size()) || zoomSteps[static_cast<size_t> (index)] < 1)
        return;
    if (auto* window = findParentComponentOfClass<ZoomableEditor>())
        window->setZoomPercent (zoomSteps[static_cast<size_t> (index)]);
}

void TarnwellAudioProcessorEditor::paint (juce::Graphics& g)
{
    // lastTypeShown is set by the tick that runs in the constructor, before the first paint.
    paintPanelBackground (g, titleImage, textureImage, lastTypeShown);
}

void TarnwellAudioProcessorEditor::resized()
{
    // Null knobs are skipped.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (layout::knobs[i]);
    // The value boxes of these knobs are narrowed by the inset on each side; for example, an 80 px
    // knob with an inset of 6 gets a 68 px box.
    for (const auto index : layout::sharedEdgeKnobs)
        if (auto* knob = knobs[static_cast<size_t> (index)].get())
            knob->slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false,
                                          layout::knobs[static_cast<size_t> (index)].getWidth() - 2 * layout::sharedEdgeValueBoxInset,
                                          knob->slider.getTextBoxHeight());
    // The pre-delay's value box ends where its sync chip begins.
    if (auto* preDelay = knobs[layout::preDelayKnob].get())
        preDelay->slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false,
                                          layout::preDelaySyncBadge.getX() - layout::knobs[layout::preDelayKnob].getX(),
                                          preDelay->slider.getTextBoxHeight());
    preDelaySyncBadge.setBounds (layout::preDelaySyncBadge);
    presetLabel.setBounds (layout::presetLabel);
    bankBox.setBounds (layout::bankBox);
    presetBox.setBounds (layout::presetBox);
    prevButton.setBounds (layout::previousButton);
    nextButton.setBounds (layout::nextButton);
    saveButton.setBounds (layout::saveButton);
    loadButton.setBounds (layout::loadButton);
    deleteButton.setBounds (layout::deleteButton);
    zoomLabel.setBounds (layout::zoomLabel);
    zoomBox.setBounds (layout::zoomBox);
    donateButton.setBounds (layout::donateButton);
    soundSlotButtons.aButton.setBounds (layout::soundAButton);
    soundSlotButtons.bButton.setBounds (layout::soundBButton);
    soundSlotButtons.copyButton.setBounds (layout::soundCopyButton);
    undoRedoButtons.undoButton.setBounds (layout::undoButton);
    undoRedoButtons.redoButton.setBounds (layout::redoButton);
    mixLockButton.setBounds (layout::mixLockButton);
    typeSelector.setBounds (layout::typeSelector);
    smartSwitch.setBounds (layout::smartSwitch);
    tailView.setBounds (layout::tailView);
    harmonicScope.setBounds (layout::harmonicScope);
    noteReadout.setBounds (layout::noteReadout);
    eqView.setBounds (layout::eqView);
    meter.setBounds (layout::meter);
}

int TarnwellAudioProcessorEditor::getStoredZoomPercent()
{
    return processor.getStoredZoomPercent();
}

void TarnwellAudioProcessorEditor::zoomChanged (int percent, bool shouldStore)
{
    // A percent in zoomSteps selects its item; any other percent is shown as text, so 133 shows
    // "133%". Neither path sends a notification, so zoomBoxChanged is not re-entered.
    const auto step = std::find (zoomSteps.begin(), zoomSteps.end(), percent);
    if (step != zoomSteps.end())
        zoomBox.setSelectedId (static_cast<int> (step - zoomSteps.begin()) + 1, juce::dontSendNotification);
    else
        zoomBox.setText (juce::String (percent) + "%", juce::dontSendNotification);

    // Only calls that ask for it persist the percent to the processor.
    if (shouldStore)
        processor.storeZoomPercent (percent);
}

TarnwellAudioProcessorEditor::TickInputs TarnwellAudioProcessorEditor::readTickInputs() const
{
    TickInputs inputs;
    // The stored type is rounded and clamped, so 1.6 becomes PLATE and every later index into the
    // three-entry tables stays in range.
    inputs.type = juce::jlimit (0, 2, static_cast<int> (std::round (rawValue (ParameterIndex::type))));
    inputs.smartOn = rawValue (ParameterIndex::smart) > 0.5f;
    inputs.preDelaySyncMode = processor.getPreDelaySyncMode();
    // The result carries the ms in use plus flags for whether the note synced to a tempo and
    // whether it was clamped.
    inputs.preDelay = PreDelaySync::preDelayFor (inputs.preDelaySyncMode, rawValue (ParameterIndex::preDelay),
                                                 processor.getHostTempo());
    inputs.preDelayMs = inputs.preDelay.ms;
    inputs.effectivePreDelayMs = processor.effectivePreDelayMs();
    return inputs;
}

void TarnwellAudioProcessorEditor::timerCallback()
{
    // All inputs are read once, so every step within one tick sees the same values.
    const auto inputs = readTickInputs();
    showCharacterForType (inputs.type);
    showTypeInSpaceHeader (inputs.type);
    showPreDelayInUse (inputs);
    dimStrengthWithSmart (inputs.smartOn);
    feedTypeSelector();
    feedTailView (inputs);
    feedHarmonicDisplays (inputs);
    feedEqView();
    meter.refreshLevels();
    showEditState();
    announceChanges();
}

void TarnwellAudioProcessorEditor::showCharacterForType (int type)
{
    // The cache starts at -1, so the first tick always writes the caption, title and tooltip.
    if (type == lastCharacterTypeShown)
        return;
    lastCharacterTypeShown = type;
    auto& knob = *knobs[layout::characterKnob];
    const juce::String caption (characterCaptions[static_cast<size_t> (type)]);
    if (knob.label.getText() != caption)
        knob.label.setText (caption, juce::dontSendNotification);
    // The title is what a screen reader speaks for the slider.
    knob.slider.setTitle (characterTitles[static_cast<size_t> (type)]);
    const juce::String tooltip (characterTooltips[static_cast<size_t> (type)]);
    if (knob.slider.getTooltip() != tooltip)
        knob.slider.setTooltip (tooltip);
}

void TarnwellAudioProcessorEditor::showTypeInSpaceHeader (int type)
{
    if (type == lastTypeShown)
        return;
    lastTypeShown = type;
    // Only the strip holding the note is repainted; paint() reads lastTypeShown to choose the
    // text.
    repaint (layout::spaceHeaderNoteStrip());
}

void TarnwellAudioProcessorEditor::showPreDelayInUse (const TickInputs& inputs)
{
    preDelaySyncBadge.setMode (inputs.preDelaySyncMode);

    // The value box says what the wet really gets when that is not the knob's value: with SMART
    // on never less than one analysis frame, and a note at the tempo, held to 250 ms at most. A
    // note chosen while the host gives no tempo waits for one, and the box says so.
    enum NoteKind { knobValue, smartMinimum, clampedNote, syncedNote, noteWithoutTempo };
    // The 0.5 ms tolerance ignores tiny differences: a 10 ms knob value with 10.3 ms in effect
    // counts as the knob's value, but with 11 ms in effect the box reads "11 ms min".
    const bool belowSmartFrame = inputs.preDelayMs + 0.5f < inputs.effectivePreDelayMs;
    const bool waitsForTempo = inputs.preDelaySyncMode != PreDelaySync::millisecondsMode && ! inputs.preDelay.synced;
    // Precedence runs: waiting for a tempo, then the SMART minimum, then clamped, then synced,
    // then the plain knob value.
    const NoteKind kind = waitsForTempo ? noteWithoutTempo
                        : belowSmartFrame ? smartMinimum
                        : inputs.preDelay.clamped ? clampedNote
                        : inputs.preDelay.synced ? syncedNote : knobValue;
    const float shownMs = kind == smartMinimum || kind == noteWithoutTempo ? inputs.effectivePreDelayMs : inputs.preDelayMs;
    // For knobValue the ms part is stored as 0, so moving the knob does not change the pair and
    // the early return skips the update. A synced 187.4 ms gives (syncedNote, 187).
    const std::pair<int, int> note { kind, kind == knobValue ? 0 : juce::roundToInt (shownMs) };
    if (note == preDelayNoteShown)
        return;
    preDelayNoteShown = note;

    // For knobValue the text stays empty, which clears any earlier note.
    juce::String text;
    if (kind == smartMinimum)
        text = juce::String (note.second) + " ms min";
    else if (kind == clampedNote)
        text = juce::String (note.second) + " ms max";
    else if (kind == syncedNote)
        text = text::formatMilliseconds (shownMs, 0);
    else if (kind == noteWithoutTempo)
        text = juce::String (note.second) + " ms no bpm";
    knobs[layout::preDelayKnob]->setValueNote (text);
}

void TarnwellAudioProcessorEditor::dimStrengthWithSmart (bool smartOn)
{
    auto& knob = *knobs[layout::strengthKnob];
    // The strength knob is shown at half alpha while SMART is off. Comparing before setting avoids
    // a repaint on every tick.
    const float alpha = smartOn ? 1.0f : 0.5f;
    if (knob.getAlpha() != alpha)
        knob.setAlpha (alpha);
}

void TarnwellAudioProcessorEditor::feedTypeSelector()
{
    // Hands the selector the atomic mask of active algorithms as it stands at this tick.
    typeSelector.setActiveMask (processor.activeAlgorithms.load());
}

void TarnwellAudioProcessorEditor::feedTailView (const TickInputs& inputs)
{
    // The view receives both the effective pre-delay and the knob's or note's value, along with
    // the raw SMART value.
    const TailView::Values values { rawValue (ParameterIndex::type),    inputs.effectivePreDelayMs,
                                    rawValue (ParameterIndex::decay),   rawValue (ParameterIndex::size),
                                    rawValue (ParameterIndex::damping), rawValue (ParameterIndex::character),
                                    inputs.preDelayMs,                  rawValue (ParameterIndex::smart) };
    // The wet level is read atomically and converted to dB for the view.
    tailView.setShownValues (values, TailView::wetLevelToDb (processor.wetLevel.load()));
}

void TarnwellAudioProcessorEditor::feedHarmonicDisplays (const TickInputs& inputs)
{
    // The analysis record is copied whole under the feed's lock; the analyser itself is never read.
    SmartSnapshot copy;
    processor.getEngine().getSmartAnalyser().copySnapshot (copy);
    // The scope shades itself as the switch says, also before the audio thread has run a frame
    // (some hosts do not process a stopped track).
    copy.smartOn = inputs.smartOn;
    harmonicScope.setSnapshot (copy);
    noteReadout.showAnalysis (copy, inputs.smartOn);
    // The switch's activity follows how many dB the analyser is currently cutting.
    smartSwitch.setActivity (SmartSwitch::activityForCut (copy.clashCutDb));
}

void TarnwellAudioProcessorEditor::feedEqView()
{
    // The cutoff values are passed exactly as the parameters store them.
    eqView.setCutoffs (rawValue (ParameterIndex::lowCut), rawValue (ParameterIndex::highCut));
}
