#pragma once

#include "gui/presets/PresetDialogs.h"
#include "plugin/session/SoundSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TarnwellAudioProcessor;

namespace tarnwell
{

class EditHistory;
class PresetManager;

/** The preset controls of the header. They are members of the editor panel, which places,
    styles and shows them; the bar sets their texts and tooltips and runs their handlers.
    They must outlive the bar. */
struct PresetBarControls
{
    juce::Label& presetLabel;
    juce::ComboBox& bankBox;
    juce::ComboBox& presetBox;
    juce::TextButton& prevButton;
    juce::TextButton& nextButton;
    juce::TextButton& saveButton;
    juce::TextButton& loadButton;
    juce::TextButton& deleteButton;
};

/** Banks, presets, stepping, and saving, importing and deleting user presets. The preset box
    names the preset the playing sound came from (its origin, which travels with the sound
    through undo, A/B and the session), marked " *" once a control has moved since; the bank
    browsed is remembered in the processor's preset manager, so a reopened editor shows it again. */
class PresetBar
{
public:
    PresetBar (TarnwellAudioProcessor& processor, PresetBarControls controls, std::unique_ptr<PresetDialogs> dialogs);
    ~PresetBar();

    /** Fills the bank box and shows the remembered bank and preset, without loading anything. */
    void initialisePresetBar();

    /** Lists the chosen bank's presets, selecting none. */
    void refillPresetBox();

    /** Shows a bank and selects the preset of that name in it; with a notification that loads it. */
    void selectBankAndPreset (const juce::String& bank, const juce::String& presetName, juce::NotificationType notification);

    /** Moves to the neighbouring preset of the list of every bank, the user presets last, wrapping at both ends. */
    void stepPreset (int direction);

    /** Asks for a name and saves the current settings as a user preset. */
    void runSaveFlow();

    /** Asks for a file anywhere, imports it into the user folder and applies it. */
    void runLoadFlow();

    /** Asks before deleting the selected user preset. */
    void runDeleteFlow();

    /** Writes the user preset and shows it, or tells the user where the write failed. */
    void saveUnderName (const juce::String& name);

    /** Shows the origin of the sound that plays when it changed (an undo, an A/B switch, a
        restore, a control moved); cheap enough for every poll. */
    void showOrigin();

    bool showsUserBank() const noexcept { return isUserBank; }

    /** The item the preset box names, also while it shows it marked as edited; -1 for none. */
    int namedItem() const;

    static constexpr const char* editedMark = " *";

    /** Replaces the dialogs, so that tests can answer them. */
    void setDialogs (std::unique_ptr<PresetDialogs> newDialogs);

    static constexpr const char* userBankName = "User";

private:
    void bankChosen();
    void presetChosen();
    void saveNameAnswered (const juce::String& name);
    void importChosenFile (const juce::File& file);
    void setUpControls();
    void show (const SoundSettings::Origin& origin);
    void showItem (int item, bool edited);
    void updateDeleteButton();
    void originShownIsCurrent();

    PresetManager& presets;
    // Every load the bar makes is one undo step.
    EditHistory& history;
    PresetBarControls controls;
    std::unique_ptr<PresetDialogs> dialogs;
    bool isUserBank = false;
    SoundSettings::Origin originShown;
    // The item shown as edited: the box then shows a text of its own and selects nothing.
    int editedItem = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBar)
    JUCE_DECLARE_NON_COPYABLE (PresetBar)
};

} // namespace tarnwell
