#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tarnwell
{

/** The questions the preset bar asks the user. Every one is asynchronous: it returns at once
    and the answer arrives later through the callback, possibly after the bar is gone, so the
    bar's callbacks guard themselves. The editor shows real windows; tests answer directly. */
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** A text field with a confirm and a Cancel button, no icon. The answer is the field's
        text, or nothing when cancelled. */
    virtual void askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                             const juce::String& confirmButtonText,
                             std::function<void (std::optional<juce::String>)> onAnswer) = 0;

    /** A question with a confirm and a Cancel button; the answer is true for confirm. */
    virtual void askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmButtonText,
                               std::function<void (bool)> onAnswer) = 0;

    /** A warning with its single default button; nothing waits for it. */
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    /** Opening one existing file; the answer is an empty File when nothing was chosen. */
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                   std::function<void (const juce::File&)> onChosen) = 0;
};

} // namespace tarnwell
