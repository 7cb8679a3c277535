#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** The editor's fixed surface, in panel pixels: outer plate, header glow, title and logo,
    hazard band, the six panels with their headers and notes, the bottom strip with the
    signature, the wear texture and the screws. typeIndex (0..2) picks the SPACE panel's
    note; missing images are left out. */
void paintPanelBackground (juce::Graphics& g, const juce::Image& titleImage, const juce::Image& textureImage,
                           int typeIndex);

} // namespace tarnwell
