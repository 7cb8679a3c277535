/*
 * Opens each preset-bar dialog, closes the editor while its request is pending, then answers it.
 * Each flow must leave everything as it was: no further request, the same values, the same files
 * under the root, and the same remembered bank and preset.
 */
#include "unit/gui/PresetBarTestSupport.h"

using presetbartest::DialogRequest;
using presetbartest::PresetBarTest;

// A dialog may be answered after the user closed the editor that opened it: nothing may happen then.
using PresetBarClosedEditor = PresetBarTest;

TEST_F (PresetBarClosedEditor, AnsweringAnyDialogAfterwardsDoesNothing)
{
    const auto shared = writeOutsideFile ("Shared.twpreset",
                                          "<TarnwellPreset name=\"Shared\"><P id=\"mix\" v=\"0.9\"/></TarnwellPreset>");
    struct Case
    {
        const char* flow;
        std::function<void()> open;
        std::function<void (DialogRequest&)> answer;
    };
    const Case cases[] {
        { "save name", [this] { widgets->saveButton.onClick(); }, [] (DialogRequest& r) { r.answerText (juce::String ("Late Save")); } },
        { "replace question",
          [this] {
              widgets->saveButton.onClick();
              // The replace question comes only after the save dialog is given a name that already
              // exists, here "Existing".
              takeRequest().answerText (juce::String ("Existing"));
          },
          [] (DialogRequest& r) { r.answerConfirm (true); } },
        { "delete question", [this] { widgets->deleteButton.onClick(); }, [] (DialogRequest& r) { r.answerConfirm (true); } },
        { "load chooser", [this] { widgets->loadButton.onClick(); }, [shared] (DialogRequest& r) { r.answerFile (shared); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flow);
        reopenEditor();
        addUserPreset ("Existing", 0.4f);
        pickBankAndPreset ("User", "Existing");
        setEverythingAwayFromDefaults();
        const auto values = allValues();
        const auto files = everythingUnderRoot();
        // Cleared so that takeRequest below returns the dialog this flow opens.
        requests->clear();

        c.open();
        auto request = takeRequest();
        // The editor goes away after the dialog was opened but before its answer arrives.
        closeEditor();
        c.answer (request);

        // An empty queue means the late answer opened no follow-up dialog.
        EXPECT_TRUE (requests->empty());
        EXPECT_EQ (allValues(), values);
        EXPECT_EQ (everythingUnderRoot(), files);
        EXPECT_EQ (processor.getPresetManager().currentBankIndex, 6);
        EXPECT_EQ (processor.getPresetManager().currentPresetName, "Existing");
    }
}
