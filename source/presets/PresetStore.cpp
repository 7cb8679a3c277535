#include "presets/PresetStore.h"

#include "presets/XmlLimits.h"
#include "presets/AppDataFolder.h"

#include <algorithm>

namespace tarnwell
{
namespace
{
// A preset file is about a kilobyte; anything far larger is not one.
constexpr juce::int64 largestPresetFileBytes = 1024 * 1024;

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f;
}

juce::File fileInFolder (const juce::File& folder, const juce::String& fileName)
{
    // Joined by hand: getChildFile would read a leading "~" or "../" in the name as a path.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

/** Every plain file directly in the folder that stands for that preset name. */
juce::Array<juce::File> filesOfPreset (const juce::File& folder, const juce::String& name)
{
    juce::Array<juce::File> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (PresetStore::presetNameOfFile (file) == name)
            files.add (file);
    return files;
}
} // namespace

juce::File PresetStore::getUserPresetFolder()
{
    const auto folder = getUserAppDataFolder().getChildFile ("Brindlewood").getChildFile ("TARNWELL").getChildFile ("UserPresets");
    // A failure shows up as a failed save later, where the user is told.
    folder.createDirectory();
    return folder;
}

juce::StringArray PresetStore::listUserPresets()
{
    // Listed by hand rather than by a wildcard, whose letter case rule differs between platforms.
    juce::StringArray names;
    for (const auto& file : getUserPresetFolder().findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto name = presetNameOfFile (file);
        if (name.isNotEmpty())
            names.addIfNotAlreadyThere (name);
    }

    // Directory order is arbitrary: a plain sort first gives names that compare equal in natural
    // order ("Pad" and "pad") a fixed order, which the stable natural sort then keeps.
    names.sort (false);
    std::stable_sort (names.begin(), names.end(),
                      [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; });
    return names;
}

bool PresetStore::deleteUserPreset (const juce::String& name)
{
    if (! isSafePresetName (name))
        return false;

    // Only plain files: deleteFile would also remove an empty folder that happens to carry the name.
    const auto folder = getUserPresetFolder();
    const auto files = filesOfPreset (folder, name);
    if (files.isEmpty())
        return ! fileInFolder (folder, name + fileExtension).isDirectory();

    bool deleted = true;
    for (const auto& file : files)
        deleted = file.deleteFile() && deleted;
    return deleted;
}

bool PresetStore::isSafePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || isControlCharacter (c))
            return false;
    }

    return true;
}

juce::File PresetStore::getUserPresetFile (const juce::String& name)
{
    const auto folder = getUserPresetFolder();
    const auto standard = fileInFolder (folder, name + fileExtension);
    if (standard.existsAsFile())
        return standard;

    const auto others = filesOfPreset (folder, name);
    return others.isEmpty() ? standard : others.getFirst();
}

juce::String PresetStore::presetNameOfFile (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const auto extensionLength = juce::String (fileExtension).length();
    if (fileName.length() <= extensionLength || ! fileName.endsWithIgnoreCase (fileExtension))
        return {};

    const auto name = fileName.dropLastCharacters (extensionLength);
    return isSafePresetName (name) ? name : juce::String();
}

bool PresetStore::writePresetDocument (const juce::XmlElement& document, const juce::File& target)
{
    // XmlElement::writeTo (File) would do the same, but it names its temporary file through
    // getChildFile, which reads a name starting with "~" as a home folder and then writes into the
    // working directory. A hidden ".tmp" sibling also never shows up in the preset list.
    const juce::File temporary (target.getParentDirectory().getFullPathName() + juce::File::getSeparatorString()
                                + ".saving-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");
    juce::TemporaryFile temporaryFile (target, temporary);
    {
        juce::FileOutputStream out (temporaryFile.getFile());
        if (! out.openedOk())
            return false;

        document.writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporaryFile.overwriteTargetFileWithTemporary();
}

std::unique_ptr<juce::XmlElement> PresetStore::parsePresetFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > largestPresetFileBytes)
        return nullptr;

    // Parsing the text rather than the file leaves JUCE's parser without a way to open the
    // external DTDs and entities a document may name.
    return parseBoundedXml (file.loadFileAsString());
}

} // namespace tarnwell
