/*
 * Checks the preset bar's browsing through a fixture that owns the processor, the bar and its
 * widgets: picking a bank or a preset, stepping with the previous and next buttons, and reopening
 * the editor. Most tests first move every parameter away from its default. That way a load shows
 * as factory or user values, and a choice that loads nothing shows as values left as they were.
 * The preset manager's currentBankIndex and currentPresetName hold the remembered choice. Bank ids
 * start at 1, while currentBankIndex starts at 0, so User is id 7 and index 6.
 */
#include "unit/gui/PresetBarTestSupport.h"

using presetbartest::PresetBarTest;

using PresetBarBrowse = PresetBarTest;

TEST_F (PresetBarBrowse, FreshInstanceShowsVocalsWithNothingSelected)
{
    const juce::StringArray banks { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX", "User" };
    ASSERT_EQ (widgets->bankBox.getNumItems(), banks.size());
    for (int i = 0; i < banks.size(); ++i)
    {
        EXPECT_EQ (widgets->bankBox.getItemText (i), banks[i]);
        EXPECT_EQ (widgets->bankBox.getItemId (i), i + 1);
    }

    EXPECT_EQ (bankShown(), "Vocals");
    // Index -1 means nothing is selected, so the box shows its placeholder text.
    EXPECT_EQ (widgets->presetBox.getSelectedItemIndex(), -1);
    EXPECT_EQ (widgets->presetBox.getTextWhenNothingSelected(), "- select a preset -");
    EXPECT_EQ (presetItems().joinIntoString ("|"),
               "Silk Vocal Plate|Pop Lead Clean|Ballad Hall|Tight Vocal Room|Choir Wash|Harmony Glue|Spring Slap Vox");
    // Delete stays disabled outside the User bank.
    EXPECT_FALSE (widgets->deleteButton.isEnabled());
}

TEST_F (PresetBarBrowse, ControlsCarryTheirTextsAndTooltips)
{
    const std::pair<juce::TextButton*, const char*> buttons[] {
        { &widgets->prevButton, "<" }, { &widgets->nextButton, ">" }, { &widgets->saveButton, "Save" },
        { &widgets->loadButton, "Load" }, { &widgets->deleteButton, "Delete" },
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ (button->getButtonText(), text);

    EXPECT_EQ (widgets->presetLabel.getText(), "PRESET");
    EXPECT_EQ (widgets->bankBox.getTooltip(), "Pick a preset bank, or User for your own saved presets.");
    EXPECT_EQ (widgets->presetBox.getTooltip(), "Pick a preset within the selected bank.");
    EXPECT_EQ (widgets->prevButton.getTooltip(), "Previous preset");
    EXPECT_EQ (widgets->nextButton.getTooltip(), "Next preset");
    EXPECT_EQ (widgets->saveButton.getTooltip(), "Save the current settings as a user preset (it appears in the User bank).");
    EXPECT_EQ (widgets->loadButton.getTooltip(),
               "Load a TARNWELL preset file from anywhere on your computer (e.g. one someone shared). It's added to your User bank.");
    EXPECT_EQ (widgets->deleteButton.getTooltip(), "Delete the selected user preset.");
}

TEST_F (PresetBarBrowse, ChoosingABankListsItAndLoadsItsFirstPreset)
{
    // The two user presets are added out of order; the User case expects "Alpha|Zed", so the list
    // is sorted, and Alpha's mix of 0.22 tells its load apart from Zed's.
    addUserPreset ("Zed", 0.11f);
    addUserPreset ("Alpha", 0.22f);

    struct Case
    {
        const char* bank;
        int index;
        const char* items;
        bool deleteEnabled;
    };
    // Vocals comes last: it is the bank shown on opening, and picking the bank already shown would
    // not run the handler, so it is reached from User.
    const Case cases[] {
        { "Drums", 1, "80s Snare Plate|Live Drum Room|Tight Kit Ambience|Short Snare Plate|Big Toms Hall", false },
        { "Instruments", 2, "Piano Chamber|Keys Plate|Surf Guitar Tank|Strings Hall|Synth Pad Plate", false },
        { "Ambient", 3, "Endless Sky|Cathedral|Frozen Lake|Deep Space", false },
        { "Vintage", 4, "Dub Spring|Amp Spring|Studio Plate '69|Echo Chamber '62|Lo-Fi Tank", false },
        { "FX", 5, "Boing Machine|Infinite Room|Ducked Throw|Tiny Box", false },
        { "User", 6, "Alpha|Zed", true },
        { "Vocals", 0, "Silk Vocal Plate|Pop Lead Clean|Ballad Hall|Tight Vocal Room|Choir Wash|Harmony Glue|Spring Slap Vox", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bank);
        // Reset for each case, so the checks below see values written by this bank's load and not
        // by the previous case's.
        setEverythingAwayFromDefaults();
        pick (widgets->bankBox, c.bank);

        EXPECT_EQ (presetItems().joinIntoString ("|"), c.items);
        EXPECT_EQ (widgets->presetBox.getSelectedItemIndex(), 0);
        EXPECT_EQ (widgets->deleteButton.isEnabled(), c.deleteEnabled);
        EXPECT_EQ (bar->showsUserBank(), c.deleteEnabled);
        EXPECT_EQ (processor.getPresetManager().currentBankIndex, c.index);
        EXPECT_EQ (processor.getPresetManager().currentPresetName, presetItems()[0]);
        // In User the first item is Alpha, so mix must be 0.22; a factory bank must hold the whole
        // row of its first preset.
        if (c.deleteEnabled)
            EXPECT_NEAR (valueOf ("mix"), 0.22f, presetbartest::snapTolerance);
        else
            EXPECT_TRUE (holdsFactoryRow (presetItems()[0].toStdString()));
    }
}

TEST_F (PresetBarBrowse, EmptyUserBankLoadsNothingAndSaysHowToFillIt)
{
    pickBankAndPreset ("Ambient", "Cathedral");
    setEverythingAwayFromDefaults();
    const auto before = allValues();

    // With no user presets the User bank has nothing to load, so the values stay as they were,
    // while the manager moves to index 6 and keeps naming Cathedral.
    pick (widgets->bankBox, "User");

    EXPECT_EQ (widgets->presetBox.getNumItems(), 0);
    EXPECT_EQ (widgets->presetBox.getTextWhenNoChoicesAvailable(), "- no user presets yet: press Save -");
    EXPECT_FALSE (widgets->deleteButton.isEnabled());   // nothing is selected, so nothing to delete
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (processor.getPresetManager().currentBankIndex, 6);
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "Cathedral");
}

TEST_F (PresetBarBrowse, PickingAPresetAppliesItAndRemembersIt)
{
    setEverythingAwayFromDefaults();
    // Values are moved before the pick, so holdsFactoryRow can only pass if the pick loaded Lo-Fi
    // Tank.
    pickBankAndPreset ("Vintage", "Lo-Fi Tank");

    EXPECT_TRUE (holdsFactoryRow ("Lo-Fi Tank"));
    EXPECT_EQ (processor.getPresetManager().currentBankIndex, 4);
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "Lo-Fi Tank");

    // Turning a knob is not a preset choice: the bar keeps showing the preset.
    setValue ("decay", 9.0f);
    EXPECT_EQ (presetShown(), "Lo-Fi Tank");
}

TEST_F (PresetBarBrowse, VanishedUserPresetChangesNothingButIsRemembered)
{
    addUserPreset ("Gone", 0.3f);
    addUserPreset ("Kept", 0.4f);
    pickBankAndPreset ("User", "Kept");
    // The list was built before the deletion, so "Gone" can still be picked but its file no longer
    // exists.
    tarnwell::PresetStore::getUserPresetFile ("Gone").deleteFile();
    setEverythingAwayFromDefaults();
    const auto before = allValues();

    pick (widgets->presetBox, "Gone");

    // allValues is unchanged, so a missing file applies nothing rather than resetting to defaults.
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "Gone");
}

TEST_F (PresetBarBrowse, StepsThroughEveryBankAndTheUserPresets)
{
    struct Case
    {
        const char* startBank;
        const char* startPreset; // nullptr: nothing selected in the start bank
        bool withUserPresets;
        int direction;
        const char* bank;
        const char* preset;
    };
    // Stepping crosses bank ends. Next after a bank's last preset gives the next bank's first, and
    // previous before its first gives the previous bank's last. The User bank joins the cycle only
    // when it holds presets, so without them FX and Vocals meet directly.
    const Case cases[] {
        { "Drums", "Live Drum Room", false, +1, "Drums", "Tight Kit Ambience" },
        { "Drums", "Big Toms Hall", false, +1, "Instruments", "Piano Chamber" },
        { "Instruments", "Piano Chamber", false, -1, "Drums", "Big Toms Hall" },
        { "FX", "Tiny Box", false, +1, "Vocals", "Silk Vocal Plate" },
        { "FX", "Tiny Box", true, +1, "User", "Alpha" },
        { "Vocals", "Silk Vocal Plate", false, -1, "FX", "Tiny Box" },
        { "Vocals", "Silk Vocal Plate", true, -1, "User", "take 10" },
        { "User", "take 9", true, +1, "User", "take 10" },
        { "User", "take 10", true, +1, "Vocals", "Silk Vocal Plate" },
        { "User", "Alpha", true, -1, "FX", "Tiny Box" },
        { "Vocals", nullptr, false, +1, "Vocals", "Silk Vocal Plate" },
        { "Vocals", nullptr, false, -1, "FX", "Tiny Box" },
        { "Vocals", nullptr, true, -1, "User", "take 10" },
        { "FX", nullptr, true, +1, "Vocals", "Silk Vocal Plate" },
        { "User", nullptr, false, +1, "Vocals", "Silk Vocal Plate" },
    };
    // Natural order puts "take 9" before "take 10".
    const std::pair<const char*, float> userPresets[] { { "take 10", 0.71f }, { "Alpha", 0.72f }, { "take 9", 0.73f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startBank) + " / " + (c.startPreset != nullptr ? c.startPreset : "nothing") + " "
                      + (c.direction > 0 ? "next" : "previous") + (c.withUserPresets ? " with user presets" : ""));
        // Each case adds or deletes all three user presets, so the User bank's contents follow
        // withUserPresets whatever the previous case left.
        for (const auto& [name, mix] : userPresets)
        {
            if (c.withUserPresets)
                addUserPreset (name, mix);
            else
                tarnwell::PresetStore::deleteUserPreset (name);
        }
        // Picking the bank already shown would not run its handler.
        widgets->bankBox.setSelectedId (0, juce::dontSendNotification);
        pick (widgets->bankBox, c.startBank);
        if (c.startPreset != nullptr)
            pick (widgets->presetBox, c.startPreset);
        else
            widgets->presetBox.setSelectedItemIndex (-1, juce::dontSendNotification);
        setEverythingAwayFromDefaults();
        // Created after all the setup moves, so it counts only the notifications from mix during
        // the step.
        presetbartest::NotificationCounter mixNotifications (processor, "mix");

        (c.direction > 0 ? widgets->nextButton : widgets->prevButton).onClick();

        // Applied once, each value in one move: moving the bank box must not load that bank's
        // first preset on the way.
        EXPECT_EQ (mixNotifications.count, 1);

        EXPECT_EQ (bankShown(), c.bank);
        EXPECT_EQ (presetShown(), c.preset);
        // The box's item index and the manager's bank index are both zero-based, so they must
        // agree after any step.
        EXPECT_EQ (processor.getPresetManager().currentBankIndex, widgets->bankBox.getSelectedItemIndex());
        EXPECT_EQ (processor.getPresetManager().currentPresetName, c.preset);
        EXPECT_EQ (bar->showsUserBank(), juce::String (c.bank) == "User");
        if (juce::String (c.bank) == "User")
        {
            for (const auto& [name, mix] : userPresets)
            {
                if (juce::String (name) == c.preset)
                {
                    // Each user preset has its own mix, so mix tells which of the three was
                    // loaded.
                    EXPECT_NEAR (valueOf ("mix"), mix, presetbartest::snapTolerance);
                }
            }
            // setEverythingAwayFromDefaults had moved outputGain, so finding its default shows the
            // user preset's load set more than mix.
            EXPECT_EQ (valueOf ("outputGain"), defaultOf ("outputGain"));
        }
        else
        {
            EXPECT_TRUE (holdsFactoryRow (c.preset));
        }
    }
}

TEST_F (PresetBarBrowse, ReopeningShowsTheRememberedBankAndPresetWithoutLoading)
{
    struct Case
    {
        const char* bank;
        const char* preset;
    };
    const Case cases[] { { "Ambient", "Frozen Lake" }, { "User", "Mine" }, { "FX", "Tiny Box" } };
    addUserPreset ("Mine", 0.6f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        // Each case loads a preset first and then moves the values, so a reopening that loaded
        // again would change them.
        pickBankAndPreset (c.bank, c.preset);
        setEverythingAwayFromDefaults();
        const auto before = allValues();

        reopenEditor();

        EXPECT_EQ (bankShown(), c.bank);
        EXPECT_EQ (presetShown(), c.preset);
        // Delete is enabled only when the restored bank is User, where the remembered preset is
        // selected.
        EXPECT_EQ (widgets->deleteButton.isEnabled(), juce::String (c.bank) == "User");
        EXPECT_EQ (allValues(), before);
    }
}

TEST_F (PresetBarBrowse, ReopeningWithARememberedChoiceThatNoLongerFits)
{
    struct Case
    {
        int bankIndex;
        const char* presetName;
        const char* bank;
    };
    // An index past the list ends on the last bank; a name the bank lacks selects nothing.
    const Case cases[] { { 42, "Frozen Lake", "User" }, { -3, "Frozen Lake", "Vocals" }, { 1, "Silk Vocal Plate", "Drums" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bankIndex);
        // The fields are written directly, including an index outside the bank list and a name
        // from another bank, to see how reopening treats them.
        processor.getPresetManager().currentBankIndex = c.bankIndex;
        processor.getPresetManager().currentPresetName = c.presetName;
        reopenEditor();

        EXPECT_EQ (bankShown(), c.bank);
        EXPECT_EQ (widgets->presetBox.getSelectedItemIndex(), -1);
    }
}
