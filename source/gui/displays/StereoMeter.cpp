#include "gui/displays/StereoMeter.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/DisplayTexts.h"
#include "plugin/PluginProcessor.h"
#include "dsp/core/Constants.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

StereoMeter::StereoMeter (TarnwellAudioProcessor& owner) : processor (owner)
{
    setOpaque (true);
}

StereoMeter::~StereoMeter() = default;

int StereoMeter::litSegments (float level) noexcept
{
    const float levelDb = gainToDecibels (level);
    int lit = 0;
    while (lit < numSegments && levelDb >= segmentDb (lit))
        ++lit;
    return lit;
}

std::array<int, 2> StereoMeter::currentLitSegments() const noexcept
{
    return { litSegments (processor.meterLeft.load()), litSegments (processor.meterRight.load()) };
}

bool StereoMeter::refreshLevels()
{
    // The levels move on every block, but the picture only when a bar gains or loses a segment.
    const auto lit = currentLitSegments();
    if (lit == shownLitSegments)
        return false;
    if (shownLitSegments[0] < 0 || shownLitSegments[1] < 0)
    {
        repaint();
        return true;
    }
    // Only the segments that turn on or off change: their rows, across both bars.
    for (size_t bar = 0; bar < 2; ++bar)
        if (lit[bar] != shownLitSegments[bar])
            repaint (segmentRows (std::min (lit[bar], shownLitSegments[bar]), std::max (lit[bar], shownLitSegments[bar])));
    return true;
}

juce::Rectangle<int> StereoMeter::segmentRows (int first, int end) const
{
    // A segment's rounded corners and their antialiasing reach about a pixel past it.
    constexpr float margin = 2.5f;
    const float h = static_cast<float> (getHeight());
    const float pitch = (h - 6.0f) / static_cast<float> (numSegments);
    const float top = h - 2.0f - static_cast<float> (end) * pitch, bottom = h - 2.0f - static_cast<float> (first) * pitch;
    return juce::Rectangle<float> (0.0f, top - margin, static_cast<float> (getWidth()), bottom - top + 2.0f * margin)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

void StereoMeter::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    backdrop.draw (g, *this, [this] (juce::Graphics& cached) { drawScreen (cached, getLocalBounds().toFloat(), 3.0f); });

    const float barWidth = (w - 9.0f) * 0.5f;
    const float pitch = (h - 6.0f) / static_cast<float> (numSegments);
    const auto lit = currentLitSegments();
    // A paint of part of the meter leaves the rest as it was: it shows the levels only if every
    // segment that differs from the last shown levels lies inside it; else the next refresh repaints it all.
    const auto clip = g.getClipBounds();
    bool showsLevels = clip.contains (getLocalBounds());
    if (! showsLevels && shownLitSegments[0] >= 0 && shownLitSegments[1] >= 0)
    {
        showsLevels = true;
        for (size_t bar = 0; bar < 2; ++bar)
            if (lit[bar] != shownLitSegments[bar])
                showsLevels = showsLevels
                              && clip.contains (segmentRows (std::min (lit[bar], shownLitSegments[bar]), std::max (lit[bar], shownLitSegments[bar])));
    }
    shownLitSegments = showsLevels ? lit : std::array<int, 2> { -1, -1 };

    for (size_t bar = 0; bar < 2; ++bar)
    {
        const float x = 3.0f + static_cast<float> (bar) * (barWidth + 3.0f);
        for (int i = 0; i < numSegments; ++i)
        {
            const float db = segmentDb (i);
            const auto colour = db >= -3.0f ? Palette::red : db >= -15.0f ? Palette::accentLight : Palette::accent;
            g.setColour (i < lit[bar] ? colour : withAlphaByte (colour, 31));
            g.fillRoundedRectangle (x, h - 2.0f - static_cast<float> (i + 1) * pitch, barWidth, pitch - 2.0f, 1.0f);
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> StereoMeter::createAccessibilityHandler()
{
    return makeDescribedHandler (*this, { juce::AccessibilityRole::staticText,
                                          [this] { return spoken::outputMeter (processor.meterLeft.load(), processor.meterRight.load()); },
                                          {}, {}, {} });
}

} // namespace tarnwell
