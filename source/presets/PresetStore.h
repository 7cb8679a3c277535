#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarnwell
{

/** The user preset folder: one ".twpreset" XML file per preset, named after the preset.
    Reading and applying presets needs the processor and lives there; this is the part that
    only needs the file system. Everything here runs on the message thread. */
struct PresetStore
{
    static constexpr const char* fileExtension = ".twpreset";

    /** <app data>/Brindlewood/TARNWELL/UserPresets, created (with its parents) on every call. */
    static juce::File getUserPresetFolder();

    /** Base names of the preset files in the folder (no subfolders), in natural order ignoring case. */
    static juce::StringArray listUserPresets();

    /** Removes a user preset's file; true also when there was none. An unsafe name removes nothing. */
    static bool deleteUserPreset (const juce::String& name);

    /** A name is used as a file name as it stands, so it must not be able to leave the folder or
        name something other than a plain file: no path separators, not "." or "..", no control
        characters, not empty. */
    static bool isSafePresetName (const juce::String& name);

    /** The file for a (safe) name in the user folder. */
    static juce::File getUserPresetFile (const juce::String& name);

    /** Writes a document through a temporary file that then replaces the target, so a failed
        write leaves an existing preset intact. True when the target was written. */
    static bool writePresetDocument (const juce::XmlElement& document, const juce::File& target);

    /** Parses a preset file. External entities are not resolved, and oversized or deeply nested
        files are not read, so a hostile or mistaken pick cannot pull in other files, exhaust
        memory or overflow the stack. */
    static std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);
};

} // namespace tarnwell
