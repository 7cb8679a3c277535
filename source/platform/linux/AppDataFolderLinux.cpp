/*
 * Finds the per-user configuration folder on Linux. It tries XDG_CONFIG_HOME, then the .config
 * child of HOME, and otherwise returns a default File.
 */
#include "presets/AppDataFolder.h"

#include <cstdlib>

namespace tarnwell
{
namespace
{
juce::String readAbsolutePathVariable (const char* name)
{
    // An unset variable and one set to an empty or relative value all come back as an empty
    // String, which the caller treats as absent.
    const char* value = std::getenv (name);
    if (value == nullptr)
        return {};

    // Relative values are ignored, as the XDG base directory rules ask.
    const auto path = juce::String::fromUTF8 (value);
    return path.startsWithChar ('/') ? path : juce::String();
}
} // namespace

juce::File getUserAppDataFolder()
{
    if (const auto configHome = readAbsolutePathVariable ("XDG_CONFIG_HOME"); configHome.isNotEmpty())
        return juce::File (configHome);

    if (const auto home = readAbsolutePathVariable ("HOME"); home.isNotEmpty())
        return juce::File (home).getChildFile (".config");

    return {};
}

} // namespace tarnwell
