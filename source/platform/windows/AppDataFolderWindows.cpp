// The Windows headers come first, without their min/max macros that would break JUCE's.
#ifndef NOMINMAX
    #define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

#include "presets/AppDataFolder.h"

namespace tarnwell
{

juce::File getUserAppDataFolder()
{
    // The roaming folder, so user presets follow a user between machines. The folder always
    // exists for a logged-in user, so it is not created here.
    WCHAR path[MAX_PATH + 1] = {};
    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return juce::File (juce::String (path));

    return {};
}

} // namespace tarnwell
