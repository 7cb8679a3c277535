#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwell
{

/** The window the host shows: a fixed-size panel scaled as a whole from 40 % to 200 %.
    The panel never changes size, so every layout number stays in panel pixels. */
class ZoomableEditor : public juce::AudioProcessorEditor
{
public:
    /** The panel inside the window, told about every new zoom. */
    class Content : public juce::Component
    {
    public:
        /** The stored zoom in percent, or 0 or less when none is stored. */
        virtual int getStoredZoomPercent() = 0;
        virtual int getDefaultZoomPercent() { return 100; }
        /** shouldStore is false while the window is being set up. */
        virtual void zoomChanged (int percent, bool shouldStore) = 0;
    };

    /** The user area of the screen the window opens on, or none when there is no display. */
    using UserAreaSource = std::function<std::optional<juce::Rectangle<int>>()>;

    /** Takes over content. Without a user area source the display under the mouse is used
        (or the main display). */
    ZoomableEditor (juce::AudioProcessor& processor, std::unique_ptr<Content> content, UserAreaSource userArea = {});
    ~ZoomableEditor() override;

    /** Resizes the window to percent (clamped to 40..200) of the panel's size. */
    void setZoomPercent (int percent);

    /** The largest zoom in steps of 5 % (40..200) at which the panel plus margins fits the
        user area; -1 when there is no usable display. */
    int fitZoomPercent (int baseWidth, int baseHeight, int horizontalMargin, int verticalMargin) const;
    static int fitZoomPercentForArea (juce::Rectangle<int> userArea, int baseWidth, int baseHeight,
                                      int horizontalMargin, int verticalMargin);

    /** The user area of the display under the mouse, else of the main display. */
    static std::optional<juce::Rectangle<int>> desktopUserArea();

    Content* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int minimumPercent = 40, maximumPercent = 200;

private:
    std::unique_ptr<Content> content;
    juce::Colour backgroundColour { 0xff0a0b10 };
    int baseWidth = 1, baseHeight = 1;
    int lastPercent = -1;
    bool storeZoom = false;
    UserAreaSource userAreaSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomableEditor)
};

} // namespace tarnwell
