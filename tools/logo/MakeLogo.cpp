// Draws the maker logo that the plug-in embeds: large initials above the maker's name in
// spaced capitals, white on transparent, 600 x 400. Run it after changing the drawing and
// commit the PNG it writes:  tarnwell-logo resources/images/BrindlewoodLogo.png [preview.png]
// The optional preview shows the logo on the panel's dark background, to look at.

#include "gui/look/EmbeddedTypefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr int logoWidth = 600, logoHeight = 400;

juce::Image drawLogo()
{
    juce::Image image (juce::Image::ARGB, logoWidth, logoHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    g.setFont (tarnwell::boldFont (250.0f).withExtraKerningFactor (-0.02f));
    g.drawText ("BW", juce::Rectangle<int> (0, 8, logoWidth, 250), juce::Justification::centred, false);

    g.fillRect (juce::Rectangle<float> (60.0f, 272.0f, 480.0f, 5.0f));

    g.setFont (tarnwell::boldFont (58.0f).withExtraKerningFactor (0.3f));
    // Kerning adds space after the last letter too; nudge right by half of it to stay centred.
    g.drawText ("BRINDLEWOOD", juce::Rectangle<int> (9, 294, logoWidth, 76), juce::Justification::centred, false);
    return image;
}
} // namespace

bool writePng (const juce::Image& image, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png) || ! file.replaceWithData (png.getData(), png.getDataSize()))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << " (" << png.getDataSize() << " bytes)\n";
    return true;
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto logo = drawLogo();
    if (! writePng (logo, argc > 1 ? argv[1] : "resources/images/BrindlewoodLogo.png"))
        return 1;

    if (argc > 2)
    {
        juce::Image preview (juce::Image::ARGB, logoWidth, logoHeight, true);
        juce::Graphics g (preview);
        g.fillAll (juce::Colour (0xff12141b));
        g.drawImageAt (logo, 0, 0);
        if (! writePng (preview, argv[2]))
            return 1;
    }
    return 0;
}
