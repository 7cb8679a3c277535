#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tarnwell
{

/** Tells a screen reader when the loaded preset or the A/B sound changes, however it changed
    (a click, a key, undo, the host), so that a user who cannot see the header knows what is
    playing. What is shown first is taken as it is and not announced, and so is a change the
    reader already speaks: the one in the control that has the focus (a preset box's new
    choice, an A/B button that turned on) would otherwise be heard twice. */
class ChangeAnnouncer
{
public:
    using Speaker = std::function<void (const juce::String&)>;

    explicit ChangeAnnouncer (Speaker speakerToUse = postToScreenReader) : speaker (std::move (speakerToUse)) {}

    /** Where the news goes; a test listens here instead of a screen reader. */
    void setSpeaker (Speaker newSpeaker) { speaker = std::move (newSpeaker); }

    /** The preset box's text; a trailing change mark ("*") is no new preset. */
    void showPreset (const juce::String& presetText, bool heardInFocus)
    {
        const auto name = presetText.trimEnd().trimCharactersAtEnd ("*").trimEnd();
        if (announce (shownPreset, name) && name.isNotEmpty() && ! heardInFocus)
            speaker ("Preset " + name);
    }

    /** The active sound: "A" or "B". */
    void showSlot (const juce::String& slotName, bool heardInFocus)
    {
        if (announce (shownSlot, slotName) && ! heardInFocus)
            speaker ("Sound " + slotName);
    }

    static void postToScreenReader (const juce::String& text)
    {
        juce::AccessibilityHandler::postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::medium);
    }

private:
    /** Stores the new text; true when it changed after the first one. */
    bool announce (std::optional<juce::String>& shown, const juce::String& text)
    {
        const bool changed = shown.has_value() && *shown != text;
        shown = text;
        return changed;
    }

    Speaker speaker;
    std::optional<juce::String> shownPreset, shownSlot;
};

} // namespace tarnwell
