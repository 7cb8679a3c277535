#pragma once

// A host's play head as the processor reads it: a tempo, or none.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace plugintest
{

class TestPlayHead : public juce::AudioPlayHead
{
public:
    /** 0 gives a position without a tempo, as hosts that know none do. */
    std::atomic<double> bpm { 0.0 };

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        if (const double tempo = bpm.load(); tempo != 0.0)
            position.setBpm (tempo);
        return position;
    }
};

} // namespace plugintest
