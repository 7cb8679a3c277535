#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

namespace tarnwell
{

/** The editor's typefaces, made once per process from the fonts compiled into the plug-in.
    Roboto Condensed comes as two static files: JUCE 7 can neither pick a weight from a
    variable font nor keep a typeface on a Font whose style flags change, so the bold face
    is its own typeface rather than a bold flag. */
class EmbeddedTypefaces : public juce::DeletedAtShutdown
{
public:
    EmbeddedTypefaces();
    ~EmbeddedTypefaces() override;

    juce::Typeface::Ptr robotoCondensed, robotoCondensedBold, permanentMarker, blackOpsOne, rubikMonoOne;

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)
};

/** Roboto Condensed regular: buttons, combo boxes, menus, alert messages and labels. */
juce::Font bodyFont (float height);
/** Roboto Condensed bold: value boxes, titles and display labels. */
juce::Font boldFont (float height);
/** Black Ops One: panel codes, header notes and display captions. */
juce::Font stencilFont (float height);
/** Permanent Marker: the title lettering and the signature. */
juce::Font markerFont (float height);
/** Rubik Mono One: the note name. */
juce::Font monoFont (float height);

} // namespace tarnwell
