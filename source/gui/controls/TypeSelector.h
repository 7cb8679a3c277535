#pragma once

#include "gui/access/ChoiceRows.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TarnwellAudioProcessor;

namespace tarnwell
{

/** The three-row algorithm selector (ROOM, PLATE, SPRING), bound to the `type` parameter.
    A click only asks the parameter to change; the row lights up when the parameter answers,
    so clicks, automation and presets take the same path. */
class TypeSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TypeSelector (TarnwellAudioProcessor& processor);
    ~TypeSelector() override;

    /** The row under a point, or -1 in a gap between rows or outside the component. */
    int rowAt (juce::Point<float> position) const;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    int getActiveMask() const noexcept { return activeMask; }

    /** Bit i set while algorithm i still rings; repaints only on change. */
    void setActiveMask (int mask);

    /** What the mouse handlers do at a position, callable without a mouse. */
    void hoverAt (juce::Point<float> position);
    void clearHover();
    void clickAt (juce::Point<float> position);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The rows as the keyboard and a screen reader reach them. */
    ChoiceRows& getRows() noexcept { return rows; }

private:
    // A screen reader meets a group named "Algorithm" whose value is the chosen row.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    float rowHeight() const noexcept;
    void paintRow (juce::Graphics& g, int row);

    [[maybe_unused]] TarnwellAudioProcessor& processor;
    juce::ParameterAttachment typeAttachment;
    int selectedIndex = 1;
    int hoveredIndex = -1;
    int activeMask = 0;
    ChoiceRows rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypeSelector)
};

} // namespace tarnwell
