#pragma once

#include "gui/look/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TarnwellAudioProcessor;

namespace tarnwell
{

/** A schematic of the reverb over time: pre-delay, early structure, the decay line, the
    faster fall of the highs and the current wet level. Paints only what the timer stored. */
class TailView : public juce::Component
{
public:
    /** type, effective pre-delay ms, decay, size, damping, character, preDelay, smart. */
    using Values = std::array<float, 8>;

    explicit TailView (TarnwellAudioProcessor& processor);
    ~TailView() override;

    /** The wet level as the view shows it: dB, never below -66. */
    static float wetLevelToDb (float linearPeak) noexcept;

    /** Stores and repaints when a value changed or the level moved by more than 0.3 dB.
        Returns whether it repainted. */
    bool setShownValues (const Values& values, float wetLevelDb);

    const Values& getShownValues() const noexcept { return shownValues; }
    float getLevelDb() const noexcept { return levelDb; }
    /** Where the last paint put the "HIGHS" label and its ground; empty when it showed none. */
    juce::Rectangle<float> getHighsLabelArea() const noexcept { return highsLabelArea; }

    void paint (juce::Graphics& g) override;

private:
    // A screen reader reads what the display shows as a short text.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    struct Plot;
    Plot makePlot() const;
    void paintStatic (juce::Graphics& g) const;
    juce::Rectangle<float> levelBarArea (const Plot& plot) const;
    void paintLevelBar (juce::Graphics& g, const Plot& plot) const;
    void paintTimeTicks (juce::Graphics& g, const Plot& plot) const;
    void paintDecay (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double decaySeconds) const;
    void paintHighs (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double decaySeconds) const;
    void paintHighsLabel (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double highsSeconds) const;
    void paintEarlyStructure (juce::Graphics& g, const Plot& plot, int type) const;

    [[maybe_unused]] TarnwellAudioProcessor& processor;
    Values shownValues {};
    float levelDb = -90.0f;
    CachedBackdrop backdrop;   // everything but the wet level bar, painted again when a value changes
    mutable juce::Rectangle<float> highsLabelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TailView)
};

} // namespace tarnwell
