/*
 * Makes the five editor typefaces from the font data compiled into the binary when the singleton
 * is first requested, and hands out fonts of a given height through the free functions below. Each
 * function reads a typeface from that one shared instance. If a typeface could not be made, it
 * falls back to JUCE's default face at the same height, so callers always get a usable font.
 */
#include "gui/look/EmbeddedTypefaces.h"

#include "TarnwellBinaryData.h"

namespace tarnwell
{
namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

juce::Font fontFor (const juce::Typeface::Ptr& typeface, float height)
{
    // A null pointer means the font data did not load. The plain height constructor gives the
    // default typeface rather than a failed one.
    if (typeface == nullptr)
        return juce::Font (height);
    // withHeight keeps the embedded typeface and changes only the size.
    return juce::Font (typeface).withHeight (height);
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

EmbeddedTypefaces::EmbeddedTypefaces()
    : robotoCondensed (loadTypeface (TarnwellBinaryData::RobotoCondensedRegular_ttf,
                                     TarnwellBinaryData::RobotoCondensedRegular_ttfSize)),
      robotoCondensedBold (loadTypeface (TarnwellBinaryData::RobotoCondensedBold_ttf,
                                         TarnwellBinaryData::RobotoCondensedBold_ttfSize)),
      permanentMarker (loadTypeface (TarnwellBinaryData::PermanentMarkerRegular_ttf,
                                     TarnwellBinaryData::PermanentMarkerRegular_ttfSize)),
      blackOpsOne (loadTypeface (TarnwellBinaryData::BlackOpsOneRegular_ttf,
                                 TarnwellBinaryData::BlackOpsOneRegular_ttfSize)),
      rubikMonoOne (loadTypeface (TarnwellBinaryData::RubikMonoOneRegular_ttf,
                                  TarnwellBinaryData::RubikMonoOneRegular_ttfSize))
{
}

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    // Clearing the instance pointer here means a later getInstance builds a fresh object rather
    // than returning the one being deleted at shutdown.
    clearSingletonInstance();
}

// The first of these calls, from any of the five, builds every typeface. Later calls only read the
// stored pointers.
juce::Font bodyFont (float height) { return fontFor (EmbeddedTypefaces::getInstance()->robotoCondensed, height); }
juce::Font boldFont (float height) { return fontFor (EmbeddedTypefaces::getInstance()->robotoCondensedBold, height); }
juce::Font stencilFont (float height) { return fontFor (EmbeddedTypefaces::getInstance()->blackOpsOne, height); }
juce::Font markerFont (float height) { return fontFor (EmbeddedTypefaces::getInstance()->permanentMarker, height); }
juce::Font monoFont (float height) { return fontFor (EmbeddedTypefaces::getInstance()->rubikMonoOne, height); }

} // namespace tarnwell
