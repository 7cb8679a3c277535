/*
 * Keeps an atomic copy of the pre-delay mode in step with the state tree. It rereads the mode when
 * the root's mode property changes or the tree is redirected, as happens on a restore. setMode
 * writes the tree, which the listener also sees, and then stores the copy.
 */
#include "plugin/PreDelaySyncSetting.h"

namespace tarnwell
{

PreDelaySyncSetting::PreDelaySyncSetting (juce::ValueTree& stateToFollow) : state (stateToFollow)
{
    state.addListener (this);
    readFromState();
}

PreDelaySyncSetting::~PreDelaySyncSetting()
{
    state.removeListener (this);
}

void PreDelaySyncSetting::setMode (int newMode)
{
    // Out-of-range modes are stored as milliseconds rather than rejected.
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

void PreDelaySyncSetting::valueTreeRedirected (juce::ValueTree&)
{
    readFromState();
}

void PreDelaySyncSetting::readFromState()
{
    mode.store (PreDelaySync::modeStoredIn (state));
}

} // namespace tarnwell
