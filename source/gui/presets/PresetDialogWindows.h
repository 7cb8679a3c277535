#pragma once

#include "gui/presets/PresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tarnwell
{

/** The preset bar's dialogs as JUCE's asynchronous alert windows and file chooser. The
    question windows borrow the look and feel of the component given here (the editor). */
class PresetDialogWindows : public PresetDialogs
{
public:
    explicit PresetDialogWindows (juce::Component& lookAndFeelSource);
    ~PresetDialogWindows() override;

    void askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                     const juce::String& confirmButtonText,
                     std::function<void (std::optional<juce::String>)> onAnswer) override;
    void askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmButtonText,
                       std::function<void (bool)> onAnswer) override;
    void showWarning (const juce::String& title, const juce::String& message) override;
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                           std::function<void (const juce::File&)> onChosen) override;

    static constexpr const char* textFieldName = "name";

private:
    juce::AlertWindow* createWindow (const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon, const juce::String& confirmButtonText);

    juce::Component& lookAndFeelSource;
    // Windows still open: they outlive the editor, so they must let go of its look and feel.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openWindows;
    // The chooser of the last Load; a new Load replaces it.
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE (PresetDialogWindows)
};

} // namespace tarnwell
