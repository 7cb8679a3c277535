// Writes the whole editor, as a host would show it, to PNG files at 100 % and 200 %:
//   tarnwell-editor-shot [folder]     ->  folder/editor-100.png, folder/editor-200.png

#include "plugin/PluginProcessor.h"
#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Image paintWindow (juce::Component& window)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    window.paintEntireComponent (g, false);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png) || ! file.replaceWithData (png.getData(), png.getDataSize()))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : ".");
    folder.createDirectory();

    TarnwellAudioProcessor processor;
    // A screen large enough for every zoom, so the window opens exactly where it is told.
    tarnwell::ZoomableEditor window (processor, std::make_unique<TarnwellAudioProcessorEditor> (processor),
                                     [] { return std::optional<juce::Rectangle<int>> ({ 0, 0, 3840, 2160 }); });
    for (const int percent : { 100, 200 })
    {
        window.setZoomPercent (percent);
        if (! writePng (paintWindow (window), folder.getChildFile ("editor-" + juce::String (percent) + ".png")))
            return 1;
    }
    return 0;
}
