// Knobs as the look and feel draws them, and as the parameter attachment wires them.

#include "plugin/PluginProcessor.h"
#include "gui/look/Palette.h"
#include "gui/look/SkeuomorphicLookAndFeel.h"
#include "gui/look/VerbKnob.h"

#include "unit/gui/GuiTestSupport.h"

#include <complex>

using namespace tarnwell;
using guitest::describe;

namespace
{
class Knob : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;
    SkeuomorphicLookAndFeel lookAndFeel;

    std::unique_ptr<VerbKnob> knob (const char* parameterId, juce::Rectangle<int> bounds)
    {
        std::unique_ptr<VerbKnob> result;
        makeKnob (result, processor.getParameterTree(), parameterId, "CAPTION", "tip", 11.5f);
        result->setLookAndFeel (&lookAndFeel);
        result->setBounds (bounds);
        return result;
    }

    /** A bare rotary slider with no value box, size x size, at normalised value v. */
    std::unique_ptr<juce::Slider> bareSlider (int size, double v)
    {
        auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider->setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
        slider->setRange (0.0, 1.0);
        slider->setValue (v, juce::dontSendNotification);
        slider->setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
        slider->setLookAndFeel (&lookAndFeel);
        slider->setBounds (0, 0, size, size);
        return slider;
    }
};

/** How strongly the brightness around a circle repeats 28 times per turn, against the
    neighbouring repeat counts: the knurling's 28 ticks stand out, the smooth body does not. */
float knurlPeriodicity (const juce::Image& image, float cx, float cy, float radius)
{
    constexpr int samples = 1440;
    std::vector<double> level (samples);
    for (int i = 0; i < samples; ++i)
    {
        const double a = static_cast<double> (i) / samples * juce::MathConstants<double>::twoPi;
        level[static_cast<size_t> (i)] = image.getPixelAt (juce::roundToInt (cx + std::sin (a) * radius),
                                                           juce::roundToInt (cy - std::cos (a) * radius)).getBrightness();
    }
    auto magnitude = [&] (int k) {
        std::complex<double> sum;
        for (int i = 0; i < samples; ++i)
            sum += level[static_cast<size_t> (i)] * std::polar (1.0, -juce::MathConstants<double>::twoPi * k * i / samples);
        return std::abs (sum);
    };
    double others = 0.0;
    int count = 0;
    for (int k = 18; k <= 38; ++k)
        if (k != 28)
            others += magnitude (k), ++count;
    return static_cast<float> (magnitude (28) / (others / count));
}

/** How much of the accent a pixel shows, from pictures of the same place without it and with it at full alpha. */
float accentShare (juce::Colour without, juce::Colour full, juce::Colour probe)
{
    return (probe.getFloatBlue() - without.getFloatBlue()) / (full.getFloatBlue() - without.getFloatBlue());
}
} // namespace

TEST_F (Knob, KnurlingAppearsOnlyOnLargeEnoughKnobs)
{
    // Clearly above the background of neighbouring repeat counts, or not at all.
    constexpr float knurled = 4.0f, smooth = 2.5f;

    // Decay's 168 x 194 slot: a 168 x 179 slider whose rotary area is 168 x 164, so R = 80
    // and the body radius is about 60.6. Drawn four times larger so each tick spans pixels.
    auto decay = knob ("decay", { 0, 0, 168, 194 });
    const auto image = guitest::paintToImage (*decay, 4.0f);
    const float R2 = 80.0f - 1.1f * 0.22f * 80.0f;
    EXPECT_GT (knurlPeriodicity (image, (4.0f + 80.0f) * 4.0f, (15.0f + 2.0f + 80.0f) * 4.0f, 0.95f * R2 * 4.0f), knurled);

    // The body radius R - 1.1 * 0.22 R passes 14 between a 40 and a 41 pixel knob; a 20 pixel
    // one (body radius about 6.06) is far below.
    struct Case { int size; bool hasKnurling; };
    for (const auto& c : { Case { 41, true }, Case { 40, false }, Case { 20, false } })
    {
        auto slider = bareSlider (c.size, 0.5);
        const auto enlarged = guitest::paintToImage (*slider, 8.0f);
        const float R = static_cast<float> (c.size - 4) / 2.0f, body = R - 1.1f * 0.22f * R;
        const float centre = (2.0f + R) * 8.0f;
        // Knurling spans 0.9 to 1.0 of the body radius; the rim covers the outer part.
        const float periodicity = knurlPeriodicity (enlarged, centre, centre, 0.92f * body * 8.0f);
        if (c.hasKnurling)
            EXPECT_GT (periodicity, knurled) << c.size << " pixels";
        else
            EXPECT_LT (periodicity, smooth) << c.size << " pixels";
    }
}

TEST_F (Knob, TwentyPixelKnobPointerIsThreePixelsWide)
{
    // At mid value the pointer stands straight up; measure it across, eight times enlarged.
    auto small = bareSlider (20, 0.5);
    const auto image = guitest::paintToImage (*small, 8.0f);
    const float R2 = 8.0f - 1.1f * 0.22f * 8.0f;
    const int row = juce::roundToInt ((10.0f - 0.6f * 0.88f * R2) * 8.0f);
    int accentPixels = 0;
    // Only near the centre line: further out the same row crosses the value arc.
    for (int x = 50; x < 110; ++x)
    {
        const auto c = image.getPixelAt (x, row);
        accentPixels += guitest::channelDistance (c, Palette::accent) < 40 ? 1 : 0;
    }
    EXPECT_NEAR (accentPixels, 3 * 8, 3);
}

TEST_F (Knob, DisabledKnobShowsArcAndPointerAtFortyFivePercent)
{
    // The same spot drawn without the part, with it enabled and with it disabled.
    auto paint = [this] (double value, bool enabled) {
        auto slider = bareSlider (100, value);
        slider->setEnabled (enabled);
        return guitest::paintToImage (*slider);
    };
    const float R = 48.0f, arcRadius = R - 0.11f * R;

    // Value arc, a little clockwise of the start (pointing left-down at 225 degrees).
    const float a = 1.25f * juce::MathConstants<float>::pi + 0.3f;
    const int ax = juce::roundToInt (50.0f + std::sin (a) * arcRadius), ay = juce::roundToInt (50.0f - std::cos (a) * arcRadius);
    const auto noArc = paint (0.0, true).getPixelAt (ax, ay);
    const auto arc = paint (1.0, true).getPixelAt (ax, ay);
    const auto dimArc = paint (1.0, false).getPixelAt (ax, ay);
    EXPECT_NEAR (accentShare (noArc, arc, dimArc), 0.45f, 0.05f) << describe (noArc) << describe (arc) << describe (dimArc);

    // Pointer, straight up at mid value; without it, the knob pointing straight down.
    const float R2 = R - 1.1f * 0.22f * R;
    const int px = 50, py = juce::roundToInt (50.0f - 0.6f * 0.88f * R2);
    const auto body = paint (0.0, true).getPixelAt (px, py);
    const auto pointer = paint (0.5, true).getPixelAt (px, py);
    const auto dimPointer = paint (0.5, false).getPixelAt (px, py);
    // Under the pointer lies its shadow, black at alpha 128, which a full pointer hides.
    const float uncovered = 1.0f - 128.0f / 255.0f;
    const auto noPointer = juce::Colour::fromFloatRGBA (body.getFloatRed() * uncovered, body.getFloatGreen() * uncovered,
                                                        body.getFloatBlue() * uncovered, 1.0f);
    EXPECT_NEAR (accentShare (noPointer, pointer, dimPointer), 0.45f, 0.05f)
        << describe (noPointer) << describe (pointer) << describe (dimPointer);
}

TEST_F (Knob, ValueBoxIsBoldAndCaptionRegular)
{
    auto decay = knob ("decay", { 0, 0, 168, 194 });
    juce::Label* valueBox = nullptr;
    for (auto* child : decay->slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueBox = label;
    ASSERT_NE (valueBox, nullptr);

    const auto valueFont = lookAndFeel.getLabelFont (*valueBox);
    const auto captionFont = lookAndFeel.getLabelFont (decay->label);
    EXPECT_TRUE (valueFont.getTypefaceStyle().containsIgnoreCase ("Bold")) << valueFont.getTypefaceStyle();
    EXPECT_FALSE (captionFont.getTypefaceStyle().containsIgnoreCase ("Bold")) << captionFont.getTypefaceStyle();
    EXPECT_EQ (valueFont.getTypefaceName(), "Roboto Condensed");
    EXPECT_FLOAT_EQ (valueFont.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (captionFont.getHeight(), 11.5f);
}

TEST_F (Knob, TypedTextGoesThroughTheParameterParser)
{
    // Units the parameter's own parser understands and a bare number parser would misread.
    struct Case { const char* parameterId; const char* typed; float expected; };
    const Case cases[] {
        { "damping", "5 kHz", 5000.0f },
        { "width", "40%", 0.4f },
        { "preDelay", "80 ms", 80.0f },
        { "decay", "3.5 s", 3.5f },
    };
    for (const auto& c : cases)
    {
        auto k = knob (c.parameterId, { 0, 0, 111, 97 });
        juce::Label* valueBox = nullptr;
        for (auto* child : k->slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;
        ASSERT_NE (valueBox, nullptr);
        // What the label does when the user presses return in its editor.
        valueBox->setText (c.typed, juce::sendNotificationSync);
        const float raw = processor.getParameterTree().getRawParameterValue (c.parameterId)->load();
        EXPECT_NEAR (raw, c.expected, c.expected * 0.01f) << c.parameterId << " typed " << c.typed;
    }
}

TEST_F (Knob, DoubleClickReturnsTheParameterToItsDefault)
{
    for (const char* id : { "decay", "mix", "lowCut" })
    {
        auto k = knob (id, { 0, 0, 111, 97 });
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (0.9f);
        ASSERT_NE (parameter->getValue(), parameter->getDefaultValue());

        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> centre (55.0f, 40.0f);
        const juce::MouseEvent event (source, centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &k->slider, &k->slider, now,
                                      centre, now, 2, false);
        k->slider.mouseDoubleClick (event);
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1e-6f) << id;
    }
}
