#pragma once

// Shared by the editor tests: JUCE's GUI set up once for the test program, components
// painted into images, and pixel comparisons.

#include "BareDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace guitest
{

/** JUCE's message manager and desktop, made on first use and torn down after the last test. */
inline void ensureJuceGui()
{
    struct Environment : testing::Environment
    {
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
        void TearDown() override { juce.reset(); }
    };
    static Environment* environment = [] {
        auto* e = new Environment();
        prepareDesktopWindows();
        e->juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        testing::AddGlobalTestEnvironment (e);
        return e;
    }();
    juce::ignoreUnused (environment);
}

class GuiTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ensureJuceGui(); }
};

/** The component and its children as the software renderer draws them, at scale. */
inline juce::Image paintToImage (juce::Component& component, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (component.getHeight()) * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

/** An empty image of width x height with one drawing routine applied. */
template <typename Draw>
juce::Image drawToImage (int width, int height, Draw&& draw, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    draw (g);
    return image;
}

/** Largest difference of the red, green, blue and alpha channels. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

inline std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

} // namespace guitest
