/*
 * Tests the preset bar's Load and Delete buttons, with every dialog scripted and answered from the
 * test. Load opens a file chooser; the chosen file is applied, copied into the user folder when it
 * lives elsewhere, and shown in the User bank. A file that is no preset brings a warning and
 * leaves values, files and selection as they were. Delete asks for confirmation only when a user
 * preset is selected, and on yes removes its file and list entry. Each test sets up a bank and
 * preset through the PresetBarTest helpers, clicks a button, then answers or inspects the recorded
 * requests.
 */
#include "unit/gui/PresetBarTestSupport.h"

using presetbartest::DialogRequest;
using presetbartest::PresetBarTest;

namespace
{
// Builds a minimal preset document whose name attribute differs from the file name in the tests,
// so the checks show that the displayed name comes from the file name. It sets "mix" to the given
// value and "type" to 2; for example, presetDocument ("Inner", 0.33f) yields a TarnwellPreset
// element named Inner holding those two P entries.
juce::String presetDocument (const juce::String& innerName, float mix)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarnwellPreset name=\"" + innerName + "\" version=\"1.0.1\">"
           + "<P id=\"mix\" v=\"" + juce::String (mix) + "\"/><P id=\"type\" v=\"2\"/></TarnwellPreset>\n";
}
} // namespace

class PresetBarLoad : public PresetBarTest
{
protected:
    /** Clicks Load and picks the file in the chooser. */
    void chooseInLoad (const juce::File& file)
    {
        widgets->loadButton.onClick();
        // takeRequest removes the chooser request from the list, which is why tests can expect an
        // empty list once the load is done.
        auto request = takeRequest();
        request.answerFile (file);
    }
};

TEST_F (PresetBarLoad, ChooserStartsInTheUserFolderAndAsksForPresetFiles)
{
    widgets->loadButton.onClick();

    const auto& request = onlyRequest();
    EXPECT_EQ (request.kind, DialogRequest::Kind::file);
    EXPECT_EQ (request.title, "Load a TARNWELL preset");
    EXPECT_EQ (request.startFolder, userFolder());
    EXPECT_EQ (request.pattern, "*.twpreset");
}

TEST_F (PresetBarLoad, FileFromElsewhereIsCopiedAppliedAndShown)
{
    pickBankAndPreset ("Drums", "Big Toms Hall");
    setEverythingAwayFromDefaults();
    const auto shared = writeOutsideFile ("Shared Hall.twpreset", presetDocument ("Something else", 0.77f));

    // Counting mix notifications shows how often the value was set. A count of 1 means the import
    // applied it once and selecting the new entry in the User bank did not apply it again.
    presetbartest::NotificationCounter mixNotifications (processor, "mix");

    chooseInLoad (shared);

    EXPECT_TRUE (requests->empty());
    // The import applies it, each value in one move; showing it in the User bank must not apply it again.
    EXPECT_EQ (mixNotifications.count, 1);
    EXPECT_NEAR (valueOf ("mix"), 0.77f, presetbartest::snapTolerance);
    EXPECT_EQ (valueOf ("type"), 2.0f);
    // outputGain is not in the file, yet it returns to its default after
    // setEverythingAwayFromDefaults, so a load resets the parameters a file does not name.
    EXPECT_EQ (valueOf ("outputGain"), defaultOf ("outputGain"));
    // The copy is stored under the file's own name, "Shared Hall", not under the inner name
    // "Something else".
    EXPECT_TRUE (tarnwell::PresetStore::getUserPresetFile ("Shared Hall").existsAsFile());
    EXPECT_EQ (bankShown(), "User");
    EXPECT_EQ (presetShown(), "Shared Hall");
    EXPECT_EQ (processor.getPresetManager().currentBankIndex, 6);
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "Shared Hall");
}

TEST_F (PresetBarLoad, FileInTheUserFolderIsAppliedWithoutRewriting)
{
    // Because this file already sits in the user folder, its text and the folder's contents must
    // stay byte for byte as they were, and it is shown as "Own" after its file name, not "Inner".
    const auto own = writeUserFile ("Own.twpreset", presetDocument ("Inner", 0.33f));
    const auto filesBefore = everythingUnderRoot();
    setEverythingAwayFromDefaults();

    chooseInLoad (own);

    EXPECT_NEAR (valueOf ("mix"), 0.33f, presetbartest::snapTolerance);
    EXPECT_EQ (own.loadFileAsString(), presetDocument ("Inner", 0.33f));
    EXPECT_EQ (everythingUnderRoot(), filesBefore);
    EXPECT_EQ (bankShown(), "User");
    EXPECT_EQ (presetShown(), "Own");
}

TEST_F (PresetBarLoad, FileThatIsNoPresetIsReportedAndChangesNothing)
{
    pickBankAndPreset ("Vintage", "Dub Spring");
    setEverythingAwayFromDefaults();
    const auto before = allValues();
    // Three ways to be no preset: plain text, XML with a foreign root element, and the right root
    // whose only ids ("wet", "kind") are unknown.
    const juce::File files[] {
        writeOutsideFile ("notes.txt", "just some text"),
        writeOutsideFile ("Other Plugin.twpreset", "<?xml version=\"1.0\"?><OtherPreset><P id=\"mix\" v=\"1\"/></OtherPreset>"),
        writeOutsideFile ("Unknown Only.twpreset", presetDocument ("x", 0.5f).replace ("\"mix\"", "\"wet\"").replace ("\"type\"", "\"kind\"")),
    };
    const auto filesBefore = everythingUnderRoot();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        chooseInLoad (file);

        const auto& warning = onlyRequest();
        EXPECT_EQ (warning.kind, DialogRequest::Kind::warning);
        EXPECT_EQ (warning.title, "Load Preset");
        EXPECT_EQ (warning.message, "\"" + file.getFileName() + "\" isn't a TARNWELL preset.");
        // Cleared so that the next iteration's onlyRequest sees only that iteration's warning.
        requests->clear();

        EXPECT_EQ (allValues(), before);
        EXPECT_EQ (everythingUnderRoot(), filesBefore);
        EXPECT_EQ (bankShown(), "Vintage");
        EXPECT_EQ (presetShown(), "Dub Spring");
        EXPECT_EQ (processor.getPresetManager().currentPresetName, "Dub Spring");
    }
}

TEST_F (PresetBarLoad, ClosingTheChooserWithoutAFileDoesNothing)
{
    pickBankAndPreset ("FX", "Boing Machine");
    const auto before = allValues();

    // A default juce::File stands for a chooser closed without choosing a file.
    chooseInLoad (juce::File());

    EXPECT_TRUE (requests->empty());
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (presetShown(), "Boing Machine");
}

using PresetBarDelete = PresetBarTest;

TEST_F (PresetBarDelete, NothingToDeleteAsksNothing)
{
    addUserPreset ("Mine", 0.5f);
    struct Case
    {
        const char* bank;
        const char* preset; // nullptr: nothing selected
    };
    // The User bank with nothing selected and a selected factory preset both leave Delete with
    // nothing to act on.
    const Case cases[] { { "User", nullptr }, { "Drums", "Big Toms Hall" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bank);
        // The bank box is deselected silently first, so that picking the bank is a real change and
        // its handler runs even when it was already selected.
        widgets->bankBox.setSelectedId (0, juce::dontSendNotification);
        pick (widgets->bankBox, c.bank);
        if (c.preset != nullptr)
            pick (widgets->presetBox, c.preset);
        else
            widgets->presetBox.setSelectedItemIndex (-1, juce::dontSendNotification);

        widgets->deleteButton.onClick();

        EXPECT_TRUE (requests->empty());
        EXPECT_TRUE (tarnwell::PresetStore::getUserPresetFile ("Mine").existsAsFile());
    }
}

TEST_F (PresetBarDelete, SelectedUserPresetIsDeletedOnlyWhenConfirmed)
{
    addUserPreset ("Keep", 0.1f);
    addUserPreset ("Old", 0.2f);

    // Cancel runs first, so the Delete pass begins from whatever the cancelled pass left behind.
    for (const bool confirm : { false, true })
    {
        SCOPED_TRACE (confirm ? "Delete" : "Cancel");
        pickBankAndPreset ("User", "Old");
        setEverythingAwayFromDefaults();
        const auto before = allValues();

        widgets->deleteButton.onClick();
        auto question = takeRequest();
        EXPECT_EQ (question.kind, DialogRequest::Kind::confirm);
        EXPECT_EQ (question.title, "Delete Preset");
        EXPECT_EQ (question.message, "Delete the user preset \"Old\"?");
        EXPECT_EQ (question.confirmButton, "Delete");

        question.answerConfirm (confirm);

        EXPECT_EQ (tarnwell::PresetStore::getUserPresetFile ("Old").existsAsFile(), ! confirm);
        EXPECT_TRUE (tarnwell::PresetStore::getUserPresetFile ("Keep").existsAsFile());
        EXPECT_EQ (presetItems().joinIntoString ("|"), confirm ? "Keep" : "Keep|Old");
        // After a confirmed delete nothing is selected (index -1). The processor still names "Old"
        // and keeps every value, because deleting a file never changes the sound.
        EXPECT_EQ (widgets->presetBox.getSelectedItemIndex(), confirm ? -1 : 1);
        EXPECT_EQ (bankShown(), "User");
        EXPECT_EQ (processor.getPresetManager().currentPresetName, "Old");
        EXPECT_EQ (allValues(), before);
    }
}
