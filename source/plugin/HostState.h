#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarnwell
{

/** The state chunk a host stores with a project: JUCE's binary XML of the parameter tree. */
struct HostState
{
    /** The tree as a chunk, as getStateInformation hands it to the host. */
    static void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

    /** Restores the tree from a chunk that may be damaged, hand-edited or foreign. The XML goes
        through the bounded parser and every value is made finite and in range before the tree
        sees it; a chunk that is not ours changes nothing. True when the state was replaced. */
    static bool read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
};

} // namespace tarnwell
