#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** Surface wear laid over the whole panel: brushed grain and specks per physical pixel,
    then a bottom shade, stains, scratches, edge wear and dings in logical units. The seed
    fixes every mark, so each editor shows the same surface. */
juce::Image makeTextureImage (int width, int height, float scale, int seed);

} // namespace tarnwell
