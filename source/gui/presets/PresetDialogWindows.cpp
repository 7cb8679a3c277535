/*
 * Provides the preset bar's dialogs as asynchronous JUCE windows. createWindow builds each
 * question window with the editor's look and feel and Confirm and Cancel buttons. It records the
 * window as a SafePointer, which turns null once the window is deleted on dismissal. askForText
 * and askToConfirm then enter modal state and pass the result to the caller's callback. The
 * destructor detaches the look and feel from any window still open. The file chooser is kept in a
 * member so that it lives until its asynchronous callback has run.
 */
#include "gui/presets/PresetDialogWindows.h"

namespace tarnwell
{
namespace
{
// These are the modal result codes of the two buttons. Any other result, such as a dismissal,
// counts as a cancel.
constexpr int confirmResult = 1;
constexpr int cancelResult = 0;
} // namespace

PresetDialogWindows::PresetDialogWindows (juce::Component& source) : lookAndFeelSource (source) {}

PresetDialogWindows::~PresetDialogWindows()
{
    // The look and feel dies with the editor; an open window falls back to the default one.
    for (auto& window : openWindows)
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
}

juce::AlertWindow* PresetDialogWindows::createWindow (const juce::String& title, const juce::String& message,
                                                      juce::MessageBoxIconType icon, const juce::String& confirmButtonText)
{
    // No associated component: the window keeps a plain pointer to it, which would dangle once the
    // editor closes while the window is still open.
    auto* window = new juce::AlertWindow (title, message, icon);
    // The window refers to the editor's look and feel, which is why the destructor detaches it.
    window->setLookAndFeel (&lookAndFeelSource.getLookAndFeel());
    // Return confirms and Escape cancels.
    window->addButton (confirmButtonText, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // Entries for windows already deleted have turned null and are removed here, so the list holds
    // only open windows.
    openWindows.erase (std::remove (openWindows.begin(), openWindows.end(), nullptr), openWindows.end());
    openWindows.emplace_back (window);
    return window;
}

void PresetDialogWindows::askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                                      const juce::String& confirmButtonText,
                                      std::function<void (std::optional<juce::String>)> onAnswer)
{
    auto* window = createWindow (title, message, juce::MessageBoxIconType::NoIcon, confirmButtonText);
    // The text editor is created as a plain, non-password field holding the initial text.
    window->addTextEditor (textFieldName, initialText, {}, false);

    // Modal callbacks run before a window that deletes itself on dismissal is deleted.
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeWindow, onAnswer = std::move (onAnswer)] (int result) {
                                 // If the window was cancelled or is already gone, the caller gets
                                 // an empty optional.
                                 if (result != confirmResult || safeWindow == nullptr)
                                 {
                                     onAnswer (std::nullopt);
                                     return;
                                 }
                                 // The answer may open the next question (Replace?): this one is
                                 // gone from the screen before that one shows.
                                 const auto text = safeWindow->getTextEditorContents (textFieldName);
                                 safeWindow->setVisible (false);
                                 onAnswer (text);
                             }),
                             true);
}

void PresetDialogWindows::askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmButtonText,
                                        std::function<void (bool)> onAnswer)
{
    auto* window = createWindow (title, question, juce::MessageBoxIconType::QuestionIcon, confirmButtonText);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                                 // Any result other than Confirm is reported as false.
                                 onAnswer (result == confirmResult);
                             }),
                             true);
}

void PresetDialogWindows::showWarning (const juce::String& title, const juce::String& message)
{
    // Warnings are not tracked and keep JUCE's default look and feel.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void PresetDialogWindows::chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                            std::function<void (const juce::File&)> onChosen)
{
    // Replacing the unique_ptr deletes the previous chooser.
    presetChooser = std::make_unique<juce::FileChooser> (title, startFolder, pattern, true);
    presetChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser) {
                                    // A cancelled choice passes an empty File, which the caller
                                    // checks for.
                                    onChosen (chooser.getResult());
                                });
}

} // namespace tarnwell
