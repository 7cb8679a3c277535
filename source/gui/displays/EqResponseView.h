#pragma once

#include "gui/look/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarnwellAudioProcessor;

namespace tarnwell
{

/** The magnitude response of the tail EQ's low cut and high cut, 20 Hz to 20 kHz. */
class EqResponseView : public juce::Component
{
public:
    explicit EqResponseView (TarnwellAudioProcessor& processor);
    ~EqResponseView() override;

    /** Remembers the cutoffs last shown and repaints when either moved. Returns whether it repainted. */
    bool setCutoffs (float lowCutHz, float highCutHz);

    /** The drawn magnitude at a frequency: the tail EQ's two Butterworth sections, each off at its knob's end. */
    static float responseDb (float frequencyHz, float lowCutHz, float highCutHz) noexcept;

    void paint (juce::Graphics& g) override;

private:
    // A screen reader reads what the display shows as a short text.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    TarnwellAudioProcessor& processor;
    float shownLowCut = -1.0f;
    float shownHighCut = -1.0f;
    CachedBackdrop backdrop;   // the glass and grid

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqResponseView)
};

} // namespace tarnwell
