/*
 * Draws a schematic of the reverb over time from eight stored values and a wet level, both handed
 * in through setShownValues. Plot maps seconds to x on a square-root axis clamped to a span set by
 * pre-delay and decay, and dB to y linearly from 0 at plotTop down to floorDb. Everything except
 * the level bar is drawn by paintStatic into the cached backdrop, which is invalidated only when a
 * value changes. paint then draws the level bar live, so a level-only change repaints just a strip
 * of that bar. paintStatic draws grid, ticks, pre-delay hatch, decay, highs, early structure,
 * highs label and captions, in that order.
 */
#include "gui/displays/TailView.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/DisplayTexts.h"
#include "plugin/PluginProcessor.h"
#include "dsp/core/Constants.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace tarnwell
{
namespace
{
constexpr float plotLeft = 10.0f;
constexpr float plotTop = 24.0f;
// The bottom of the plot: y maps it to plot.bottom and wetLevelToDb clamps to it, so -33 dB lands
// halfway down.
constexpr float floorDb = -66.0f;
// Ascending candidates; paintTimeTicks draws only those below 97% of the span and at least 30 px
// apart.
constexpr double tickSeconds[] { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0 };

// Below 1 s in whole ms (0.05 gives "50ms"), below 10 s with one decimal (2.0 gives "2.0s"), else
// whole seconds ("20s").
juce::String tickLabel (double seconds)
{
    if (seconds < 1.0)
        return juce::String (juce::roundToInt (seconds * 1000.0)) + "ms";
    if (seconds < 10.0)
        return juce::String (seconds, 1) + "s";
    return juce::String (juce::roundToInt (seconds)) + "s";
}

// The plate's diffusion ticks come from a fixed 48-bit generator, so every paint shows the same pattern.
struct TickNoise
{
    std::uint64_t state = 7;

    float next() noexcept
    {
        // A linear congruential step kept modulo 2^48; a new TickNoise starts again from 7, so the
        // sequence repeats on every paint.
        state = (state * 25214903917ull + 11ull) & ((std::uint64_t { 1 } << 48) - 1);
        // The top 32 of the 48 state bits, scaled by 2^-32 into [0, 1); jmin stops float rounding
        // from reaching 1.0.
        const auto bits = static_cast<std::uint32_t> (state >> 16);
        return juce::jmin (static_cast<float> (static_cast<double> (bits) * 0x1p-32), 0.9999999f);
    }
};
} // namespace

struct TailView::Plot
{
    // bottom defaults to plotTop so an unsized plot has zero height.
    float width = 0.0f, height = 0.0f, bottom = plotTop;
    double spanSeconds = 0.25;

    // A square-root time axis, so the early structure gets room beside a long tail.
    float x (double seconds) const noexcept
    {
        // Seconds are clamped to the span first; with width 200 and span 1 s, 0.25 s gives
        // sqrt(0.25) = 0.5 and x = 10 + 100 = 110.
        return plotLeft + width * static_cast<float> (std::sqrt (juce::jlimit (0.0, 1.0, seconds / spanSeconds)));
    }

    // Positive dB clamps to the top; with height 132, -20 dB gives 24 + 132 * 20/66 = 64.
    float y (float db) const noexcept { return plotTop + height * juce::jlimit (0.0f, 1.0f, -db / -floorDb); }
};

TailView::TailView (TarnwellAudioProcessor& owner) : processor (owner)
{
    setOpaque (true);
}

TailView::~TailView() = default;

float TailView::wetLevelToDb (float linearPeak) noexcept
{
    return juce::jmax (gainToDecibels (linearPeak), floorDb);
}

bool TailView::setShownValues (const Values& values, float wetLevelDb)
{
    // The level is compared with the last stored level, not the last offered one, so small drifts
    // add up until they pass 0.3 dB.
    if (values == shownValues && std::abs (wetLevelDb - levelDb) <= 0.3f)
        return false;
    const bool valuesChanged = values != shownValues;
    // The old level must be read before it is overwritten: the repainted strip spans the old and
    // new fill tops.
    const float shownLevelDb = levelDb;
    shownValues = values;
    levelDb = wetLevelDb;
    if (valuesChanged)
    {
        // Without invalidating, the backdrop would keep the old picture, because paintStatic runs
        // only into it.
        backdrop.invalidate();
        repaint();
    }
    else
    {
        // Most ticks only move the wet level: repaint its bar alone, from the old top of the fill
        // to the new one, with room for the fill's rounded corners and their antialiasing.
        constexpr float cornerMargin = 5.0f;
        const auto plot = makePlot();
        const auto bar = levelBarArea (plot);
        const float oldTop = plot.y (shownLevelDb), newTop = plot.y (levelDb);
        // With the old top at 80 and the new at 100, rows 75 to 105 of the bar are repainted,
        // clipped to the bar, grown by a pixel and rounded outward.
        const auto moved = bar.withTop (std::min (oldTop, newTop) - cornerMargin).withBottom (std::max (oldTop, newTop) + cornerMargin);
        repaint (moved.getIntersection (bar).expanded (1.0f).getSmallestIntegerContainer());
    }
    return true;
}

juce::Rectangle<float> TailView::levelBarArea (const Plot& plot) const
{
    // A 6 px column, 7 px right of the plot, as tall as the plot.
    return { plotLeft + plot.width + 7.0f, plotTop, 6.0f, plot.height };
}

TailView::Plot TailView::makePlot() const
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    Plot plot;
    // Each step is clamped at zero for tiny components; width is w - 38 (400 gives 362) and height
    // is h - 45 (200 gives 155).
    plot.width = juce::jmax (0.0f, juce::jmax (0.0f, w - 20.0f) - 18.0f);
    plot.height = juce::jmax (0.0f, juce::jmax (0.0f, juce::jmax (0.0f, h - 16.0f) + 8.0f - plotTop) - 13.0f);
    plot.bottom = plotTop + plot.height;
    // The same 0.2 s decay floor is used in paintStatic, paintEarlyStructure and the spoken text,
    // so all of them agree on the span.
    const double decay = juce::jmax (static_cast<double> (shownValues[2]), 0.2);
    // Pre-delay in seconds plus 1.08 decays, at least 0.25 s; pre 20 ms with decay 2 s gives 0.02
    // + 2.16 = 2.18 s.
    plot.spanSeconds = juce::jmax (shownValues[1] * 0.001 + decay * 1.08, 0.25);
    return plot;
}

void TailView::paint (juce::Graphics& g)
{
    // Only the wet level moves from tick to tick; the rest is kept until a value changes.
    backdrop.draw (g, *this, [this] (juce::Graphics& cached) { paintStatic (cached); });
    // Drawn outside the cache on every paint, which is what lets setShownValues repaint only the
    // bar's strip.
    paintLevelBar (g, makePlot());
}

void TailView::paintStatic (juce::Graphics& g) const
{
    const float w = static_cast<float> (getWidth());
    drawScreen (g, getLocalBounds().toFloat(), 5.0f);
    const auto plot = makePlot();

    // Rounded and clamped to 0..2; it chooses the onset below and the branch in
    // paintEarlyStructure.
    const int type = juce::jlimit (0, 2, juce::roundToInt (shownValues[0]));
    const float pre = shownValues[1];
    const double preSeconds = pre * 0.001;
    const double decay = juce::jmax (static_cast<double> (shownValues[2]), 0.2);
    const float size = shownValues[3], damping = shownValues[4], character = shownValues[5];
    // SMART holds the wet back by at least one analysis frame: the view shows where that lifts the pre-delay.
    const bool smartMinimum = shownValues[7] > 0.5f && pre > shownValues[6] + 0.5f;

    g.setFont (boldFont (9.0f));
    if (plot.width > 0.0f)
    {
        g.setColour (withAlphaByte (Palette::ink, 18));
        // Rows are truncated to whole pixels so the 1 px lines stay sharp.
        for (const float db : { -20.0f, -40.0f, -60.0f })
            g.fillRect (plotLeft, std::trunc (plot.y (db)), plot.width, 1.0f);
    }
    paintTimeTicks (g, plot);

    const float x0 = plot.x (0.0);
    const float xp = plot.x (preSeconds);
    // The hatch is drawn only when the pre-delay region is wider than 3 px, and it is clipped to
    // that region.
    if (xp - x0 > 3.0f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::roundToInt (x0 + 1.5f), static_cast<int> (plotTop),
                            juce::roundToInt (xp - x0 - 1.5f), juce::roundToInt (plot.height));
        g.setColour (withAlphaByte (smartMinimum ? Palette::cyan : Palette::accent, 26));
        // Each 6 px diagonal climbs plot.height across plot.height; starting plot.height left of
        // x0 covers the clip's left edge.
        for (float s = x0 - plot.height; s < xp; s += 6.0f)
            g.drawLine (s, plot.bottom, s + plot.height, plotTop, 1.0f);
    }

    g.setColour (withAlphaByte (Palette::ink, 217));
    g.fillRect (x0 - 1.0f, plotTop, 2.0f, plot.height);

    // Type 1 keeps 8 ms and -5 dB; type 0 with size 0.5 and character 0.4 gives 0.04 s and -10 dB.
    double onsetSeconds = 0.008;
    float startDb = -5.0f;
    if (type == 0)
    {
        onsetSeconds = size * 0.05 + 0.015;
        startDb = -8.0f - character * 5.0f;
    }
    else if (type == 2)
    {
        onsetSeconds = 0.03;
    }
    const double t0 = preSeconds + onsetSeconds;
    paintDecay (g, plot, t0, startDb, decay);
    // Damping makes the highs die sooner; with it nearly off there is no separate line to show.
    const double highsFraction = juce::jlimit (0.15, 1.0, std::pow (damping / 16000.0, 0.75));
    const bool showHighs = highsFraction < 0.97;
    // paintHighsLabel sets it again, so it stays empty when no label is drawn; the field is
    // mutable because painting is const.
    highsLabelArea = {};
    if (showHighs)
        paintHighs (g, plot, t0, startDb, highsFraction * decay);
    paintEarlyStructure (g, plot, type);
    // After the early structure, on a patch of the screen's own ground: SPRING's echo bars reach
    // up through the place where the label sits.
    if (showHighs)
        paintHighsLabel (g, plot, t0, startDb, highsFraction * decay);

    g.setFont (boldFont (11.5f));
    g.setColour (smartMinimum ? Palette::cyan : withAlphaByte (Palette::ink, 217));
    g.drawText ("PRE " + juce::String (juce::roundToInt (pre)) + " ms" + (smartMinimum ? "  (SMART MIN)" : ""),
                juce::Rectangle<float> (10.0f, 5.0f, 150.0f, 14.0f), juce::Justification::centredLeft, true);
    g.setColour (Palette::accent);
    // Two decimals below 10 s, one from there up.
    g.drawText ("RT60 " + juce::String (decay, decay < 10.0 ? 2 : 1) + " s",
                juce::Rectangle<float> (w - 118.0f, 5.0f, 108.0f, 14.0f), juce::Justification::centredRight, true);
}

void TailView::paintLevelBar (juce::Graphics& g, const Plot& plot) const
{
    const auto bar = levelBarArea (plot);
    g.setColour (Palette::background);
    // The ground is filled first so that a repainted strip loses the old fill; a level at -66 dB
    // leaves no cyan.
    g.fillRoundedRectangle (bar, 2.0f);
    g.setColour (withAlphaByte (Palette::cyan, 217));
    g.fillRoundedRectangle (bar.withTop (plot.y (levelDb)), 2.0f);
    g.setColour (withAlphaByte (Palette::ink, 38));
    g.drawRoundedRectangle (bar, 2.0f, 0.8f);
}

void TailView::paintTimeTicks (juce::Graphics& g, const Plot& plot) const
{
    // Starts far left so that the first tick that fits is always drawn.
    float lastDrawnX = -100.0f;
    for (const double tick : tickSeconds)
    {
        // The ticks ascend, so the first one too near the span's end ends the loop.
        if (tick >= 0.97 * plot.spanSeconds)
            break;
        const float x = plot.x (tick);
        // The square-root axis crowds the early ticks; any within 30 px of the last one drawn is
        // skipped.
        if (x - lastDrawnX < 30.0f)
            continue;
        lastDrawnX = x;
        g.setColour (withAlphaByte (Palette::ink, 15));
        g.fillRect (std::trunc (x), plotTop, 1.0f, plot.height);
        g.setColour (withAlphaByte (Palette::inkDim, 204));
        g.drawText (tickLabel (tick), juce::Rectangle<float> (x - 22.0f, plot.bottom + 1.0f, 44.0f, 12.0f),
                    juce::Justification::centred, true);
    }
}

void TailView::paintDecay (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double decaySeconds) const
{
    const float xp = plot.x (shownValues[1] * 0.001);
    const float xStart = plot.x (startSeconds), yStart = plot.y (startDb);

    juce::Path line;
    // The line rises from the pre-delay point on the floor, through a knee halfway across and 65%
    // of the way up, to the onset.
    line.startNewSubPath (xp, plot.bottom);
    line.lineTo ((xStart - xp) * 0.5f + xp, (plot.bottom - yStart) * 0.35f + yStart);
    line.lineTo (xStart, yStart);
    float lastX = xStart;
    // Sixty steps of decaySeconds/60, one dB each; with decay 2 s and -5 dB at the onset, one
    // second later sits at -35 dB. It stops past the span.
    for (int j = 1; j <= 60; ++j)
    {
        // A straight fall of 60 dB per decay time.
        const double t = startSeconds + j * decaySeconds / 60.0;
        if (t > plot.spanSeconds)
            break;
        lastX = plot.x (t);
        line.lineTo (lastX, plot.y (startDb - static_cast<float> ((t - startSeconds) * 60.0 / decaySeconds)));
    }

    // A copy of the line, closed down to the floor at lastX and back to the pre-delay point,
    // carries the gradient fill.
    auto area = line;
    area.lineTo (lastX, plot.bottom);
    area.lineTo (xp, plot.bottom);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient::vertical (withAlphaByte (Palette::accent, 82), plotTop,
                                                       withAlphaByte (Palette::accentDeep, 10), plot.bottom));
    g.fillPath (area);

    g.setColour (Palette::accent);
    g.strokePath (line, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void TailView::paintHighs (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double highsSeconds) const
{
    juce::Path fall;
    fall.startNewSubPath (plot.x (startSeconds), plot.y (startDb));
    for (int j = 1; j <= 60; ++j)
    {
        // The same stepping as paintDecay, using the highs' shorter time; the dashes run 4 px on
        // and 3 off.
        const double t = startSeconds + j * highsSeconds / 60.0;
        if (t > plot.spanSeconds)
            break;
        fall.lineTo (plot.x (t), plot.y (startDb - static_cast<float> ((t - startSeconds) * 60.0 / highsSeconds)));
    }
    juce::Path dashed;
    const float dashes[] { 4.0f, 3.0f };
    juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, fall, dashes, 2);
    g.setColour (withAlphaByte (Palette::cyan, 178));
    g.fillPath (dashed);
}

void TailView::paintHighsLabel (juce::Graphics& g, const Plot& plot, double startSeconds, float startDb, double highsSeconds) const
{
    g.setFont (stencilFont (8.5f));
    // The box ends 8 px left of the point at 70% of the highs time, which lies 42 dB below the
    // start.
    const juce::Rectangle<float> area (plot.x (startSeconds + 0.7 * highsSeconds) - 58.0f, plot.y (startDb - 42.0f) - 6.0f, 50.0f, 11.0f);
    const float textWidth = g.getCurrentFont().getStringWidthFloat ("HIGHS");
    // The ground covers only the right-aligned text, with 4 px to its left and 2 px past the box's
    // right edge.
    highsLabelArea = area.withLeft (area.getRight() - textWidth - 4.0f).withTrimmedRight (-2.0f);
    g.setColour (Palette::background);
    g.fillRoundedRectangle (highsLabelArea, 2.0f);
    g.setColour (withAlphaByte (Palette::cyan, 178));
    g.drawText ("HIGHS", area, juce::Justification::centredRight, true);
}

void TailView::paintEarlyStructure (juce::Graphics& g, const Plot& plot, int type) const
{
    const double preSeconds = shownValues[1] * 0.001;
    const double decay = juce::jmax (static_cast<double> (shownValues[2]), 0.2);
    const double size = shownValues[3], character = shownValues[5];
    g.setColour (withAlphaByte (Palette::ink, 178));
    const auto mark = [&] (double t, double db, float width)
    {
        const float top = plot.y (static_cast<float> (db));
        g.fillRect (plot.x (t) - width / 2.0f, top, width, plot.bottom - top);
    };

    if (type == 0)
    {
        // Type 0: twelve fixed reflections, stretched in time by size * 1.2 + 0.35 and scaled in
        // gain by character, each at least -60 dB.
        constexpr double timesMs[] { 3.1, 5.3, 8.9, 12.2, 15.7, 19.8, 24.1, 28.9, 34.6, 40.2, 47.3, 55.8 };
        constexpr double gains[] { 0.84, 0.72, 0.66, 0.58, 0.52, 0.46, 0.41, 0.36, 0.31, 0.27, 0.23, 0.19 };
        for (size_t k = 0; k < std::size (timesMs); ++k)
        {
            // Size 0.5 gives a factor of 0.95, so the first mark lies 2.9 ms after the pre-delay.
            const double t = timesMs[k] * 0.001 * (size * 1.2 + 0.35) + preSeconds;
            const double gain = gains[k] * (character * 1.35 + 0.12) * 0.9;
            mark (t, juce::jmax (gainToDecibels (gain), -60.0), 1.2f);
        }
    }
    else if (type == 1)
    {
        // Type 1: 28 ticks within about 50 ms, bunched early by u^1.3; the noise lowers each by up
        // to 16 dB and the early ones by up to 10 dB more.
        TickNoise noise;
        for (int k = 0; k < 28; ++k)
        {
            const double u = k / 28.0;
            const double r = noise.next();
            mark (std::pow (u, 1.3) * 0.05 + preSeconds + 0.0015, -6.0 - r * 16.0 - (1.0 - u) * 10.0, 1.0f);
        }
    }
    else
    {
        // Any other type: echoes at odd multiples of the spacing; size 0.5 gives 33.5 ms, so
        // echoes fall at 33.5 ms, 100.5 ms and on.
        const double spacing = (size * 0.8 + 0.6) * 0.0335;
        for (int k = 0; k < 24; ++k)
        {
            const double t = (2 * k + 1) * spacing + preSeconds;
            if (t > plot.spanSeconds)
                break;
            // Falls 60 dB per decay from -3 dB; the loop stops past the span or below -64 dB.
            const double db = -3.0 - (t - preSeconds) * 60.0 / decay;
            if (db < -64.0)
                break;
            mark (t, db, 1.5f);
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> TailView::createAccessibilityHandler()
{
    return makeDescribedHandler (*this, { juce::AccessibilityRole::staticText,
                                          [this]
                                          {
                                              // As the labels read: the effective pre-delay, flagged when SMART's frame holds it up.
                                              const float preMs = shownValues[1];
                                              // The same test as in paintStatic, so the spoken
                                              // flag matches the label shown.
                                              const bool smartMinimum = shownValues[7] > 0.5f && preMs > shownValues[6] + 0.5f;
                                              return spoken::tailView (preMs, smartMinimum, juce::jmax (shownValues[2], 0.2f));
                                          },
                                          {}, {}, {} });
}

} // namespace tarnwell
