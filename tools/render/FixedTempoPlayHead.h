#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The play head of a host that plays at one tempo the whole time, or gives none. */
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit FixedTempoPlayHead (std::optional<double> tempoBpm) : bpm (tempoBpm) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        if (bpm)
            position.setBpm (*bpm);
        return position;
    }

private:
    std::optional<double> bpm;
};
