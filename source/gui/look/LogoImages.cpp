/*
 * Decodes the compiled-in maker logo once into a shutdown-deleted singleton that clears its
 * instance pointer when destroyed.
 */
#include "gui/look/LogoImages.h"

#include "TarnwellBinaryData.h"

namespace tarnwell
{

JUCE_IMPLEMENT_SINGLETON (LogoImages)

LogoImages::LogoImages()
    : makerLogo (juce::ImageCache::getFromMemory (TarnwellBinaryData::BrindlewoodLogo_png,
                                                  TarnwellBinaryData::BrindlewoodLogo_pngSize))
{
}

LogoImages::~LogoImages()
{
    clearSingletonInstance();
}

} // namespace tarnwell
