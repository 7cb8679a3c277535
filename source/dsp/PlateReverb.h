#pragma once

#include "dsp/EngineParameters.h"

namespace tarnwell
{

/** PLATE: figure-8 plate tank. Placeholder until the tank lands: silent. */
class PlateReverb
{
public:
    void prepare (double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}
    void setParameters (const AlgorithmParameters& parameters, bool) { currentParameters = parameters; }
    void processSample (float, float, float& outLeft, float& outRight) noexcept { outLeft = outRight = 0.0f; }

private:
    double sampleRate = 44100.0;
    AlgorithmParameters currentParameters { 0.5f, 2.0f, 7000.0f, 0.5f, 0.3f };
};

} // namespace tarnwell
