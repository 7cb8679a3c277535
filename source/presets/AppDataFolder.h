#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell
{

/** The per-user application-data folder that the user preset folder lives under.
    Each platform supplies its own; when the system cannot name one, the result is an
    empty File and callers build their paths on it all the same. */
juce::File getUserAppDataFolder();

} // namespace tarnwell
