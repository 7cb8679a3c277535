/*
 * Draws the tail EQ's low-cut and high-cut magnitude curve on a log frequency axis from 20 Hz to
 * 20 kHz, over a kept backdrop of glass and grid lines. paint reads both cutoffs from the
 * parameter tree itself, samples responseDb at log-spaced points, fills the area under the curve
 * and strokes the curve. setCutoffs only remembers the last values it was given and decides
 * whether a repaint is due. The screen reader's text is built from the same two parameters.
 */
#include "gui/displays/EqResponseView.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/DisplayTexts.h"
#include "plugin/PluginProcessor.h"
#include "dsp/core/Constants.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <cmath>

namespace tarnwell
{
namespace
{
constexpr float inset = 6.0f;
// Point i sits at 20 Hz × 1000^(i/96), so neighbouring points are about 7.5 % apart in frequency.
constexpr int numPoints = 97;
} // namespace

EqResponseView::EqResponseView (TarnwellAudioProcessor& owner) : processor (owner)
{
    setOpaque (true);
}

EqResponseView::~EqResponseView() = default;

bool EqResponseView::setCutoffs (float lowCutHz, float highCutHz)
{
    // The shown cutoffs start at -1, so the first call always repaints.
    if (juce::approximatelyEqual (lowCutHz, shownLowCut) && juce::approximatelyEqual (highCutHz, shownHighCut))
        return false;
    shownLowCut = lowCutHz;
    shownHighCut = highCutHz;
    repaint();
    return true;
}

float EqResponseView::responseDb (float frequencyHz, float lowCutHz, float highCutHz) noexcept
{
    // The same ends at which the tail EQ switches its filters off, so a knob at its end draws flat.
    double magnitude = 1.0;
    if (lowCutHz > offBelowHz)
    {
        // With r = (f/fc)^4, sqrt(r/(r+1)) is the low cut. At f = fc, r = 1 and the magnitude is
        // sqrt(0.5), about -3 dB. At half the cutoff, r = 1/16 and the magnitude is sqrt(1/17),
        // about -12.3 dB.
        const double r = std::pow (frequencyHz / static_cast<double> (lowCutHz), 4.0);
        magnitude = std::sqrt (r / (r + 1.0));
    }
    if (highCutHz < offAboveHz)
        magnitude *= std::sqrt (1.0 / (std::pow (frequencyHz / static_cast<double> (highCutHz), 4.0) + 1.0));
    // The floor keeps the magnitude away from zero before the decibel conversion.
    return static_cast<float> (gainToDecibels (juce::jmax (magnitude, 0.0001)));
}

void EqResponseView::paint (juce::Graphics& g)
{
    const float plotWidth = juce::jmax (static_cast<float> (getWidth()) - 2.0f * inset, 0.0f);
    const float plotHeight = juce::jmax (static_cast<float> (getHeight()) - 2.0f * inset, 0.0f);
    // This maps 20 Hz to the left edge and 20 kHz to the right. For example, 1 kHz lands at
    // log(50)/log(1000), about 0.57 of the plot width.
    const auto x = [plotWidth] (double hz)
    { return inset + plotWidth * static_cast<float> (std::log (hz / 20.0) / std::log (1000.0)); };

    backdrop.draw (g, *this,
                   [&] (juce::Graphics& cached)
                   {
                       // This only runs when the backdrop is drawn into its cache. It paints the
                       // glass and the lines at 100 Hz, 1 kHz and 10 kHz, each truncated onto a
                       // whole pixel.
                       drawScreen (cached, getLocalBounds().toFloat(), 4.0f);
                       if (plotHeight > 0.0f)
                       {
                           cached.setColour (withAlphaByte (Palette::ink, 26));
                           for (const double hz : { 100.0, 1000.0, 10000.0 })
                               cached.fillRect (std::trunc (x (hz)), inset, 1.0f, plotHeight);
                       }
                   });

    auto& tree = processor.getParameterTree();
    // The live parameter values are used, not the ones setCutoffs remembered, so a paint always
    // shows the current knobs.
    const float lowCut = tree.getRawParameterValue (ids::lowCut)->load();
    const float highCut = tree.getRawParameterValue (ids::highCut)->load();

    juce::Path curve;
    for (int i = 0; i < numPoints; ++i)
    {
        const double hz = 20.0 * std::pow (1000.0, i / static_cast<double> (numPoints - 1));
        const float db = responseDb (static_cast<float> (hz), lowCut, highCut);
        // 0 dB sits 12 % below the top, -30 dB and less at the bottom.
        const float y = inset + plotHeight * (0.12f + 0.88f * -juce::jmax (db, -30.0f) / 30.0f);
        if (i == 0)
            curve.startNewSubPath (x (hz), y);
        else
            curve.lineTo (x (hz), y);
    }

    // The fill is the curve closed along the plot's bottom edge, from the right corner back to the
    // left one.
    auto area = curve;
    area.lineTo (plotWidth + inset, plotHeight + inset);
    area.lineTo (inset, plotHeight + inset);
    area.closeSubPath();
    g.setColour (withAlphaByte (Palette::accent, 41));
    g.fillPath (area);

    g.setColour (Palette::accent);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

std::unique_ptr<juce::AccessibilityHandler> EqResponseView::createAccessibilityHandler()
{
    return makeDescribedHandler (*this, { juce::AccessibilityRole::staticText,
                                          [this]
                                          {
                                              auto& tree = processor.getParameterTree();
                                              // The text is built each time it is asked for, from
                                              // the parameters' own display text.
                                              return spoken::eqResponse (tree.getParameter (ids::lowCut)->getCurrentValueAsText(),
                                                                         tree.getParameter (ids::highCut)->getCurrentValueAsText());
                                          },
                                          {}, {}, {} });
}

} // namespace tarnwell
