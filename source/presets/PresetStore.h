#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarnwell
{

/** The user preset folder: one ".twpreset" XML file per preset, named after the preset.
    Reading and applying presets needs the parameters and lives in the plug-in's PresetManager;
    this is the part that only needs the file system. Everything here runs on the message thread.

    The extension matches in any letter case on every platform ("Pad.TWPRESET" is the preset
    "Pad"), as it does on a file system that ignores case: a file copied from another machine
    lists, loads, saves over, deletes and imports the same everywhere. The name before it keeps
    its case. */
struct PresetStore
{
    static constexpr const char* fileExtension = ".twpreset";

    /** <app data>/Brindlewood/TARNWELL/UserPresets, created (with its parents) on every call. */
    static juce::File getUserPresetFolder();

    /** The names of the preset files in the folder (no subfolders), each once, in natural order
        ignoring case. A file whose name could never be loaded (an empty or unsafe name) is left out. */
    static juce::StringArray listUserPresets();

    /** Removes a user preset's files (every letter case of the extension); true also when there
        was none. An unsafe name removes nothing. */
    static bool deleteUserPreset (const juce::String& name);

    /** A name is used as a file name as it stands, so it must not be able to leave the folder or
        name something other than a plain file: no path separators, not "." or "..", no control
        characters, not empty. */
    static bool isSafePresetName (const juce::String& name);

    /** The file for a (safe) name in the user folder: the one that exists, whatever the case of its
        extension (the lower-case one first), otherwise the name with ".twpreset". */
    static juce::File getUserPresetFile (const juce::String& name);

    /** The preset name a file in the folder stands for, or an empty string when it is no preset file. */
    static juce::String presetNameOfFile (const juce::File& file);

    /** Writes a document through a temporary file that then replaces the target, so a failed
        write leaves an existing preset intact. True when the target was written. */
    static bool writePresetDocument (const juce::XmlElement& document, const juce::File& target);

    /** Parses a preset file. External entities are not resolved, and oversized or deeply nested
        files are not read, so a hostile or mistaken pick cannot pull in other files, exhaust
        memory or overflow the stack. */
    static std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);
};

} // namespace tarnwell
