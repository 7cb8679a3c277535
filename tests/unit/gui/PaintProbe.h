#pragma once

// Pixel probes for the controls and displays: components painted headless into images,
// and the few colour measures the tests compare.

#include "GuiTestSupport.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace paintprobe
{

/** JUCE's GUI set up once for the test program: parameter attachments answer at once on it. */
using GuiFixture = guitest::GuiTest;

inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

template <typename Draw>
juce::Image draw (int width, int height, Draw&& drawing)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawing (g);
    return image;
}

inline int red (juce::Colour c) { return c.getRed(); }
inline int green (juce::Colour c) { return c.getGreen(); }
inline int blue (juce::Colour c) { return c.getBlue(); }
inline int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

/** Largest difference of any channel between two colours. */
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

/** Largest value of a measure over the pixels of an area. */
inline int largest (const juce::Image& image, juce::Rectangle<int> area, const std::function<int (juce::Colour)>& measure)
{
    int best = std::numeric_limits<int>::min();
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, measure (image.getPixelAt (x, y)));
    return best;
}

/** How many pixels of an area pass a test. */
inline int count (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

/** The largest channel difference between two same-sized images over an area. */
inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection (a.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, distance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return best;
}

using guitest::describe;

inline bool isCyan (juce::Colour c) { return green (c) > red (c) + 60 && blue (c) > red (c) + 60; }
inline bool isDark (juce::Colour c) { return std::max ({ red (c), green (c), blue (c) }) < 70; }

inline void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float valueOf (TarnwellAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

} // namespace paintprobe
