/*
 * Paints the editor's fixed surface in one pass, back to front: background fill, outer plate,
 * header glow, title and logo, hazard band, panel plates and headers, the algorithm and SMART
 * notes, and the bottom strip. The wear texture goes over all of that at 80% opacity, so the
 * texture also marks the text and plates. The screws come last, so the texture never covers them.
 * Every position comes from the layout constants or from numbers written here.
 */
#include "gui/panel/PanelBackground.h"

#include "gui/panel/EditorLayout.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/LogoImages.h"
#include "gui/look/PanelDrawing.h"
#include "gui/look/Palette.h"

#include <array>
#include <cmath>

namespace tarnwell
{
namespace
{
void headerGlow (juce::Graphics& g)
{
    // The final true makes the gradient radial: it is centred at (520, 30) and reaches full
    // transparency 460 px away, at (980, 30), so the glow fades out across the header.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (Palette::accentDeep, 76), 520.0f, 30.0f,
                                             withAlphaByte (Palette::accentDeep, 0), 980.0f, 30.0f, true));
    g.fillRect (12, 12, 1076, 300);
}

void titleAndLogo (juce::Graphics& g, const juce::Image& titleImage)
{
    const auto& logoArea = layout::logo;
    // An invalid title image draws nothing, but the caption line below is still drawn.
    if (titleImage.isValid())
        g.drawImage (titleImage, logoArea.toFloat());

    g.setColour (withAlphaByte (Palette::ink, 140));
    g.setFont (stencilFont (10.5f));
    g.drawText ("SMART REVERB  //  ROOM  -  PLATE  -  SPRING",
                juce::Rectangle<int> (logoArea.getX() + 14, logoArea.getBottom() - 8, 300, 12),
                juce::Justification::centredLeft, true);

    const auto& makerLogo = LogoImages::getInstance()->makerLogo;
    if (! makerLogo.isValid())
        return;
    const auto& header = layout::header;
    // The height is clamped to at least 1 so an empty image cannot divide by zero. For a 600 x 100
    // logo the aspect is 6; in a 40 px header, h = 34 and w = 204, which is over 150, so the logo
    // becomes 150 x 25.
    const float aspect = static_cast<float> (makerLogo.getWidth()) / static_cast<float> (std::max (makerLogo.getHeight(), 1));
    float h = static_cast<float> (header.getHeight() - 6), w = h * aspect;
    if (w > 150.0f)
    {
        h = 150.0f / aspect;
        w = 150.0f;
    }
    // The logo is right-aligned 6 px in from the header's right edge and centred vertically on the
    // header.
    g.drawImage (makerLogo, juce::Rectangle<float> (static_cast<float> (header.getRight()) - w - 6.0f,
                                                    static_cast<float> (header.getY() + header.getHeight() / 2) - h / 2.0f,
                                                    w, h));
}

// Violet warning stripes under the header, as on rack hardware.
void hazardBand (juce::Graphics& g)
{
    // This restores the clip when the function returns, so the rounded band's clip does not limit
    // anything drawn later.
    juce::Graphics::ScopedSaveState state (g);
    const juce::Rectangle<float> band (20.0f, 108.0f, 1060.0f, 8.0f);
    juce::Path outline;
    outline.addRoundedRectangle (band, 2.0f);
    g.reduceClipRegion (outline);

    g.setColour (juce::Colour (0xff090909).withAlpha (static_cast<juce::uint8> (191)));
    g.fillRect (band);

    juce::Path stripes;
    // Each stripe is a right-leaning parallelogram 9 px wide, repeated every 18 px. The stripes
    // run from x = 12 up to the last start at 1074, past both ends of the band, and the clip trims
    // them at the band's rounded edges.
    for (float x = 12.0f; x < 1088.0f; x += 18.0f)
    {
        stripes.startNewSubPath (x, 116.0f);
        stripes.lineTo (x + 9.0f, 116.0f);
        stripes.lineTo (x + 17.0f, 108.0f);
        stripes.lineTo (x + 8.0f, 108.0f);
        stripes.closeSubPath();
    }
    g.setColour (withAlphaByte (Palette::accentDeep, 176));
    g.fillPath (stripes);

    // A vertical gradient over the band's 8 px height lightens its top edge and darkens its bottom
    // one.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 46), 0.0f, 108.0f,
                                             withAlphaByte (juce::Colours::black, 89), 0.0f, 116.0f, false));
    g.fillRect (band);
}

void panels (juce::Graphics& g)
{
    // The plates for all panels are drawn first, and only then are all the headers drawn over
    // them.
    for (const auto& panel : layout::panels)
        drawPlate (g, panel.area.toFloat(), 8.0f, Palette::panel, 0.5f, 1.4f);
    for (const auto& panel : layout::panels)
        drawPanelHeader (g, panel.area, panel.title, panel.code);
}

void headerNotes (juce::Graphics& g, int typeIndex)
{
    static const std::array<const char*, 3> typeNames { "ROOM", "PLATE", "SPRING" };
    static const std::array<const char*, 3> engineLines { "8-LINE FDN  +  EARLY REFLECTIONS", "DATTORRO FIGURE-8 TANK",
                                                          "3 DISPERSIVE SPRINGS" };
    // Out-of-range values are clamped before indexing, so -1 shows ROOM and 5 shows SPRING.
    const auto type = static_cast<size_t> (juce::jlimit (0, 2, typeIndex));

    g.setColour (withAlphaByte (Palette::ink, 76));
    g.setFont (stencilFont (9.5f));
    const auto& space = layout::panels[layout::spacePanel].area;
    g.drawText (juce::String (typeNames[type]) + "  //  " + engineLines[type],
                juce::Rectangle<int> (space.getX() + 76, space.getY() + 8, 400, 14), juce::Justification::centredLeft, true);
    const auto& smart = layout::panels[layout::smartPanel].area;
    g.drawText ("KEEPS THE TAIL IN TUNE WITH WHAT'S BEING SUNG  -  CUTS ONLY WHAT CLASHES",
                juce::Rectangle<int> (smart.getX() + 76, smart.getY() + 8, 480, 14), juce::Justification::centredLeft, true);
}

/** The outer screws sit this far in from the window's edge, then screwInset further. */
constexpr int outerScrewMargin = 13;

void bottomStrip (juce::Graphics& g)
{
    const auto& strip = layout::strip;
    // The text starts a few pixels clear of the bottom-left screw's head.
    const int textLeft = static_cast<int> (std::ceil (static_cast<float> (outerScrewMargin) + screwInset + screwRadius)) + 6;
    g.setColour (withAlphaByte (Palette::ink, 82));
    g.setFont (stencilFont (10.5f));
    // The text box always ends 764 px right of the strip's left edge, whatever textLeft turns out
    // to be.
    g.drawText ("BRW-TW1   //   TARNWELL   //   SMART REVERB   //   KEEP YOUR TAILS IN TUNE   //   FREE FOREVER",
                juce::Rectangle<int> (textLeft, strip.getY(), strip.getX() + 764 - textLeft, strip.getHeight()),
                juce::Justification::centredLeft, true);

    // The maker's signature, written slightly uphill.
    juce::Graphics::ScopedSaveState state (g);
    // A rotation of -0.035 rad, about 2 degrees, around a point 90 px in from the strip's right
    // end at its vertical centre, tilts the text up to the right.
    g.addTransform (juce::AffineTransform::rotation (-0.035f, static_cast<float> (strip.getRight() - 90),
                                                     static_cast<float> (strip.getY()) + static_cast<float> (strip.getHeight()) / 2.0f));
    g.setFont (markerFont (19.0f));
    g.setColour (withAlphaByte (Palette::accent, 153));
    // It ends as far from the corner screw as the strip's text begins from the other one.
    const int signatureRight = layout::panelWidth - textLeft;
    // A 206 px box that ends at signatureRight and is right-justified, so the text's right end
    // lands at the mirrored margin.
    g.drawText ("Brindlewood", juce::Rectangle<int> (signatureRight - 206, strip.getY() - 4, 206, 22),
                juce::Justification::centredRight, true);
}

void screws (juce::Graphics& g)
{
    // Panel k passes 1 + 4k (1, 5, 9, ...) and the outer ring passes 99, so no two calls get the
    // same value.
    for (size_t k = 0; k < layout::panels.size(); ++k)
        drawScrews (g, layout::panels[k].area, 1 + 4 * static_cast<int> (k));
    // The outer screws sit on the whole window rectangle, shrunk by 13 px on each side.
    drawScrews (g, juce::Rectangle<int> (layout::panelWidth, layout::panelHeight).reduced (outerScrewMargin), 99);
}
} // namespace

void paintPanelBackground (juce::Graphics& g, const juce::Image& titleImage, const juce::Image& textureImage, int typeIndex)
{
    const juce::Rectangle<int> bounds (layout::panelWidth, layout::panelHeight);
    g.fillAll (Palette::background);
    // The outer plate is inset 10 px from the window on every side.
    drawPlate (g, bounds.reduced (10).toFloat(), 8.0f, Palette::plate, 0.5f, 1.6f);
    headerGlow (g);
    titleAndLogo (g, titleImage);
    hazardBand (g);
    panels (g);
    headerNotes (g, typeIndex);
    bottomStrip (g);

    // When no texture exists, the surface is left unworn. Opacity goes back to 1 so the screws
    // after it draw fully opaque.
    if (textureImage.isValid())
    {
        g.setOpacity (0.8f);
        g.drawImage (textureImage, bounds.toFloat());
        g.setOpacity (1.0f);
    }
    screws (g);
}

} // namespace tarnwell
