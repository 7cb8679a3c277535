/*
 * Draws SMART's analysis: the tail spectrum as heard, the cut taken out of it, the dry partials as
 * bars and a marker at the detected note. setSnapshot takes each copy of the analysis. On a new
 * frame it lets the held tail fall slowly from its peaks and moves the removed cut halfway to the
 * new value. It then computes the frame's shapes so that only the parts of the plot that moved are
 * repainted. paint rebuilds the curve paths from the same held arrays and geometry, so makeShapes
 * and buildCurves must use the same mapping. The glass, grid, labels and legend are kept in a
 * cached backdrop.
 */
#include "gui/displays/HarmonicScope.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/DisplayTexts.h"
#include "plugin/PluginProcessor.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
constexpr float plotLeft = 10.0f;
constexpr float plotTop = 24.0f;
constexpr float lowestHz = 50.0f;
// The axis spans a factor of 240, a little under eight octaves.
constexpr float highestHz = 12000.0f;   // 50 Hz × 240
// A held band can fall at most this much per new frame. A peak at -20 dB that drops away reaches
// -30 dB after four frames.
constexpr float holdFallDb = 2.5f;
// This lies far below the plot's range, so a silent tail is drawn along the bottom.
constexpr float silentTailDb = -140.0f;   // the analysis's own floor
constexpr int numBands = SmartSnapshot::numBands;

struct FrequencyLine
{
    float hz;
    const char* label;
    bool decade;
};
constexpr FrequencyLine frequencyLines[] {
    { 100.0f, "100", true }, { 200.0f, "200", false }, { 500.0f, "500", false }, { 1000.0f, "1k", true },
    { 2000.0f, "2k", false }, { 5000.0f, "5k", false }, { 10000.0f, "10k", true },
};

// The fraction is clamped before rounding so the alpha byte stays within 0 to 255. For example, a
// weight of 1 gives 0.95, which becomes 242.
juce::Colour withAlphaFraction (juce::Colour colour, float fraction)
{
    if (fraction <= 0.0f)
        return withAlphaByte (colour, 0);
    if (fraction >= 1.0f)
        return withAlphaByte (colour, 255);
    return withAlphaByte (colour, juce::roundToInt (fraction * 255.0f));
}
} // namespace

struct HarmonicScope::Plot
{
    float width = 0.0f, height = 0.0f, bottom = plotTop;

    // 50 Hz lands at plotLeft and 12 kHz at the right edge. 1 kHz lands at log(20)/log(240), about
    // 0.55 of the width.
    float x (float hz) const noexcept { return plotLeft + width * std::log (hz / lowestHz) / std::log (highestHz / lowestHz); }
    // Display band k is centred at 50 Hz × 240^(k/127): evenly spaced on this axis.
    float bandX (int band) const noexcept { return plotLeft + width * static_cast<float> (band) / static_cast<float> (numBands - 1); }
    // -6 dB and louder sit at the top, -96 dB and quieter at the bottom. For example, -51 dB lands
    // at (−6 + 51)/90 = 0.5, mid-height.
    float y (float db) const noexcept { return plotTop + height * juce::jlimit (0.0f, 1.0f, (-6.0f - db) / 90.0f); }

    // A partial's bar rises from the bottom by its weight and carries a dot on top.
    struct Bar
    {
        juce::Rectangle<float> stem, dot;
    };
    Bar partialBar (float hz, float weight) const noexcept
    {
        // A weight of 0 gives a bar 10 % of the plot height and a weight of 1 gives 38 %. The
        // 4-pixel dot is centred on the bar's top end.
        const float barHeight = (0.1f + 0.28f * weight) * height;
        const float centre = x (hz);
        return { { centre - 0.75f, bottom - barHeight, 1.5f, barHeight }, { centre - 2.0f, bottom - barHeight - 2.0f, 4.0f, 4.0f } };
    }

    juce::Path noteMarker (float hz) const
    {
        const float centre = x (hz);
        juce::Path marker;
        // The marker is a 9-pixel-wide triangle hanging 6 pixels down from the plot's top edge.
        marker.addTriangle (centre - 4.5f, plotTop, centre + 4.5f, plotTop, centre, plotTop + 6.0f);
        return marker;
    }
};

namespace
{
bool isDrawnPartial (float hz) noexcept { return hz >= lowestHz && hz <= highestHz; }

/** visit (bar, weight) for each partial of the copy that lies on the plot, in the copy's order. */
template <typename ScopePlot, typename Visit>
void forEachDrawnPartial (const SmartSnapshot& copy, const ScopePlot& plot, Visit&& visit)
{
    // The count is clamped to the arrays' size, so an out-of-range count in the copy never indexes
    // past them.
    const int numPartials = juce::jlimit (0, SmartSnapshot::maxPartials, static_cast<int> (copy.numPartials));
    for (size_t i = 0; i < static_cast<size_t> (numPartials); ++i)
    {
        const float hz = copy.partialHz[i];
        if (! isDrawnPartial (hz))
            continue;
        // The weight is clamped so bar heights and alphas stay within their ranges.
        const float weight = juce::jlimit (0.0f, 1.0f, copy.partialWeight[i]);
        visit (plot.partialBar (hz, weight), weight);
    }
}
} // namespace

HarmonicScope::HarmonicScope (TarnwellAudioProcessor& owner) : processor (owner)
{
    setOpaque (true);
}

HarmonicScope::~HarmonicScope() = default;

bool HarmonicScope::setSnapshot (const SmartSnapshot& copy)
{
    // This is compared before the copy is overwritten; the early return below needs it.
    const bool shadeChanged = copy.smartOn != snapshotCopy.smartOn;
    snapshotCopy = copy;
    // Before the analysis has published anything (an instance that has not processed audio yet)
    // there is no tail to show, whatever the empty record holds.
    if (copy.frameCounter == 0)
        snapshotCopy.tailDb.fill (silentTailDb);
    // lastFrameCounter starts at 0, but firstFrame lets the very first call through even when the
    // counter is still 0.
    if (copy.frameCounter == lastFrameCounter && ! firstFrame)
    {
        // The switch moved while no audio runs: the shade follows it all the same.
        if (shadeChanged)
            repaint();
        return shadeChanged;
    }

    lastFrameCounter = copy.frameCounter;
    // The first frame is shown as it is; after that the tail holds its peaks and the cut settles by halves.
    const float smoothing = firstFrame ? 1.0f : 0.5f;
    for (size_t band = 0; band < static_cast<size_t> (numBands); ++band)
    {
        // New peaks are taken at once. Otherwise the held value falls by holdFallDb: a held -20
        // with a new -40 becomes -22.5.
        heldTailDb[band] = firstFrame ? snapshotCopy.tailDb[band] : juce::jmax (heldTailDb[band] - holdFallDb, snapshotCopy.tailDb[band]);
        smoothedRemovedDb[band] += (copy.removedDb[band] - smoothedRemovedDb[band]) * smoothing;
    }
    // Everything that moves lies inside the plot; the legend and the labels around it stay.
    const auto plot = makePlot();
    // The area is grown by 2 pixels so strokes, dots and the marker at the plot's edges fall
    // inside the repainted area.
    const auto plotArea = juce::Rectangle<float> (plotLeft, plotTop, plot.width, plot.height).expanded (2.0f);
    auto shapes = makeShapes (plot);
    // The first frame has no shown shapes to compare against, so the whole plot is repainted.
    if (firstFrame)
        repaint (plotArea.getSmallestIntegerContainer());
    else
        // Mostly the curves only move up and down a little: repainting just that is most of this display's cost saved.
        for (const auto& area : scopeAreaToRepaint (shownShapes, shapes, plotArea))
            repaint (area);
    // These are kept so the next frame is compared with what this one asked to be shown.
    shownShapes = shapes;
    firstFrame = false;
    return true;
}

ScopeFrameShapes HarmonicScope::makeShapes (const Plot& plot) const
{
    ScopeFrameShapes shapes;
    // These use the same held values and y mapping as buildCurves, so the repainted areas cover
    // the curves that paint will draw.
    for (int k = 0; k < numBands; ++k)
    {
        const auto band = static_cast<size_t> (k);
        shapes.bandX[band] = plot.bandX (k);
        shapes.heardY[band] = plot.y (heldTailDb[band] + smoothedRemovedDb[band]);
        shapes.beforeY[band] = plot.y (heldTailDb[band]);
    }
    forEachDrawnPartial (snapshotCopy, plot, [&shapes] (const Plot::Bar& bar, float weight) {
        // Bars are counted in partial order from zero. Each stores the union of stem and dot so
        // that one rectangle covers both.
        const auto index = static_cast<size_t> (shapes.numBars++);
        shapes.bars[index] = bar.stem.getUnion (bar.dot);
        shapes.barWeights[index] = weight;
    });
    // This uses the same test as paintPartialsAndNote, so the marker is only counted where it is
    // drawn.
    if (snapshotCopy.pitchValid && snapshotCopy.noteHz > lowestHz)
        shapes.marker = plot.noteMarker (snapshotCopy.noteHz).getBounds();
    // The shade is part of the shapes, so switching SMART on or off changes them and repaints the
    // plot.
    shapes.shaded = ! snapshotCopy.smartOn;
    return shapes;
}

HarmonicScope::Plot HarmonicScope::makePlot() const
{
    Plot plot;
    plot.width = juce::jmax (static_cast<float> (getWidth()) - 20.0f, 0.0f);
    // Each step is clamped at zero. For a height of 150 this gives 134, then 142, then 118, then
    // 105, leaving 13 pixels under the plot for the frequency labels.
    plot.height = juce::jmax (0.0f, juce::jmax (0.0f, juce::jmax (0.0f, static_cast<float> (getHeight()) - 16.0f) + 8.0f - plotTop) - 13.0f);
    plot.bottom = plotTop + plot.height;
    return plot;
}

void HarmonicScope::paint (juce::Graphics& g)
{
    // The plot is recomputed from the current size; setSnapshot uses the same function, so both
    // agree on the geometry.
    const auto plot = makePlot();
    // The legend sits above the plot, so it can be kept with the grid and drawn before the curves.
    backdrop.draw (g, *this,
                   [this, &plot] (juce::Graphics& cached)
                   {
                       drawScreen (cached, getLocalBounds().toFloat(), 5.0f);
                       paintGrid (cached, plot);
                       paintLegend (cached);
                   });
    // Spectra come first, then the partials and note marker on top, then the shade over
    // everything.
    paintSpectra (g, plot);
    paintPartialsAndNote (g, plot);

    if (! snapshotCopy.smartOn)
    {
        // SMART still listens while it is off: the plot stays visible under the shade.
        const juce::Rectangle<float> area (plotLeft, plotTop, plot.width, plot.height);
        g.setColour (withAlphaByte (Palette::background, 115));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (Palette::inkDim);
        g.setFont (stencilFont (12.0f));
        g.drawText ("SMART IS OFF  -  LISTENING ONLY", area, juce::Justification::centred, true);
    }
}

void HarmonicScope::paintGrid (juce::Graphics& g, const Plot& plot) const
{
    g.setFont (boldFont (9.0f));
    for (const auto& line : frequencyLines)
    {
        const float x = plot.x (line.hz);
        // Decade lines and their labels are drawn stronger than the ones in between.
        g.setColour (withAlphaByte (Palette::ink, line.decade ? 26 : 13));
        g.fillRect (std::trunc (x), plotTop, 1.0f, plot.height);
        g.setColour (withAlphaByte (Palette::inkDim, line.decade ? 230 : 140));
        // Each label is a 32-pixel box centred on its line, just under the plot.
        g.drawText (line.label, juce::Rectangle<float> (x - 16.0f, plot.bottom + 1.0f, 32.0f, 12.0f),
                    juce::Justification::centred, true);
    }

    g.setColour (withAlphaByte (Palette::ink, 13));
    // With the y mapping, these lines lie at about 0.27, 0.6 and 0.93 of the plot height.
    for (const float db : { -30.0f, -60.0f, -90.0f })
        g.fillRect (plotLeft, std::trunc (plot.y (db)), plot.width, 1.0f);
}

void HarmonicScope::buildCurves (const Plot& plot)
{
    // Clearing keeps each path's storage for reuse.
    heardLine.clear();
    heardArea.clear();
    removedArea.clear();
    // The removed part is 0 dB or less, so the heard tail lies on or under the tail before SMART.
    for (int k = 0; k < numBands; ++k)
    {
        const auto band = static_cast<size_t> (k);
        const float x = plot.bandX (k);
        const float heardY = plot.y (heldTailDb[band] + smoothedRemovedDb[band]);
        const float beforeY = plot.y (heldTailDb[band]);
        if (k == 0)
        {
            heardLine.startNewSubPath (x, heardY);
            heardArea.startNewSubPath (x, heardY);
            removedArea.startNewSubPath (x, beforeY);
        }
        else
        {
            heardLine.lineTo (x, heardY);
            heardArea.lineTo (x, heardY);
            removedArea.lineTo (x, beforeY);
        }
    }
    // The removed area runs forward along the tail before SMART and back along the heard tail,
    // enclosing the band between them. Where nothing is removed the band has no height.
    for (int k = numBands - 1; k >= 0; --k)
    {
        const auto band = static_cast<size_t> (k);
        removedArea.lineTo (plot.bandX (k), plot.y (heldTailDb[band] + smoothedRemovedDb[band]));
    }
    removedArea.closeSubPath();

    // The heard area is closed down to the plot's bottom corners, so it fills under the heard
    // line.
    heardArea.lineTo (plotLeft + plot.width, plot.bottom);
    heardArea.lineTo (plotLeft, plot.bottom);
    heardArea.closeSubPath();
}

void HarmonicScope::paintSpectra (juce::Graphics& g, const Plot& plot)
{
    buildCurves (plot);
    // The fill fades from the plot's top to its bottom, whatever the curve's height.
    g.setGradientFill (juce::ColourGradient::vertical (withAlphaByte (Palette::accent, 76), plotTop,
                                                       withAlphaByte (Palette::accentDeep, 13), plot.bottom));
    g.fillPath (heardArea);

    g.setColour (withAlphaByte (Palette::pink, 140));
    g.fillPath (removedArea);

    // As Graphics::strokePath does it, into a kept path.
    g.setColour (Palette::accent);
    juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (heardStroke, heardLine, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillPath (heardStroke);
}

void HarmonicScope::paintPartialsAndNote (juce::Graphics& g, const Plot& plot) const
{
    forEachDrawnPartial (snapshotCopy, plot, [&g] (const Plot::Bar& bar, float weight) {
        // The alpha runs from 0.35 for a weight of 0 to 0.95 for a weight of 1.
        g.setColour (withAlphaFraction (Palette::cyan, 0.35f + 0.6f * weight));
        g.fillRect (bar.stem);
        g.fillEllipse (bar.dot);
    });

    if (snapshotCopy.pitchValid && snapshotCopy.noteHz > lowestHz)
    {
        g.setColour (Palette::cyan);
        g.fillPath (plot.noteMarker (snapshotCopy.noteHz));
    }
}

void HarmonicScope::paintLegend (juce::Graphics& g) const
{
    struct Entry
    {
        const char* text;
        juce::Colour colour;
        bool bar;
    };
    const Entry entries[] {
        { "TAIL (WHAT YOU HEAR)", Palette::accent, false },
        { "CLASH REMOVED", Palette::pink, false },
        { "DRY PARTIALS", Palette::cyan, true },
    };

    const auto font = stencilFont (9.0f);
    g.setFont (font);
    // Entries run left to right from x = 12. Each advances by its 13-pixel swatch space, its text
    // width and a 16-pixel gap; a 100-pixel text moves the next entry to 141.
    float x = 12.0f;
    const float y = 6.0f;
    for (const auto& entry : entries)
    {
        g.setColour (entry.colour);
        if (entry.bar)
            g.fillRect (x + 3.0f, y + 1.0f, 1.5f, 9.0f);
        else
            g.fillRoundedRectangle (x, y + 2.0f, 9.0f, 7.0f, 1.5f);

        // The width is rounded up to whole pixels and given 4 pixels to spare, so the text fits
        // its box.
        const float textWidth = std::ceil (font.getStringWidthFloat (entry.text));
        g.setColour (Palette::inkDim);
        g.drawText (entry.text, juce::Rectangle<float> (x + 13.0f, y, textWidth + 4.0f, 11.0f),
                    juce::Justification::centredLeft, true);
        x += textWidth + 13.0f + 16.0f;
    }
}

std::unique_ptr<juce::AccessibilityHandler> HarmonicScope::createAccessibilityHandler()
{
    return makeDescribedHandler (*this, { juce::AccessibilityRole::staticText,
                                          [this]
                                          {
                                              // The smallest smoothed value is the deepest cut,
                                              // since removed values are 0 dB or less.
                                              const float deepest = *std::min_element (smoothedRemovedDb.begin(), smoothedRemovedDb.end());
                                              return spoken::harmonicScope (snapshotCopy.numPartials, deepest);
                                          },
                                          {}, {}, {} });
}

} // namespace tarnwell
