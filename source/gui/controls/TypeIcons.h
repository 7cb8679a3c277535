#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** The small line drawing of an algorithm in its selector row: 0 a room in perspective,
    1 a plate hung on springs, 2 a spring tank. */
void drawTypeIcon (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour);

/** A small spring: a zigzag from a to b, stroked 1 wide in the current colour. */
void drawZigzag (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b);

} // namespace tarnwell
