#pragma once

#include "gui/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarnwellAudioProcessor;

namespace tarnwell
{

/** Two 20-segment bars of the output level, 3 dB a segment; the hold and fall are the processor's. */
class StereoMeter : public juce::Component
{
public:
    explicit StereoMeter (TarnwellAudioProcessor& processor);
    ~StereoMeter() override;

    static constexpr int numSegments = 20;

    /** The level a segment stands for, -57 dB at the bottom to 0 dB at the top. */
    static float segmentDb (int segment) noexcept { return -57.0f + 3.0f * static_cast<float> (segment); }

    void paint (juce::Graphics& g) override;

private:
    TarnwellAudioProcessor& processor;
    CachedBackdrop backdrop;   // the glass

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoMeter)
};

} // namespace tarnwell
