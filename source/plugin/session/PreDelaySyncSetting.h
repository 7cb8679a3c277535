#pragma once

#include "plugin/PreDelaySync.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace tarnwell
{

/** The pre-delay's mode as the audio thread reads it, kept equal to the state tree's property
    whoever writes that: the chip, a restored session, a recalled sound, an undo. */
class PreDelaySyncSetting : private juce::ValueTree::Listener
{
public:
    /** Follows state, which must outlive this (the parameter tree's state, replaced in place on a
        restore); `stateLock` is the processor's lock over it (see TarnwellAudioProcessor). */
    PreDelaySyncSetting (juce::ValueTree& state, const juce::CriticalSection& stateLock);
    ~PreDelaySyncSetting() override;

    int getMode() const noexcept { return mode.load(); }
    /** Writes the mode into the state (message thread); an unknown mode is milliseconds. */
    void setMode (int newMode);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void readFromState();

    juce::ValueTree& state;
    const juce::CriticalSection& stateLock;
    std::atomic<int> mode { PreDelaySync::millisecondsMode };

    JUCE_DECLARE_NON_COPYABLE (PreDelaySyncSetting)
};

} // namespace tarnwell
