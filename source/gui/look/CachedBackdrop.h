#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnwell
{

/** What lies behind a component plus the parts of its picture that rarely change, painted once
    at the screen's pixel scale and kept. With it a display can be opaque: its frequent repaints
    copy one image instead of making the panel repaint its plates and gradients underneath. */
class CachedBackdrop
{
public:
    /** Draws the kept image over the component, first painting it again when the component
        moved, changed size or scale, or after invalidate(): the parent's own paint for the
        component's area, then paintStatic in the component's coordinates. */
    void draw (juce::Graphics& g, juce::Component& owner, const std::function<void (juce::Graphics&)>& paintStatic);

    /** The static parts changed: the next draw paints them again. */
    void invalidate() noexcept { image = {}; }

private:
    juce::Image image;
    juce::Rectangle<int> paintedBounds;
    float paintedScale = 0.0f;
};

} // namespace tarnwell
