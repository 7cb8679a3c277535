/*
 * Mirrors the state tree's pre-delay mode property into an atomic int that getMode can read from
 * any thread. The listener is added and the first read done under the state lock, and every later
 * change of that property, or a new tree assigned to the followed one, reads the stored mode
 * again. setMode checks a mode, then writes it both to the tree and to the atomic.
 */
#include "plugin/session/PreDelaySyncSetting.h"

namespace tarnwell
{

PreDelaySyncSetting::PreDelaySyncSetting (juce::ValueTree& stateToFollow, const juce::CriticalSection& lock)
    : state (stateToFollow), stateLock (lock)
{
    // Listening and the first read happen under one lock, so no write to the property can fall
    // between them unseen.
    const juce::ScopedLock stateLocked (stateLock);
    state.addListener (this);
    readFromState();
}

PreDelaySyncSetting::~PreDelaySyncSetting()
{
    const juce::ScopedLock stateLocked (stateLock);
    state.removeListener (this);
}

void PreDelaySyncSetting::setMode (int newMode)
{
    const juce::ScopedLock stateLocked (stateLock);
    // Any mode outside 0 to numModes - 1, such as -1, is stored as millisecondsMode.
    const int known = newMode >= 0 && newMode < PreDelaySync::numModes ? newMode : PreDelaySync::millisecondsMode;
    PreDelaySync::storeMode (state, known);
    mode.store (known);
}

void PreDelaySyncSetting::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The parameters' own values change below the root all the time; only the root's mode counts.
    if (tree == state && property == PreDelaySync::modeProperty)
        readFromState();
}

// A restore assigns new data to the followed tree; the listener stays on it, but the mode must be
// read afresh.
void PreDelaySyncSetting::valueTreeRedirected (juce::ValueTree&)
{
    readFromState();
}

void PreDelaySyncSetting::readFromState()
{
    mode.store (PreDelaySync::modeStoredIn (state));
}

} // namespace tarnwell
