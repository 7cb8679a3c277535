#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace editorimages
{
/** A screen large enough for every zoom, so the window opens exactly where it is told. */
std::function<std::optional<juce::Rectangle<int>>()> largeScreen();

/** The component and its children as a host shows them, painted into an image of its size. */
juce::Image paintWindow (juce::Component& window);

/** Writes image as PNG to file and prints the path; says why on standard error when it can't. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace editorimages
