// The embedded faces and logo, and the title and texture images made from fixed seeds.

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/LogoImages.h"
#include "gui/look/Palette.h"
#include "gui/look/TextureImage.h"
#include "gui/look/TitleImage.h"

#include "unit/gui/EditorTestSupport.h"

using namespace tarnwell;

namespace
{
class GeneratedImages : public guitest::GuiTest {};

// Builds a title with the font, colour and 300 x 92 size at scale 2 held fixed, so only the seed
// and the text vary between calls; the default text gives visible glyphs.
juce::Image title (int seed, const juce::String& text = "TARNWELL")
{
    return makeTitleImage (text, markerFont (62.0f), Palette::accent, 300, 92, 2.0f, seed);
}

// Returns false at the first pixel with any alpha; an image with no pixels counts as transparent.
bool fullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST_F (GeneratedImages, SameSeedSamePictureAtTwiceTheSize)
{
    const auto first = title (31), second = title (31);
    // 300 x 92 drawn at scale 2.0 gives 600 x 184 pixels; the texture below follows the same rule,
    // 1100 x 690 becoming 2200 x 1380.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 600, 184));
    EXPECT_TRUE (guitest::sameImages (first, second));
    EXPECT_FALSE (guitest::sameImages (first, title (32)));
    // Without this check, two blank images would pass the same-seed comparison.
    EXPECT_FALSE (fullyTransparent (first));

    const auto texture = makeTextureImage (1100, 690, 2.0f, 5151);
    EXPECT_EQ (texture.getBounds(), juce::Rectangle<int> (0, 0, 2200, 1380));
    EXPECT_TRUE (guitest::sameImages (texture, makeTextureImage (1100, 690, 2.0f, 5151)));
}

TEST_F (GeneratedImages, TextWithoutOutlineGivesATransparentTitle)
{
    // A space and an empty string give no glyph outline, so nothing is painted, yet an image is
    // still returned.
    EXPECT_TRUE (fullyTransparent (title (31, " ")));
    EXPECT_TRUE (fullyTransparent (title (31, {})));
}

TEST_F (GeneratedImages, TinySizesStillGiveAnImage)
{
    // Zero sizes are expected to come back as a 1 x 1 image rather than an empty one.
    EXPECT_EQ (makeTextureImage (0, 0, 2.0f, 1).getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (makeTitleImage ("A", markerFont (10.0f), Palette::accent, 0, 0, 1.0f, 1).getBounds(),
               juce::Rectangle<int> (0, 0, 1, 1));
}

TEST_F (GeneratedImages, FacesAndLogoAreEmbeddedAndMadeOncePerProcess)
{
    struct Case { juce::Font font; const char* family; const char* style; };
    const Case cases[] {
        { bodyFont (12.0f), "Roboto Condensed", "Regular" },
        { boldFont (12.0f), "Roboto Condensed", "Bold" },
        { stencilFont (12.0f), "Black Ops One", "Regular" },
        { markerFont (12.0f), "Permanent Marker", "Regular" },
        { monoFont (12.0f), "Rubik Mono One", "Regular" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefaceName(), c.family);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style) << c.family;
        EXPECT_FLOAT_EQ (c.font.getHeight(), 12.0f) << c.family;
    }

    // The instances are read after the first editor opens and compared after the second, so a
    // second editor must reuse them rather than build its own.
    TarnwellAudioProcessor first, second;
    auto a = guitest::openEditor (first);
    const auto* typefaces = EmbeddedTypefaces::getInstance();
    const auto* logos = LogoImages::getInstance();
    auto b = guitest::openEditor (second);
    EXPECT_EQ (EmbeddedTypefaces::getInstance(), typefaces);
    EXPECT_EQ (LogoImages::getInstance(), logos);
    // The bold face handed out by boldFont must be the very typeface the shared instance holds.
    EXPECT_EQ (boldFont (10.0f).getTypefacePtr(), typefaces->robotoCondensedBold);

    const auto& logo = logos->makerLogo;
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_TRUE (logo.hasAlphaChannel());
    // A pixel near the corner must be transparent, showing the logo kept its alpha.
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0);
}
