#include "gui/look/VerbKnob.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "presets/StoredValue.h"

namespace tarnwell
{

VerbKnob::~VerbKnob()
{
    baseTextFromValue = nullptr;
    valueNote.clear();
    // The attachment talks to the slider: it goes first.
    attachment.reset();
}

void VerbKnob::resized()
{
    const int captionHeight = std::min (getHeight(), 15);
    label.setBounds (0, 0, getWidth(), captionHeight);
    slider.setBounds (0, captionHeight, getWidth(), getHeight() - captionHeight);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, std::max (getWidth(), 50), 15);
}

void VerbKnob::setValueNote (const juce::String& note)
{
    if (note == valueNote)
        return;
    valueNote = note;
    if (valueNote.isNotEmpty())
        slider.textFromValueFunction = [this] (double) { return valueNote; };
    else
        slider.textFromValueFunction = baseTextFromValue;
    slider.updateText();
}

void makeKnob (std::unique_ptr<VerbKnob>& holder, juce::AudioProcessorValueTreeState& parameters,
               const juce::String& parameterId, const juce::String& caption, const juce::String& tooltip,
               float captionHeight)
{
    auto knob = std::make_unique<VerbKnob>();

    auto& slider = knob->slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 15);
    slider.setTextBoxIsEditable (true);
    slider.setMouseDragSensitivity (220);
    slider.setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
    if (tooltip.isNotEmpty())
        slider.setTooltip (tooltip);
    knob->addAndMakeVisible (slider);

    auto& label = knob->label;
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (boldFont (captionHeight));
    label.setColour (juce::Label::textColourId, withAlphaByte (Palette::ink, 224));
    label.setInterceptsMouseClicks (false, false);
    knob->addAndMakeVisible (label);

    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterId, slider);
    knob->baseTextFromValue = slider.textFromValueFunction;
    // The arrow keys step in the knob's own units, which its row in the parameter table names.
    for (const auto& row : parameterTable)
        if (parameterId == row.id)
            slider.setKeyboardSteps (KnobSteps::forUnit (row.unit));
    // Typed text with no number in it keeps the knob where it is; the parameter's own reading,
    // which a host's text field uses, would take it for 0, the bottom of the range.
    slider.valueFromTextFunction = [&slider, parse = slider.valueFromTextFunction] (const juce::String& text)
    {
        const auto typed = text.trim();
        return typed.equalsIgnoreCase ("off") || storedNumber (typed).has_value() ? parse (text) : slider.getValue();
    };

    holder = std::move (knob);
}

} // namespace tarnwell
