// The slider half of SkeuomorphicLookAndFeel: knobs, bar sliders and value boxes.

#include "gui/look/SkeuomorphicLookAndFeel.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"

#include <cmath>

namespace tarnwell
{
namespace
{
// Multiplies the colour's existing alpha rather than replacing it, and clamps the result to 255.
// For example, an opaque fill times 0.45 when disabled gives 115.
juce::Colour scaledAlpha (juce::Colour colour, float factor)
{
    return colour.withAlpha (static_cast<juce::uint8> (std::min (255, juce::roundToInt (colour.getAlpha() * factor))));
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    // JUCE measures these angles clockwise from twelve o'clock. The final true starts a new
    // sub-path so the arc is not joined to anything else.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fillCircle (juce::Graphics& g, float cx, float cy, float radius)
{
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

void SkeuomorphicLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                                float startAngle, float endAngle, juce::Slider& slider)
{
    // A 2 px margin is kept, and the knob is the largest centred square. For a 100×80 area that
    // means w4 96, h4 76, size 76, R 38, and left at x + 12.
    const float w4 = static_cast<float> (std::max (width - 4, 0)), h4 = static_cast<float> (std::max (height - 4, 0));
    const float size = std::min (w4, h4), R = size / 2.0f;
    const float left = static_cast<float> (x) + 2.0f + (w4 - size) / 2.0f;
    const float top = static_cast<float> (y) + 2.0f + (h4 - size) / 2.0f;
    const float cx = left + R, cy = top + R;
    // The pointer angle moves linearly from startAngle at position 0 to endAngle at 1.
    const float angle = startAngle + position * (endAngle - startAngle);
    const float factor = slider.isEnabled() ? 1.0f : 0.45f;

    g.setColour (withAlphaByte (juce::Colours::black, 140));
    // The shadow is the knob's full circle pushed down by 0.12R.
    g.fillEllipse (left, top + 0.12f * R, size, size);

    // The track is 0.22R thick, with its radius inset by half that so the outer edge of the stroke
    // meets R. For R 38 this gives t ≈ 8.4 and an arc radius of about 33.8.
    const float t = 0.22f * R, arcRadius = R - t / 2.0f;
    g.setColour (withAlphaByte (Palette::background, 230));
    strokeArc (g, cx, cy, arcRadius, startAngle, endAngle, t);
    g.setColour (scaledAlpha (slider.findColour (juce::Slider::rotarySliderFillColourId), factor));
    // min and max keep the lit arc drawing from start to value even if the angle falls before
    // startAngle. The colour comes from the slider's colour id, so a per-slider override applies.
    strokeArc (g, cx, cy, arcRadius, std::min (angle, startAngle), std::max (angle, startAngle), t);

    // The knob body sits 0.1t inside the track's inner edge, so with R 38 its radius R2 is about
    // 28.8.
    const float R2 = R - 1.1f * t;
    g.setGradientFill (juce::ColourGradient (Palette::panel.brighter (0.35f), cx - 0.4f * R2, cy - 0.4f * R2,
                                             Palette::plate.darker (0.5f), cx + 0.5f * R2, cy + 0.5f * R2, true));
    fillCircle (g, cx, cy, R2);

    // Knurling only where there is room for it to read as grip, not as noise.
    if (R2 > 14.0f)
    {
        g.setColour (withAlphaByte (juce::Colours::black, 71));
        // Twenty-eight evenly spaced ticks from 0.9R2 out to R2, counted clockwise from the top.
        for (int i = 0; i < 28; ++i)
        {
            const float a = static_cast<float> (i) / 28.0f * juce::MathConstants<float>::twoPi;
            g.drawLine (cx + std::sin (a) * 0.9f * R2, cy - std::cos (a) * 0.9f * R2, cx + std::sin (a) * R2,
                        cy - std::cos (a) * R2, 1.0f);
        }
    }

    g.setColour (withAlphaByte (Palette::accent, juce::roundToInt (255.0f * factor * 0.45f)));
    // The accent ring is 6% of R2 wide but never thinner than 1.4 px.
    g.drawEllipse (cx - R2, cy - R2, 2.0f * R2, 2.0f * R2, std::max (0.06f * R2, 1.4f));

    const float hx = cx - 0.35f * R2, hy = cy - 0.4f * R2;
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 76), hx, hy,
                                             withAlphaByte (juce::Colours::white, 0), cx + 0.2f * R2, cy + 0.15f * R2, true));
    fillCircle (g, hx, hy, 0.55f * R2);

    // The pointer is built pointing straight up from the origin, length L = 0.88R2 and width at
    // least 3 px. The rotation then turns it with the same clockwise-from-top convention as the
    // arcs, and the translation moves it to the centre.
    const float p = std::max (0.2f * R2, 3.0f), L = 0.88f * R2;
    const auto pointerTransform = juce::AffineTransform::rotation (angle).translated (cx, cy);
    juce::Path shadow;
    // The shadow is 30% wider than the pointer and slightly longer, so it shows as a dark rim
    // around the pointer.
    shadow.addRoundedRectangle (-0.65f * p, -L, 1.3f * p, 0.7f * L, 0.65f * p);
    g.setColour (withAlphaByte (juce::Colours::black, 128));
    g.fillPath (shadow, pointerTransform);
    juce::Path pointer;
    pointer.addRoundedRectangle (-0.5f * p, -L, p, 0.68f * L, 0.5f * p);
    g.setColour (withAlphaByte (Palette::accent, juce::roundToInt (255.0f * factor)));
    g.fillPath (pointer, pointerTransform);
}

void SkeuomorphicLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the LinearBar style gets this look. Every other linear style draws as LookAndFeel_V4
    // does.
    if (style != juce::Slider::LinearBar)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const juce::Rectangle<float> area (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f,
                                       static_cast<float> (std::max (width - 1, 0)),
                                       static_cast<float> (std::max (height - 1, 0)));
    const bool enabled = slider.isEnabled();

    g.setColour (Palette::background);
    g.fillRoundedRectangle (area, 4.0f);
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, 4.0f);
        g.reduceClipRegion (clip);
        g.setColour (Palette::accent.withAlpha (enabled ? 0.22f : 0.08f));
        // The fill runs from the bar's left edge to sliderPos, with its width clamped at zero. The
        // rounded clip keeps its corners inside the outline.
        g.fillRect (juce::Rectangle<float> (std::min (sliderPos, area.getX()), area.getY(),
                                            std::max (sliderPos - area.getX(), 0.0f), area.getHeight()));
    }
    g.setColour (Palette::accent.withAlpha (enabled ? 0.4f : 0.2f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setColour (enabled ? Palette::ink : Palette::inkDim.withAlpha (0.7f));
    g.setFont (boldFont (std::min (0.7f * area.getHeight(), 14.0f)));
    // The value text is drawn inside the bar itself, formatted by the slider's own
    // getTextFromValue.
    g.drawText (slider.getTextFromValue (slider.getValue()), area, juce::Justification::centred, true);
}

juce::Label* SkeuomorphicLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    // A plain 12 px font is set here. getLabelFont later keeps only this height and swaps in the
    // bold face, because the label's parent is the slider.
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::outlineWhenEditingColourId, Palette::accent);
    return label;
}

juce::Slider::SliderLayout SkeuomorphicLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto layout = LookAndFeel_V4::getSliderLayout (slider);
    // Only RotaryHorizontalVerticalDrag sliders are laid out here. Other styles keep
    // LookAndFeel_V4's layout unchanged.
    if (slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag)
    {
        const int width = slider.getWidth(), height = slider.getHeight();
        // The value box height is clamped to the slider height and is zero with NoTextBox. For any
        // other text box position, the box is placed along the bottom edge.
        const int t = slider.getTextBoxPosition() == juce::Slider::NoTextBox ? 0 : std::min (slider.getTextBoxHeight(), height);
        layout.sliderBounds = { 0, 0, width, height - t };
        // The value box spans the knob unless the slider asks for a narrower one, which starts
        // at the left edge (the pre-delay's leaves room for its sync chip).
        layout.textBoxBounds = { 0, height - t, std::min (width, slider.getTextBoxWidth()), t };
    }
    return layout;
}

} // namespace tarnwell
