#pragma once

#include "dsp/smart/SmartSnapshot.h"
#include "gui/look/CachedBackdrop.h"
#include "gui/displays/ScopeRepaintArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class TarnwellAudioProcessor;

namespace tarnwell
{

/** What SMART hears and removes, 50 Hz to 12 kHz: the tail as heard, the clash cut out of it,
    the dry partials and a marker at the detected note. */
class HarmonicScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit HarmonicScope (TarnwellAudioProcessor& processor);
    ~HarmonicScope() override;

    /** Takes the editor's latest copy of the analysis, its smartOn being the switch's state. Only
        a new frame (or the first one) moves the held and smoothed spectra and repaints, and a
        change of the switch repaints the shade; returns whether it repainted. */
    bool setSnapshot (const SmartSnapshot& copy);

    const SmartSnapshot& getSnapshot() const noexcept { return snapshotCopy; }
    const std::array<float, SmartSnapshot::numBands>& getHeldTailDb() const noexcept { return heldTailDb; }
    const std::array<float, SmartSnapshot::numBands>& getSmoothedRemovedDb() const noexcept { return smoothedRemovedDb; }

    void paint (juce::Graphics& g) override;

private:
    // A screen reader reads what the display shows as a short text.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    struct Plot;
    Plot makePlot() const;
    ScopeFrameShapes makeShapes (const Plot& plot) const;
    void paintGrid (juce::Graphics& g, const Plot& plot) const;
    void buildCurves (const Plot& plot);
    void paintSpectra (juce::Graphics& g, const Plot& plot);
    void paintPartialsAndNote (juce::Graphics& g, const Plot& plot) const;
    void paintLegend (juce::Graphics& g) const;

    [[maybe_unused]] TarnwellAudioProcessor& processor;
    SmartSnapshot snapshotCopy;
    std::array<float, SmartSnapshot::numBands> heldTailDb {};
    std::array<float, SmartSnapshot::numBands> smoothedRemovedDb {};
    std::uint32_t lastFrameCounter = 0;
    bool firstFrame = true;
    ScopeFrameShapes shownShapes;   // what the last frame asked to be shown, to repaint only what the next one moves
    CachedBackdrop backdrop;   // the glass, grid, labels and legend
    // Rebuilt in place on every paint, so a frame reuses the storage of the last.
    juce::Path heardLine, heardArea, removedArea, heardStroke;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicScope)
};

} // namespace tarnwell
