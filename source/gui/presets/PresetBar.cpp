/*
 * Connects the header's preset controls to the processor's preset manager and edit history.
 * Choosing a bank refills the preset box and selects its first item with a synchronous
 * notification, which runs presetChosen to load that item. Each load happens inside
 * history.recordSoundChange and sets the sound's origin. The origin is what the box displays, with
 * the edited mark once the sound has moved away from it, and showOrigin redraws the box only when
 * the origin differs from the one last shown. Save, Load and Delete go through the dialogs object,
 * and their callbacks are asynchronous and do nothing if the bar is gone. The browsed bank and
 * preset name live in the preset manager, so a new bar shows them again.
 */
#include "gui/presets/PresetBar.h"

#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetStore.h"

#include <vector>

namespace tarnwell
{
namespace
{
const juce::String nothingSelectedText ("- select a preset -");
const juce::String noUserPresetsText ("- no user presets yet: press Save -");
const juce::String proposedName ("My Verb");

juce::String toJuce (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }

struct PresetEntry
{
    juce::String bank, name;
};

/** Every preset in stepping order: the factory banks in order, then the user presets. */
std::vector<PresetEntry> listEveryPreset (const std::vector<FactoryPreset>& factoryPresets)
{
    // Factory presets are grouped by bank, in the order of getFactoryBankNames. A preset whose
    // bank is not in that list is left out of the stepping order.
    std::vector<PresetEntry> entries;
    for (const auto& bank : getFactoryBankNames())
        for (const auto& preset : factoryPresets)
            if (preset.bank == bank)
                entries.push_back ({ toJuce (bank), toJuce (preset.name) });

    // User presets come last, all under the User bank name.
    for (const auto& name : PresetStore::listUserPresets())
        entries.push_back ({ PresetBar::userBankName, name });

    return entries;
}

/** Items are numbered from 1 in the order they are added; JUCE refuses empty texts. */
void addItem (juce::ComboBox& box, const juce::String& text)
{
    // Each item's id is its position plus one, so ids and item indices stay in step as long as
    // items are only appended.
    if (text.isNotEmpty())
        box.addItem (text, box.getNumItems() + 1);
}

/** Index of the first (or last) item with exactly this text, -1 if there is none. */
int findItem (const juce::ComboBox& box, const juce::String& text, bool lastMatch)
{
    // With lastMatch false, the search stops at the first hit. With lastMatch true, it runs to the
    // end and keeps the last hit.
    int found = -1;
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        if (box.getItemText (i) == text)
        {
            found = i;
            if (! lastMatch)
                break;
        }
    }
    return found;
}
} // namespace

PresetBar::PresetBar (TarnwellAudioProcessor& processorToUse, PresetBarControls controlsToUse, std::unique_ptr<PresetDialogs> dialogsToUse)
    : presets (processorToUse.getPresetManager()), history (processorToUse.getEditHistory()), controls (controlsToUse), dialogs (std::move (dialogsToUse))
{
    setUpControls();
    // Setup uses dontSendNotification throughout, so opening the bar loads no preset and runs no
    // handler.
    initialisePresetBar();
}

PresetBar::~PresetBar()
{
    // The controls belong to the editor and may outlive the bar for a moment.
    controls.bankBox.onChange = nullptr;
    // The handlers capture this, so they are cleared to stop a later click or change from calling
    // into a destroyed bar.
    controls.presetBox.onChange = nullptr;
    for (auto* button : { &controls.prevButton, &controls.nextButton, &controls.saveButton, &controls.loadButton, &controls.deleteButton })
        button->onClick = nullptr;
}

void PresetBar::setDialogs (std::unique_ptr<PresetDialogs> newDialogs) { dialogs = std::move (newDialogs); }

void PresetBar::setUpControls()
{
    controls.presetLabel.setText ("PRESET", juce::dontSendNotification);

    controls.bankBox.setTooltip ("Pick a preset bank, or User for your own saved presets.");
    controls.presetBox.setTooltip ("Pick a preset within the selected bank.");
    controls.presetBox.setTextWhenNothingSelected (nothingSelectedText);

    const std::pair<juce::TextButton*, const char*> buttons[] {
        { &controls.prevButton, "<" },
        { &controls.nextButton, ">" },
        { &controls.saveButton, "Save" },
        { &controls.loadButton, "Load" },
        { &controls.deleteButton, "Delete" },
    };
    for (const auto& [button, text] : buttons)
        button->setButtonText (text);

    controls.prevButton.setTooltip ("Previous preset");
    controls.nextButton.setTooltip ("Next preset");
    controls.saveButton.setTooltip ("Save the current settings as a user preset (it appears in the User bank).");
    controls.loadButton.setTooltip ("Load a TARNWELL preset file from anywhere on your computer (e.g. one someone shared). "
                                    "It's added to your User bank.");
    controls.deleteButton.setTooltip ("Delete the selected user preset.");

    controls.bankBox.onChange = [this] { bankChosen(); };
    controls.presetBox.onChange = [this] { presetChosen(); };
    controls.prevButton.onClick = [this] { stepPreset (-1); };
    controls.nextButton.onClick = [this] { stepPreset (+1); };
    controls.saveButton.onClick = [this] { runSaveFlow(); };
    controls.loadButton.onClick = [this] { runLoadFlow(); };
    controls.deleteButton.onClick = [this] { runDeleteFlow(); };
}

void PresetBar::initialisePresetBar()
{
    auto& bankBox = controls.bankBox;
    bankBox.clear (juce::dontSendNotification);
    for (const auto& bank : getFactoryBankNames())
        addItem (bankBox, toJuce (bank));
    addItem (bankBox, userBankName);

    // The remembered index is clamped to the box's item range. The User item is always added, so
    // the range is never empty.
    bankBox.setSelectedItemIndex (juce::jlimit (0, bankBox.getNumItems() - 1, presets.currentBankIndex), juce::dontSendNotification);
    refillPresetBox();

    const auto remembered = findItem (controls.presetBox, presets.currentPresetName, true);
    if (remembered >= 0)
        controls.presetBox.setSelectedItemIndex (remembered, juce::dontSendNotification);
    updateDeleteButton();

    // A sound that came from a preset names it, whatever bank was browsed last.
    originShown = presets.getOrigin();
    // A non-empty origin name overrides the remembered selection, because the playing sound came
    // from that preset.
    if (originShown.name.isNotEmpty())
        show (originShown);
}

void PresetBar::showOrigin()
{
    const auto origin = presets.getOrigin();
    // The comparison keeps the per-poll cost low: the box is touched only when the origin has
    // changed.
    if (origin == originShown)
        return;
    originShown = origin;
    show (origin);
}

void PresetBar::show (const SoundSettings::Origin& origin)
{
    if (origin.name.isEmpty())
    {
        // A sound with no origin leaves the preset box with nothing selected.
        showItem (-1, false);
        return;
    }

    const auto bankIndex = findItem (controls.bankBox, origin.bank, false);
    // The bank box switches only when the origin's bank exists and is not already showing.
    // Refilling the preset box also clears any edited item.
    if (bankIndex >= 0 && bankIndex != controls.bankBox.getSelectedItemIndex())
    {
        controls.bankBox.setSelectedItemIndex (bankIndex, juce::dontSendNotification);
        refillPresetBox();
    }
    presets.currentBankIndex = controls.bankBox.getSelectedItemIndex();

    // When the origin's bank is not found, no item is looked up, so a preset with the same name in
    // the browsed bank is not named by mistake.
    const auto item = bankIndex >= 0 ? findItem (controls.presetBox, origin.name, false) : -1;
    if (item >= 0)
        presets.currentPresetName = origin.name;
    showItem (item, origin.edited);
}

void PresetBar::showItem (int item, bool edited)
{
    auto& presetBox = controls.presetBox;
    editedItem = -1;
    // Id 0 deselects the combo box, and the box then shows its nothing-selected text.
    if (item < 0)
        presetBox.setSelectedId (0, juce::dontSendNotification);
    else if (! edited)
        presetBox.setSelectedItemIndex (item, juce::dontSendNotification);
    else
    {
        // Free text that matches no item leaves the box with no selected index, so editedItem
        // remembers which item the text names.
        presetBox.setText (presetBox.getItemText (item) + editedMark, juce::dontSendNotification);
        editedItem = item;
    }
    updateDeleteButton();
}

int PresetBar::namedItem() const
{
    const auto selected = controls.presetBox.getSelectedItemIndex();
    return selected >= 0 ? selected : editedItem;
}

void PresetBar::updateDeleteButton()
{
    // Only a user preset can be deleted, and only the one the box names.
    controls.deleteButton.setEnabled (isUserBank && namedItem() >= 0);
}

void PresetBar::originShownIsCurrent()
{
    // Records the current origin as shown, so the next showOrigin poll does not redraw what the
    // bar has just set.
    originShown = presets.getOrigin();
    editedItem = -1;
    updateDeleteButton();
}

void PresetBar::refillPresetBox()
{
    auto& presetBox = controls.presetBox;
    presetBox.clear (juce::dontSendNotification);
    editedItem = -1;

    // Whether the box lists user presets is decided by the bank box text alone.
    isUserBank = controls.bankBox.getText() == userBankName;
    if (isUserBank)
    {
        for (const auto& name : PresetStore::listUserPresets())
            addItem (presetBox, name);
        // In an empty User bank, the box shows a hint to press Save instead of an empty list.
        presetBox.setTextWhenNoChoicesAvailable (noUserPresetsText);
    }
    else
    {
        const auto bank = controls.bankBox.getText().toStdString();
        for (const auto& preset : presets.getFactoryPresets())
            if (preset.bank == bank)
                addItem (presetBox, toJuce (preset.name));
    }

    updateDeleteButton();
}

void PresetBar::selectBankAndPreset (const juce::String& bank, const juce::String& presetName, juce::NotificationType notification)
{
    // An unknown bank leaves the bank box as it is, but the preset box is still refilled from the
    // bank that shows.
    const auto bankIndex = findItem (controls.bankBox, bank, false);
    if (bankIndex >= 0)
    {
        controls.bankBox.setSelectedItemIndex (bankIndex, juce::dontSendNotification);
        presets.currentBankIndex = bankIndex;
    }

    refillPresetBox();

    const auto presetIndex = findItem (controls.presetBox, presetName, false);
    // With sendNotificationSync, selecting the item runs presetChosen and loads it. With
    // dontSendNotification, the item is only shown.
    if (presetIndex >= 0)
        controls.presetBox.setSelectedItemIndex (presetIndex, notification);
    updateDeleteButton();
}

void PresetBar::stepPreset (int direction)
{
    // The list is rebuilt on each press, so user presets saved or deleted since the last press are
    // included.
    const auto entries = listEveryPreset (presets.getFactoryPresets());
    const auto count = static_cast<int> (entries.size());
    if (count == 0 || direction == 0)
        return;

    const auto bank = controls.bankBox.getText();
    const auto item = namedItem();
    const auto name = item >= 0 ? controls.presetBox.getItemText (item) : juce::String();
    int position = -1;
    for (int i = 0; i < count; ++i)
        if (entries[static_cast<size_t> (i)].bank == bank && entries[static_cast<size_t> (i)].name == name)
            position = i;

    int next;
    // When nothing is named, stepping forward starts at the first entry and stepping back starts
    // at the last. Only the sign of direction matters.
    if (position < 0)
        next = direction > 0 ? 0 : count - 1;
    else
        next = ((position + (direction > 0 ? 1 : -1)) % count + count) % count;

    const auto& entry = entries[static_cast<size_t> (next)];
    selectBankAndPreset (entry.bank, entry.name, juce::sendNotificationSync);
}

void PresetBar::bankChosen()
{
    presets.currentBankIndex = controls.bankBox.getSelectedItemIndex();
    refillPresetBox();

    // Choosing a bank loads its first preset at once.
    if (controls.presetBox.getNumItems() > 0)
        controls.presetBox.setSelectedItemIndex (0, juce::sendNotificationSync);
}

void PresetBar::presetChosen()
{
    // Nothing is loaded when the box has no selected item.
    if (controls.presetBox.getSelectedItemIndex() < 0)
        return;

    const auto name = controls.presetBox.getText();
    presets.currentPresetName = name;
    presets.currentBankIndex = controls.bankBox.getSelectedItemIndex();

    const SoundSettings::Origin origin { controls.bankBox.getText(), name, false };
    if (isUserBank)
    {
        // A file that vanished or is damaged changes nothing; there is nothing to tell.
        history.recordSoundChange ([this, &origin] {
            // If the user preset can't be loaded, the origin is left unchanged.
            if (presets.loadUserPreset (origin.name))
                presets.setOrigin (origin);
        });
    }
    else
    {
        const auto bank = origin.bank.toStdString();
        const auto presetName = name.toStdString();
        for (const auto& preset : presets.getFactoryPresets())
        {
            // The first factory preset that matches both bank and name is loaded. If none matches,
            // nothing is recorded.
            if (preset.bank == bank && preset.name == presetName)
            {
                history.recordSoundChange ([this, &preset, &origin] {
                    presets.applyPreset (preset);
                    presets.setOrigin (origin);
                });
                break;
            }
        }
    }
    // This runs after either branch, so the origin just set is not redrawn by the next poll.
    originShownIsCurrent();
}

void PresetBar::runSaveFlow()
{
    const auto item = namedItem();
    // A named user preset offers its own name, which makes re-saving over it quick. In any other
    // case, the default name is offered.
    const auto initialName = isUserBank && item >= 0 ? controls.presetBox.getItemText (item) : proposedName;

    dialogs->askForText ("Save Preset", "Name your preset:", initialName, "Save",
                         [bar = juce::WeakReference<PresetBar> (this)] (std::optional<juce::String> answer) {
                             // An empty optional means the dialog was cancelled. The weak
                             // reference drops an answer that arrives after the bar is deleted.
                             if (auto* self = bar.get(); self != nullptr && answer.has_value())
                                 self->saveNameAnswered (answer->trim());
                         });
}

void PresetBar::saveNameAnswered (const juce::String& name)
{
    if (name.isEmpty())
        return;

    // The existence check is case-sensitive, so "my verb" is treated as a different name from "My
    // Verb".
    if (! PresetStore::listUserPresets().contains (name, false))
    {
        saveUnderName (name);
        return;
    }

    dialogs->askToConfirm ("Save Preset", "A preset called \"" + name + "\" already exists. Replace it?", "Replace",
                           [bar = juce::WeakReference<PresetBar> (this), name] (bool replace) {
                               if (auto* self = bar.get(); self != nullptr && replace)
                                   self->saveUnderName (name);
                           });
}

void PresetBar::saveUnderName (const juce::String& name)
{
    // The store also refuses names that could leave its folder; the user sees the same message.
    if (! presets.saveUserPreset (name))
    {
        // The message includes the user preset folder's full path.
        dialogs->showWarning ("Save Preset", "Couldn't write the preset file to\n" + PresetStore::getUserPresetFolder().getFullPathName());
        return;
    }

    // The sound that plays is now that preset, as it is.
    presets.currentPresetName = name;
    presets.setOrigin ({ userBankName, name, false });
    // Selecting without a notification shows the saved preset without reloading it, since its
    // settings are already the ones playing.
    selectBankAndPreset (userBankName, name, juce::dontSendNotification);
    originShownIsCurrent();
}

void PresetBar::runLoadFlow()
{
    // The chooser opens in the user preset folder and filters on the preset file extension.
    dialogs->chooseFileToOpen ("Load a TARNWELL preset", PresetStore::getUserPresetFolder(), juce::String ("*") + PresetStore::fileExtension,
                               [bar = juce::WeakReference<PresetBar> (this)] (const juce::File& file) {
                                   // A default-constructed File is treated as a cancelled choice.
                                   if (auto* self = bar.get(); self != nullptr && file != juce::File())
                                       self->importChosenFile (file);
                               });
}

void PresetBar::importChosenFile (const juce::File& file)
{
    // The import applies the preset, so the bar only shows it.
    juce::String name;
    history.recordSoundChange ([this, &name, &file] {
        name = presets.importPresetFile (file);
        if (name.isNotEmpty())
            presets.setOrigin ({ userBankName, name, false });
    });
    // An empty name means the import failed, so neither the origin nor the selection is changed.
    if (name.isEmpty())
    {
        dialogs->showWarning ("Load Preset", "\"" + file.getFileName() + "\" isn't a TARNWELL preset.");
        return;
    }

    presets.currentPresetName = name;
    selectBankAndPreset (userBankName, name, juce::dontSendNotification);
    originShownIsCurrent();
}

void PresetBar::runDeleteFlow()
{
    const auto item = namedItem();
    // This uses the same rule as the Delete button's enabled state, so a stray click outside the
    // User bank does nothing.
    if (! isUserBank || item < 0)
        return;

    // The name is captured now, so a later change of selection doesn't change which preset gets
    // deleted.
    const auto name = controls.presetBox.getItemText (item);
    dialogs->askToConfirm ("Delete Preset", "Delete the user preset \"" + name + "\"?", "Delete",
                           [bar = juce::WeakReference<PresetBar> (this), name] (bool confirmed) {
                               if (auto* self = bar.get(); self != nullptr && confirmed)
                               {
                                   // The parameters and the remembered name stay; only the list changes.
                                   PresetStore::deleteUserPreset (name);
                                   // After the refill, nothing is selected and the Delete button
                                   // is disabled.
                                   self->refillPresetBox();
                               }
                           });
}

} // namespace tarnwell
