/*
 * Helpers for taking editor pictures without a display: a fixed 3840 by 2160 screen, a component
 * painted into a software ARGB image, and that image written as PNG.
 */
#include "EditorImages.h"

#include <iostream>

namespace editorimages
{
std::function<std::optional<juce::Rectangle<int>>()> largeScreen()
{
    return [] { return std::optional<juce::Rectangle<int>> ({ 0, 0, 3840, 2160 }); };
}

juce::Image paintWindow (juce::Component& window)
{
    // Cleared to transparent, and a software image, so the pixels can be read back for encoding.
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    window.paintEntireComponent (g, false);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;
    // A failed encode and a failed file write give the same message and false.
    if (! juce::PNGImageFormat().writeImageToStream (image, png) || ! file.replaceWithData (png.getData(), png.getDataSize()))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << "\n";
    return true;
}
} // namespace editorimages
