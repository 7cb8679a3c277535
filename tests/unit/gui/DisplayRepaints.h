#pragma once

// A display on a pretend screen: the window keeps its picture and, like a real one, paints
// only the areas the display asked to repaint. What the user sees after a change is then
// that kept picture, which must match a full paint of the display in its new state.

#include <juce_gui_basics/juce_gui_basics.h>

namespace displaytest
{

class KeptPicture
{
public:
    /** Watches the component's repaint requests and paints it whole once, at the scale. */
    KeptPicture (juce::Component& watched, float scaleToUse) : component (watched), scale (scaleToUse)
    {
        component.setVisible (true);   // hidden components ask for nothing
        recorder = new Recorder (component);
        component.setCachedComponentImage (recorder);   // the component owns it
        picture = paintWhole();
        recorder->asked.clear();
    }

    ~KeptPicture() { component.setCachedComponentImage (nullptr); }

    /** Paints the kept picture again only where the component asked for it since the last call,
        as a window's repaint does; returns the picture. */
    const juce::Image& update()
    {
        juce::RectangleList<int> device;
        for (const auto& area : recorder->asked)
            device.add (area.toFloat().transformedBy (transform()).getSmallestIntegerContainer());
        recorder->asked.clear();
        if (! device.isEmpty())
        {
            // A window clears what it repaints: a display's rounded corners show what lies behind it.
            for (const auto& area : device)
                picture.clear (area);
            juce::Graphics g (picture);
            g.reduceClipRegion (device);
            g.addTransform (transform());
            component.paintEntireComponent (g, false);
        }
        return picture;
    }

    /** Whether anything was asked for since the last update. */
    bool anythingAsked() const { return ! recorder->asked.isEmpty(); }

    /** A fresh paint of the whole component, at the same scale. */
    juce::Image paintWhole() const
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
                           juce::roundToInt (static_cast<float> (component.getHeight()) * scale), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (transform());
        component.paintEntireComponent (g, false);
        return image;
    }

private:
    struct Recorder : juce::CachedComponentImage
    {
        explicit Recorder (juce::Component& c) : owner (c) {}
        void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
        bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            asked.add (area.getIntersection (owner.getLocalBounds()));
            return true;
        }
        void releaseResources() override {}

        juce::Component& owner;
        juce::RectangleList<int> asked;
    };

    juce::AffineTransform transform() const { return juce::AffineTransform::scale (scale); }

    juce::Component& component;
    float scale;
    Recorder* recorder = nullptr;
    juce::Image picture;
};

} // namespace displaytest
