/*
 * Tests the preset bar's Save button through scripted dialogs. Save asks for a name, proposing
 * either the selected user preset or "My Verb". The typed name is trimmed, written to the user
 * folder and shown in the User bank, with no parameter changed. A name that already exists is
 * written only after a Replace confirmation; a name differing only in letter case asks nothing. An
 * empty, blank or cancelled name does nothing, and a name the store refuses brings a warning and
 * leaves everything as it was.
 */
#include "unit/gui/PresetBarTestSupport.h"

using presetbartest::DialogRequest;
using presetbartest::PresetBarTest;

class PresetBarSave : public PresetBarTest
{
protected:
    /** Clicks Save and answers the name dialog. */
    void saveAs (const juce::String& typed)
    {
        widgets->saveButton.onClick();
        auto request = takeRequest();
        request.answerText (typed);
    }

    juce::File presetFile (const juce::String& name) const { return tarnwell::PresetStore::getUserPresetFile (name); }
};

TEST_F (PresetBarSave, NameDialogProposesMyVerbOrTheSelectedUserPreset)
{
    addUserPreset ("Mine", 0.5f);
    struct Case
    {
        const char* bank;
        const char* preset; // nullptr: nothing selected
        const char* proposed;
    };
    // A factory preset and a User bank with nothing selected both propose "My Verb"; a selected
    // user preset proposes its own name, so saving over it is one click.
    const Case cases[] { { "Drums", "Big Toms Hall", "My Verb" }, { "User", "Mine", "Mine" }, { "User", nullptr, "My Verb" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed);
        widgets->bankBox.setSelectedId (0, juce::dontSendNotification);
        pick (widgets->bankBox, c.bank);
        if (c.preset != nullptr)
            pick (widgets->presetBox, c.preset);
        else
            widgets->presetBox.setSelectedItemIndex (-1, juce::dontSendNotification);
        // The previous iteration's name request was never answered, so it is cleared before
        // onlyRequest checks for the new one.
        requests->clear();

        widgets->saveButton.onClick();

        const auto& request = onlyRequest();
        EXPECT_EQ (request.kind, DialogRequest::Kind::text);
        EXPECT_EQ (request.title, "Save Preset");
        EXPECT_EQ (request.message, "Name your preset:");
        EXPECT_EQ (request.confirmButton, "Save");
        EXPECT_EQ (request.initialText, c.proposed);
    }
}

TEST_F (PresetBarSave, NewNameIsWrittenTrimmedAndShownWithoutTouchingParameters)
{
    pickBankAndPreset ("Drums", "Live Drum Room");
    setEverythingAwayFromDefaults();
    const auto before = allValues();

    // Leading spaces and the trailing tab are trimmed, so "  Lead Vox\t" is written and shown as
    // "Lead Vox".
    saveAs ("  Lead Vox\t");

    EXPECT_TRUE (requests->empty());
    EXPECT_TRUE (presetFile ("Lead Vox").existsAsFile());
    EXPECT_EQ (tarnwell::PresetStore::listUserPresets(), juce::StringArray ("Lead Vox"));
    EXPECT_EQ (bankShown(), "User");
    EXPECT_EQ (presetShown(), "Lead Vox");
    EXPECT_TRUE (widgets->deleteButton.isEnabled());
    EXPECT_EQ (processor.getPresetManager().currentBankIndex, 6);
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "Lead Vox");
    EXPECT_EQ (allValues(), before);

    // The file holds the settings of the moment, not the last preset's.
    processor.getPresetManager().applyPreset ({});
    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Lead Vox"));
    EXPECT_NEAR (valueOf ("outputGain"), -7.5f, presetbartest::snapTolerance);
}

TEST_F (PresetBarSave, ExistingNameAsksBeforeReplacing)
{
    for (const bool replace : { false, true })
    {
        SCOPED_TRACE (replace ? "Replace" : "Cancel");
        // Each pass recreates "Lead Vox" and reads its text afresh, so both passes start from the
        // same old file.
        addUserPreset ("Lead Vox", 0.2f);
        pickBankAndPreset ("FX", "Tiny Box");
        const auto oldText = presetFile ("Lead Vox").loadFileAsString();

        saveAs ("Lead Vox");

        auto question = takeRequest();
        EXPECT_EQ (question.kind, DialogRequest::Kind::confirm);
        EXPECT_EQ (question.title, "Save Preset");
        EXPECT_EQ (question.message, "A preset called \"Lead Vox\" already exists. Replace it?");
        EXPECT_EQ (question.confirmButton, "Replace");
        // While the question is open, the file must still hold its old text: nothing is written
        // before the answer.
        EXPECT_EQ (presetFile ("Lead Vox").loadFileAsString(), oldText) << "written before the answer";

        question.answerConfirm (replace);

        EXPECT_EQ (presetFile ("Lead Vox").loadFileAsString() != oldText, replace);
        EXPECT_EQ (bankShown(), replace ? "User" : "FX");
        EXPECT_EQ (presetShown(), replace ? "Lead Vox" : "Tiny Box");
        EXPECT_EQ (processor.getPresetManager().currentPresetName, replace ? "Lead Vox" : "Tiny Box");
        EXPECT_TRUE (requests->empty());
    }
}

TEST_F (PresetBarSave, NameDifferingOnlyInLetterCaseAsksNothing)
{
    addUserPreset ("Lead Vox", 0.2f);

    saveAs ("lead vox");

    EXPECT_TRUE (requests->empty());
    EXPECT_EQ (presetShown(), "lead vox");
    EXPECT_EQ (processor.getPresetManager().currentPresetName, "lead vox");
    // On a file system that tells letter cases apart both presets exist.
    if (presetFile ("Lead Vox") != presetFile ("lead vox"))
    {
        const auto names = tarnwell::PresetStore::listUserPresets();
        EXPECT_EQ (names.size(), 2);
        EXPECT_TRUE (names.contains ("Lead Vox") && names.contains ("lead vox")) << names.joinIntoString ("|");
    }
}

TEST_F (PresetBarSave, EmptyBlankOrCancelledNameDoesNothing)
{
    pickBankAndPreset ("Ambient", "Deep Space");
    const auto filesBefore = everythingUnderRoot();

    // Three answers: an empty string, whitespace that trims to empty, and no value at all, which
    // stands for Cancel.
    for (const auto& typed : { std::optional<juce::String> (""), std::optional<juce::String> ("  \t "), std::optional<juce::String>() })
    {
        SCOPED_TRACE (typed.has_value() ? "\"" + typed->toStdString() + "\"" : "Cancel");
        widgets->saveButton.onClick();
        auto request = takeRequest();
        request.answerText (typed);

        EXPECT_TRUE (requests->empty());
        EXPECT_EQ (everythingUnderRoot(), filesBefore);
        EXPECT_EQ (bankShown(), "Ambient");
        EXPECT_EQ (presetShown(), "Deep Space");
        EXPECT_EQ (processor.getPresetManager().currentPresetName, "Deep Space");
    }
}

TEST_F (PresetBarSave, NameTheStoreRefusesIsReportedAndChangesNothing)
{
    addUserPreset ("Kept", 0.4f);
    pickBankAndPreset ("User", "Kept");
    const auto filesBefore = everythingUnderRoot();

    // Names holding a path separator, or made only of dots, are refused. In each case the warning
    // quotes the user folder's full path, and files, display and current preset stay untouched.
    for (const char* typed : { "../Escape", "sub/dir", "back\\slash", "..", "." })
    {
        SCOPED_TRACE (typed);
        saveAs (typed);

        const auto& warning = onlyRequest();
        EXPECT_EQ (warning.kind, DialogRequest::Kind::warning);
        EXPECT_EQ (warning.title, "Save Preset");
        EXPECT_EQ (warning.message, "Couldn't write the preset file to\n" + userFolder().getFullPathName());
        requests->clear();

        EXPECT_EQ (everythingUnderRoot(), filesBefore);
        EXPECT_EQ (bankShown(), "User");
        EXPECT_EQ (presetShown(), "Kept");
        EXPECT_EQ (processor.getPresetManager().currentPresetName, "Kept");
    }
}
