#pragma once

namespace tarnwell
{

/** Low cut and high cut on the wet. Placeholder until the filters land: passes through. */
class TailEq
{
public:
    void prepare (double newSampleRate) { sampleRate = newSampleRate; }
    void clear() {}
    void setTargets (float, float) {}
    void processSample (float&, float&) noexcept {}

private:
    double sampleRate = 44100.0;
};

} // namespace tarnwell
