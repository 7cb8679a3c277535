#pragma once

#include "gui/access/KnobSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarnwell
{

/** A caption above a rotary slider with a value box below, attached to one parameter. */
class VerbKnob : public juce::Component
{
public:
    VerbKnob() = default;
    ~VerbKnob() override;

    void resized() override;

    /** Shows note in the value box instead of the value; an empty note shows the value again. */
    void setValueNote (const juce::String& note);

    KnobSlider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String valueNote;
    std::function<juce::String (double)> baseTextFromValue;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbKnob)
};

/** Builds the knob for one parameter into holder: rotary slider, caption and attachment,
    which brings the parameter's range, text conversions, default on double-click and host
    gestures. The caller adds the knob to its parent. */
void makeKnob (std::unique_ptr<VerbKnob>& holder, juce::AudioProcessorValueTreeState& parameters,
               const juce::String& parameterId, const juce::String& caption, const juce::String& tooltip,
               float captionHeight);

} // namespace tarnwell
