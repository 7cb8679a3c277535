/*
 * Keeps one software image of the parent's paint under the owner's area with the owner's static
 * layer drawn on top, and copies that image on each draw. The image is painted again only when it
 * is null (at first and after invalidate), when the owner's bounds change or when the device pixel
 * scale changes.
 */
#include "gui/look/CachedBackdrop.h"

#include <cmath>

namespace tarnwell
{

void CachedBackdrop::draw (juce::Graphics& g, juce::Component& owner, const std::function<void (juce::Graphics&)>& paintStatic)
{
    // The image is built at physical pixel size and drawn back at 1/scale. For example, a 100×40
    // component at scale 2 gets a 200×80 image that is drawn scaled by 0.5.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getBounds();
    if (bounds.isEmpty())
        return;

    if (image.isNull() || bounds != paintedBounds || ! juce::approximatelyEqual (scale, paintedScale))
    {
        // Over a parent the picture is opaque, and an image without alpha copies fastest.
        auto* parent = owner.getParentComponent();
        // ceil rounds a fractional size up so the last pixel column is covered, so 101 px at scale
        // 1.5 gives 152. jmax keeps each side at least 1.
        image = juce::Image (parent != nullptr && owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, static_cast<int> (std::ceil (static_cast<float> (bounds.getWidth()) * scale))),
                             juce::jmax (1, static_cast<int> (std::ceil (static_cast<float> (bounds.getHeight()) * scale))), true,
                             juce::SoftwareImageType());
        juce::Graphics cached (image);
        cached.addTransform (juce::AffineTransform::scale (scale));
        if (parent != nullptr)
        {
            juce::Graphics::ScopedSaveState saved (cached);
            // getBounds is in the parent's coordinates, so shifting the origin by minus its
            // position puts the owner's corner at the image origin. The clip stops the parent from
            // painting beyond that area.
            cached.setOrigin (-bounds.getPosition());
            cached.reduceClipRegion (bounds);
            parent->paint (cached);
        }
        // This runs after the parent's paint so the static parts land on top of it. paintedBounds
        // and paintedScale are recorded only once both layers are in the image.
        paintStatic (cached);
        paintedBounds = bounds;
        paintedScale = scale;
    }

    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

} // namespace tarnwell
