#pragma once

#include "gui/look/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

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

    /** How many segments, from the bottom, a linear level lights. */
    static int litSegments (float level) noexcept;

    /** Called by the editor's timer: repaints the segments that a bar would now light or put
        out, since nothing else changes the picture. Returns whether it repainted. */
    bool refreshLevels();

    void paint (juce::Graphics& g) override;

private:
    // A screen reader reads what the display shows as a short text.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    std::array<int, 2> currentLitSegments() const noexcept;
    /** The rows of segments first to end - 1, across both bars. */
    juce::Rectangle<int> segmentRows (int first, int end) const;

    TarnwellAudioProcessor& processor;
    std::array<int, 2> shownLitSegments { -1, -1 };   // what the last paint drew
    CachedBackdrop backdrop;   // the glass

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoMeter)
};

} // namespace tarnwell
