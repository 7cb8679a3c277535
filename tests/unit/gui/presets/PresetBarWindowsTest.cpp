/*
 * Drives the real juce::AlertWindow dialogs created by PresetDialogWindows and answers them
 * through their buttons, running the message loop until each window is deleted. SetUp gives a bare
 * owner component a LookAndFeel_V4 and hands the bar PresetDialogWindows tied to that owner. When
 * no desktop is available, SetUp skips the test. TearDown closes any modal window a failed test
 * left open. The tests check each window's title, icon and buttons and the proposed name. They
 * also cover a refused name, a window answered after the editor closed, and whether the replace
 * question's icon is drawn whole under the panel's own look.
 */
#include "unit/gui/PresetBarTestSupport.h"

#include "MessageLoop.h"
#include "gui/presets/PresetDialogWindows.h"
#include "gui/look/SkeuomorphicLookAndFeel.h"

using presetbartest::PresetBarTest;

// The real alert windows, answered through their buttons as a user would. They are desktop
// windows, so these tests need a display (xvfb-run gives one).
class PresetBarWindows : public PresetBarTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates the bar that receives the dialogs. TearDown
        // still runs after a skip and simply finds no modal window.
        PresetBarTest::SetUp();
        if (! hasDesktop)
            GTEST_SKIP() << "no display: run under xvfb-run";

        // The look and feel goes on the owner before any window opens; SaveWindowTakesTheTypedName
        // checks that the windows pick it up.
        owner.setLookAndFeel (lookAndFeel.get());
        bar->setDialogs (std::make_unique<tarnwell::PresetDialogWindows> (owner));
    }

    void TearDown() override
    {
        // Whatever a failed test left open must not be found by the next one.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            messageloop::runUntil ([modal = juce::Component::SafePointer<juce::Component> (modal)] { return modal == nullptr; });
        }
        owner.setLookAndFeel (nullptr);
        PresetBarTest::TearDown();
    }

    // Returns null when nothing is modal or the modal component is not an AlertWindow.
    static juce::AlertWindow* openWindow() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }

    // Buttons are collected in child order, which gives strings such as "Save|Cancel".
    static juce::StringArray buttonTexts (juce::AlertWindow& window)
    {
        juce::StringArray texts;
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.add (button->getButtonText());
        return texts;
    }

    /** Presses a button of the open window and waits until the window is gone. */
    static void press (juce::AlertWindow& window, const juce::String& buttonText)
    {
        // The SafePointer turns null once the window is deleted, so the wait ends exactly when the
        // click has closed it.
        juce::Component::SafePointer<juce::AlertWindow> safeWindow (&window);
        window.triggerButtonClick (buttonText);
        EXPECT_TRUE (messageloop::runUntil ([safeWindow] { return safeWindow == nullptr; })) << buttonText;
    }

    // Held in a unique_ptr so a test can destroy it while a window is still open.
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel = std::make_unique<juce::LookAndFeel_V4>();
    juce::Component owner;
};

TEST_F (PresetBarWindows, SaveWindowTakesTheTypedName)
{
    widgets->saveButton.onClick();
    auto* window = openWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Save Preset");
    EXPECT_EQ (window->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (&window->getLookAndFeel(), lookAndFeel.get());
    EXPECT_EQ (window->getTextEditorContents ("name"), "My Verb");
    EXPECT_EQ (buttonTexts (*window).joinIntoString ("|"), "Save|Cancel");

    window->getTextEditor ("name")->setText ("Typed Name");
    press (*window, "Save");

    EXPECT_TRUE (tarnwell::PresetStore::getUserPresetFile ("Typed Name").existsAsFile());
    EXPECT_EQ (presetShown(), "Typed Name");
}

TEST_F (PresetBarWindows, CancelledWindowsChangeNothing)
{
    addUserPreset ("Old", 0.2f);
    pickBankAndPreset ("User", "Old");
    const auto files = everythingUnderRoot();

    widgets->saveButton.onClick();
    ASSERT_NE (openWindow(), nullptr);
    press (*openWindow(), "Cancel");

    widgets->deleteButton.onClick();
    auto* question = openWindow();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete Preset");
    EXPECT_EQ (question->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (buttonTexts (*question).joinIntoString ("|"), "Delete|Cancel");
    press (*question, "Cancel");

    EXPECT_EQ (everythingUnderRoot(), files);
    EXPECT_EQ (openWindow(), nullptr);
}

TEST_F (PresetBarWindows, RefusedNameOpensAWarning)
{
    widgets->saveButton.onClick();
    ASSERT_NE (openWindow(), nullptr);
    // "a/b" holds a path separator, so the store refuses it, and a warning window follows the name
    // window.
    openWindow()->getTextEditor ("name")->setText ("a/b");
    press (*openWindow(), "Save");

    auto* warning = openWindow();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Save Preset");
    EXPECT_EQ (warning->getAlertType(), juce::MessageBoxIconType::WarningIcon);
}

TEST_F (PresetBarWindows, WindowAnsweredAfterTheEditorClosedDoesNothing)
{
    addUserPreset ("Old", 0.2f);
    pickBankAndPreset ("User", "Old");
    const auto files = everythingUnderRoot();

    widgets->deleteButton.onClick();
    juce::Component::SafePointer<juce::AlertWindow> question (openWindow());
    ASSERT_NE (question, nullptr);

    // The editor goes, its look and feel last; the window stays open.
    closeEditor();
    owner.setLookAndFeel (nullptr);
    lookAndFeel.reset();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (&question->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    press (*question, "Delete");

    EXPECT_EQ (everythingUnderRoot(), files);
}

TEST_F (PresetBarWindows, TheReplaceQuestionShowsAloneWithItsBadgeWhole)
{
    // The panel's own look, as the editor gives it.
    tarnwell::SkeuomorphicLookAndFeel panelLook;
    // The panel's SkeuomorphicLookAndFeel is used here because the icon check concerns how that
    // look draws the question.
    owner.setLookAndFeel (&panelLook);
    addUserPreset ("Lead", 0.3f);

    widgets->saveButton.onClick();
    juce::Component::SafePointer<juce::AlertWindow> nameWindow (openWindow());
    ASSERT_NE (nameWindow, nullptr);
    nameWindow->getTextEditor ("name")->setText ("Lead");
    nameWindow->triggerButtonClick ("Save");
    // Waits for a modal window other than the name window, which appears only once saving over
    // "Lead" asks to replace.
    ASSERT_TRUE (messageloop::runUntil ([&] { return openWindow() != nullptr && openWindow() != nameWindow.getComponent(); }));
    EXPECT_TRUE (nameWindow == nullptr || ! nameWindow->isVisible());

    auto* question = openWindow();
    ASSERT_EQ (question->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
    const auto image = question->createComponentSnapshot (question->getLocalBounds());
    const auto ground = question->findColour (juce::AlertWindow::backgroundColourId);

    // The badge: whatever is drawn in the column left of the text, inside the window's frame.
    juce::Rectangle<int> badge;
    // Scans the left column inside a 3-pixel frame (x 3 to 75, y from 3 to at most 109) and unites
    // every pixel differing from the background by more than 40 into one rectangle. For example,
    // hits at (10,12) and (45,40) give a 36×29 rectangle starting at (10,12).
    for (int y = 3; y < juce::jmin (image.getHeight() - 3, 110); ++y)
        for (int x = 3; x < 76; ++x)
            if (guitest::channelDistance (image.getPixelAt (x, y), ground) > 40)
                badge = badge.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : badge.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (badge.isEmpty());
    // A badge at least 8 pixels in from the left and top edges and at least 30 wide is taken to be
    // drawn whole, not cut off by the window's edge.
    EXPECT_GE (badge.getX(), 8) << badge.toString();
    EXPECT_GE (badge.getY(), 8) << badge.toString();
    EXPECT_GE (badge.getWidth(), 30) << badge.toString();

    press (*question, "Cancel");
    // The fixture's look is restored before panelLook, a local, is destroyed at the end of the
    // scope, so the owner never points at a dead object.
    owner.setLookAndFeel (lookAndFeel.get());
}
