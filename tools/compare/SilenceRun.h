#pragma once

#include "SpeedRun.h"

#include <memory>
#include <vector>

/** Several instances played together, block by block in turn, as a host plays a session:
    first on noise, then on the silence after their tails have died. */
namespace silencerun
{
struct Costs
{
    double noisePerInstance = 0.0;     // seconds of processBlock per second of audio, per instance
    double silencePerInstance = 0.0;
    double untimedTailSeconds = 0.0;
};

Costs measure (std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, const speedrun::Noise& noise,
                int audioSeconds, double tailSeconds);
} // namespace silencerun
