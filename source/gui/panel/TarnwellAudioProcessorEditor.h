#pragma once

#include "plugin/Parameters.h"
#include "plugin/PreDelaySync.h"
#include "gui/access/PanelAccessibility.h"
#include "gui/access/TitledComboBox.h"
#include "gui/controls/DonateButton.h"
#include "gui/controls/MixLockButton.h"
#include "gui/controls/SoundSlotButtons.h"
#include "gui/controls/UndoRedoButtons.h"
#include "gui/panel/EditorLayout.h"
#include "gui/displays/EqResponseView.h"
#include "gui/displays/HarmonicScope.h"
#include "gui/displays/NoteReadout.h"
#include "gui/controls/PreDelaySyncBadge.h"
#include "gui/presets/PresetBar.h"
#include "gui/look/SkeuomorphicLookAndFeel.h"
#include "gui/controls/SmartSwitch.h"
#include "gui/displays/StereoMeter.h"
#include "gui/displays/TailView.h"
#include "gui/controls/TypeSelector.h"
#include "gui/look/VerbKnob.h"
#include "gui/panel/ZoomableEditor.h"

#include <array>
#include <atomic>
#include <memory>

class TarnwellAudioProcessor;

/** The panel: 1100 x 690 pixels of knobs, controls and displays on a painted hardware
    surface. A 33 ms timer polls the processor and pushes what changed into the children. */
class TarnwellAudioProcessorEditor : public tarnwell::ZoomableEditor::Content, private juce::Timer
{
public:
    explicit TarnwellAudioProcessorEditor (TarnwellAudioProcessor& processor);
    ~TarnwellAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getStoredZoomPercent() override;
    void zoomChanged (int percent, bool shouldStore) override;

    /** The ZOOM box's choices, in percent; item id k + 1 stands for entry k. */
    static constexpr std::array<int, 12> zoomSteps { 50, 60, 70, 75, 80, 90, 100, 110, 125, 150, 175, 200 };

    tarnwell::VerbKnob* getKnob (tarnwell::layout::KnobIndex index) const noexcept { return knobs[static_cast<size_t> (index)].get(); }
    juce::ComboBox& getZoomBox() noexcept { return zoomBox; }
    tarnwell::DonateButton& getDonateButton() noexcept { return donateButton; }
    tarnwell::TypeSelector& getTypeSelector() noexcept { return typeSelector; }
    tarnwell::SmartSwitch& getSmartSwitch() noexcept { return smartSwitch; }
    tarnwell::TailView& getTailView() noexcept { return tailView; }
    tarnwell::HarmonicScope& getHarmonicScope() noexcept { return harmonicScope; }
    tarnwell::NoteReadout& getNoteReadout() noexcept { return noteReadout; }
    tarnwell::EqResponseView& getEqView() noexcept { return eqView; }
    tarnwell::StereoMeter& getMeter() noexcept { return meter; }
    tarnwell::PresetBar& getPresetBar() noexcept { return presetBar; }
    tarnwell::UndoRedoButtons& getUndoRedoButtons() noexcept { return undoRedoButtons; }
    tarnwell::SoundSlotButtons& getSoundSlotButtons() noexcept { return soundSlotButtons; }
    tarnwell::MixLockButton& getMixLockButton() noexcept { return mixLockButton; }

    /** Ctrl+Z and Ctrl+Shift+Z (Cmd on a Mac) undo and redo while the editor has the focus. */
    bool keyPressed (const juce::KeyPress& key) override;
    tarnwell::PreDelaySyncBadge& getPreDelaySyncBadge() noexcept { return preDelaySyncBadge; }

    /** One poll of the processor, as the timer runs it. */
    void pollProcessor() { timerCallback(); }

    /** Tab and a screen reader take the controls in the panel's reading order. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    tarnwell::PanelAccessibility& getAccessibility() noexcept { return *accessibility; }

private:
    /** What one tick reads once and hands to every step. */
    struct TickInputs
    {
        int type = 0;
        bool smartOn = false;
        float preDelayMs = 0.0f;            // the knob's, or the note's at the host's tempo
        float effectivePreDelayMs = 0.0f;
        tarnwell::PreDelaySync::PreDelay preDelay;
        int preDelaySyncMode = tarnwell::PreDelaySync::millisecondsMode;
    };

    void timerCallback() override;
    TickInputs readTickInputs() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** Every control and display with its spoken title, header first, then panel by panel. */
    tarnwell::ReadingOrder readingOrder();
    void announceChanges();
    void showCharacterForType (int type);
    void showTypeInSpaceHeader (int type);
    void showPreDelayInUse (const TickInputs& inputs);
    void dimStrengthWithSmart (bool smartOn);
    void feedTypeSelector();
    void feedTailView (const TickInputs& inputs);
    void feedHarmonicDisplays (const TickInputs& inputs);
    void feedEqView();

    void createKnobs();
    void createZoomControls();
    void createSmartSwitch();
    void createDonateButton();
    void createCompareAndUndoButtons();
    void createMixLockButton();
    void showEditState();
    void createPreDelaySyncBadge();
    void showPresetBar();
    void zoomBoxChanged();
    float rawValue (tarnwell::ParameterIndex index) const noexcept { return rawValues[static_cast<size_t> (index)]->load(); }

    tarnwell::SkeuomorphicLookAndFeel lookAndFeel;
    TarnwellAudioProcessor& processor;
    juce::TooltipWindow tooltipWindow { this, 500 };
    juce::Image textureImage, titleImage;
    tarnwell::TitledComboBox bankBox, presetBox, zoomBox;
    juce::TextButton prevButton, nextButton, saveButton, loadButton, deleteButton;
    juce::Label presetLabel, zoomLabel;
    tarnwell::DonateButton donateButton;
    // After its controls, so it lets go of them first.
    tarnwell::PresetBar presetBar;
    int lastTypeShown = -1;
    int lastCharacterTypeShown = -1;
    // What the pre-delay box last said beyond the knob's value: its kind and rounded ms.
    std::pair<int, int> preDelayNoteShown { -1, -1 };
    // Looked up once: the poll reads a dozen of them thirty times a second.
    std::array<std::atomic<float>*, tarnwell::numParameters> rawValues {};
    tarnwell::TypeSelector typeSelector { processor };
    std::array<std::unique_ptr<tarnwell::VerbKnob>, tarnwell::layout::numKnobs> knobs;
    tarnwell::SmartSwitch smartSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> smartAttachment;
    tarnwell::TailView tailView { processor };
    tarnwell::HarmonicScope harmonicScope { processor };
    tarnwell::NoteReadout noteReadout;
    tarnwell::EqResponseView eqView { processor };
    tarnwell::StereoMeter meter { processor };
    tarnwell::UndoRedoButtons undoRedoButtons;
    tarnwell::SoundSlotButtons soundSlotButtons;
    tarnwell::MixLockButton mixLockButton;
    // After the knobs, so that it lies on top of the pre-delay's value box.
    tarnwell::PreDelaySyncBadge preDelaySyncBadge;
    // Last: it sets up the controls above and lets go of them first.
    std::unique_ptr<tarnwell::PanelAccessibility> accessibility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
