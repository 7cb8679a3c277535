#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** Sprayed lettering for the header: a soft halo, spray dots, an outlined body with
    speckles and a few drips. Logical size width x height, rendered at scale; the seed
    fixes the spray so every editor shows the same picture. Transparent when the text
    gives no outline. */
juce::Image makeTitleImage (const juce::String& text, const juce::Font& font, juce::Colour colour,
                            int width, int height, float scale, int seed);

} // namespace tarnwell
