/*
 * Shows a fixed-size panel scaled as a whole by a single affine transform, with the host window
 * locked to the panel's aspect ratio. The constructor picks a starting zoom from the panel's
 * stored or default zoom, capped by what fits the chosen screen area, and applies it through
 * setZoomPercent. Each later resize goes through resized(), which derives one scale factor from
 * the window size, applies it to the panel and reports each new whole percent through zoomChanged.
 * The storeZoom flag is false for the whole constructor and true afterwards, so only zooms reached
 * after setup ask the panel to store them.
 */
#include "gui/panel/ZoomableEditor.h"

#include <cmath>

namespace tarnwell
{

ZoomableEditor::ZoomableEditor (juce::AudioProcessor& audioProcessor, std::unique_ptr<Content> contentToOwn,
                                UserAreaSource userArea)
    : AudioProcessorEditor (audioProcessor),
      content (std::move (contentToOwn)),
      userAreaSource (userArea ? std::move (userArea) : UserAreaSource (&ZoomableEditor::desktopUserArea))
{
    jassert (content != nullptr);
    // A panel narrower or shorter than 2 pixels counts as 1 pixel, so the divisions in the aspect
    // ratio, in setZoomPercent and in resized never divide by zero.
    baseWidth = content->getWidth() < 2 ? 1 : content->getWidth();
    baseHeight = content->getHeight() < 2 ? 1 : content->getHeight();

    setOpaque (true);
    addAndMakeVisible (*content);

    setResizable (true, false);
    // The minimum size is 40 % of the panel, and the maximum is 200 %. For example, a 1000 x 600
    // panel can range from 400 x 240 up to 2000 x 1200.
    setResizeLimits (baseWidth * minimumPercent / 100, baseHeight * minimumPercent / 100, baseWidth * 2, baseHeight * 2);
    getConstrainer()->setFixedAspectRatio (std::max (0.0, static_cast<double> (baseWidth) / baseHeight));

    int wanted = content->getDefaultZoomPercent();
    const int stored = content->getStoredZoomPercent();
    int fit;
    if (stored > 0)
    {
        // A stored zoom is only ever reduced, to fit the screen with room for a taskbar.
        fit = fitZoomPercent (baseWidth, baseHeight, 0, 40);
        // An out-of-range stored value is clamped to 40..200 before it is compared with what fits.
        wanted = juce::jlimit (minimumPercent, maximumPercent, stored);
    }
    else
    {
        // A first opening leaves room for the host's own window furniture.
        fit = fitZoomPercent (baseWidth, baseHeight, 260, 110);
    }
    // A fit of -1 means there is no usable display, and the wanted zoom is then kept. A fit below
    // the wanted zoom lowers it, so the fit never raises the zoom.
    if (fit > 0 && fit < wanted)
        wanted = fit;
    setZoomPercent (wanted);

    // Only what the user chooses from here on is written back.
    storeZoom = true;
}

ZoomableEditor::~ZoomableEditor()
{
    // Deletes the panel before any other member of the editor is destroyed.
    content.reset();
}

void ZoomableEditor::setZoomPercent (int percent)
{
    percent = juce::jlimit (minimumPercent, maximumPercent, percent);
    // Integer arithmetic truncates. At 165 % on a 1000 x 600 panel, the window becomes 1650 x 990.
    setSize (percent * baseWidth / 100, percent * baseHeight / 100);
}

int ZoomableEditor::fitZoomPercent (int width, int height, int horizontalMargin, int verticalMargin) const
{
    const auto area = userAreaSource();
    if (! area.has_value())
        return -1;
    return fitZoomPercentForArea (*area, width, height, horizontalMargin, verticalMargin);
}

int ZoomableEditor::fitZoomPercentForArea (juce::Rectangle<int> userArea, int width, int height, int horizontalMargin,
                                           int verticalMargin)
{
    if (userArea.getWidth() <= 0 || userArea.getHeight() <= 0)
        return -1;
    // The usable area minus the margins is divided by the panel size, and the tighter of the two
    // axes wins. For a 1920 x 1040 area, a 1000 x 600 panel and margins 0 and 40: min(1000/600,
    // 1920/1000) = 1.667.
    const double f = std::min (static_cast<double> (userArea.getHeight() - verticalMargin) / std::max (height, 1),
                               static_cast<double> (userArea.getWidth() - horizontalMargin) / std::max (width, 1));
    // The factor is rounded down to a multiple of 5 %, then clamped. For example, floor(1.667 *
    // 20) * 5 = 165.
    return juce::jlimit (minimumPercent, maximumPercent, static_cast<int> (std::floor (f * 20.0)) * 5);
}

std::optional<juce::Rectangle<int>> ZoomableEditor::desktopUserArea()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return display->userArea;
}

void ZoomableEditor::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void ZoomableEditor::resized()
{
    if (content == nullptr)
        return;
    // Both scales are measured against the panel size, and only one of them is applied, so the
    // panel keeps its aspect ratio inside the window.
    const float sx = static_cast<float> (getWidth()) / static_cast<float> (baseWidth);
    const float sy = static_cast<float> (getHeight()) / static_cast<float> (baseHeight);
    // Sizes that differ by less than a pixel's worth are the host rounding: take the larger.
    const float s = std::abs (sx - sy) * static_cast<float> (std::max (baseWidth, baseHeight)) <= 1.0f ? std::max (sx, sy)
                                                                                                       : std::min (sx, sy);
    // A zero-sized window gives no scale, so the previous transform stays in place.
    if (s <= 0.0f)
        return;

    content->setTransform (juce::AffineTransform::scale (s));
    // The scale is rounded to a whole percent. zoomChanged fires only when that percent differs
    // from the last one reported, so resizes within the same percent stay silent.
    const int percent = static_cast<int> (std::nearbyint (s * 100.0f));
    if (percent != lastPercent)
    {
        lastPercent = percent;
        content->zoomChanged (percent, storeZoom);
    }
}

} // namespace tarnwell
