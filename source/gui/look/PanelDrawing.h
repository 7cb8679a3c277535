#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** A machined plate: base colour with sheen and vignette, edge light and shadow, and a
    violet border of the given alpha (0..1) and thickness. Nothing for an empty area. */
void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour base,
                float borderAlpha, float borderThickness);

/** A screw head whose slot angle depends on the seed only, so it never turns between paints. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, int seed);

/** Where drawScrews puts its screws: this far in from each corner, with this radius. */
inline constexpr float screwInset = 9.0f;
inline constexpr float screwRadius = 3.4f;

/** Four screws screwInset pixels in from the corners of area, seeds firstSeed to firstSeed + 3. */
void drawScrews (juce::Graphics& g, juce::Rectangle<int> area, int firstSeed);

/** A panel's title at the top left, its code at the top right and a rule below them. */
void drawPanelHeader (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title,
                      const juce::String& code);

/** A round lamp in its bezel; level 0..1 lights the lens and, above 0.02, a glow around it. */
void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour lamp, float level);

/** The dark display glass with its corner shade, border and grid. Nothing for an empty area. */
void drawScreen (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

} // namespace tarnwell
