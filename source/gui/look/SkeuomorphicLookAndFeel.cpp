/*
 * Sets up the editor's colour scheme in the constructor and overrides how buttons, toggle buttons
 * and combo boxes draw, along with the fonts for buttons, alerts, menus and labels. The
 * constructor fills JUCE colour ids that components and the base look use. Several draw methods,
 * though, take Palette colours directly instead of reading those ids. Every font here comes from
 * the embedded typeface functions, so each face is chosen in one place.
 */
#include "gui/look/SkeuomorphicLookAndFeel.h"

#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"

namespace tarnwell
{

SkeuomorphicLookAndFeel::SkeuomorphicLookAndFeel()
{
    using namespace juce;
    // Two shared accent alphas: 102 (about 40%) for editable outlines and 128 for window frames.
    const auto accentOutline = withAlphaByte (Palette::accent, 102);
    const auto accentFrame = withAlphaByte (Palette::accent, 128);

    setColour (Label::textColourId, Palette::ink);
    setColour (TextButton::textColourOffId, Palette::ink);
    setColour (TextButton::textColourOnId, Colours::white);
    setColour (ComboBox::backgroundColourId, Palette::panel);
    setColour (ComboBox::textColourId, Palette::ink);
    setColour (ComboBox::outlineColourId, accentOutline);
    setColour (ComboBox::arrowColourId, Palette::accent);
    setColour (PopupMenu::backgroundColourId, Palette::plate);
    setColour (PopupMenu::textColourId, Palette::ink);
    setColour (PopupMenu::highlightedBackgroundColourId, Palette::accentDeep);
    setColour (PopupMenu::highlightedTextColourId, Colours::white);
    setColour (TextEditor::backgroundColourId, Palette::background);
    setColour (TextEditor::textColourId, Palette::ink);
    setColour (TextEditor::outlineColourId, accentOutline);
    setColour (TextEditor::focusedOutlineColourId, Palette::accent);
    setColour (Slider::textBoxBackgroundColourId, Palette::background);
    setColour (Slider::textBoxTextColourId, Palette::accent.brighter (0.2f));
    // A fully transparent outline hides the slider value box border.
    setColour (Slider::textBoxOutlineColourId, Colour (0x00000000));
    setColour (Slider::rotarySliderFillColourId, Palette::accent);
    setColour (AlertWindow::backgroundColourId, Palette::plate);
    setColour (AlertWindow::textColourId, Palette::ink);
    setColour (AlertWindow::outlineColourId, accentFrame);
    setColour (TooltipWindow::backgroundColourId, Palette::plate);
    setColour (TooltipWindow::textColourId, Palette::ink);
    setColour (TooltipWindow::outlineColourId, accentFrame);
}

void SkeuomorphicLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto w = static_cast<float> (button.getWidth()), h = static_cast<float> (button.getHeight());
    // The fill is inset half a pixel so its edge falls on pixel centres.
    const juce::Rectangle<float> area (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    const bool on = button.getToggleState();
    // The colour passed in by the button is used only while it is toggled on. Otherwise the button
    // uses the panel colour.
    const auto base = on ? backgroundColour : Palette::panel;

    // The gradient runs brighter at the top and darker at the bottom. When pressed the top is not
    // brightened and the bottom darkens less (0.1 instead of 0.25), which flattens the face.
    g.setGradientFill (juce::ColourGradient (base.brighter (down ? 0.0f : 0.15f), 0.0f, area.getY(),
                                             base.darker (down ? 0.1f : 0.25f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 4.0f);

    const auto outline = on ? Palette::accent.brighter (0.4f) : Palette::inkDim;
    // The outline is accent-tinted when on and dim ink when off. Its alpha is 0.9 while hovered
    // and 0.5 otherwise.
    g.setColour (outline.withAlpha (highlighted ? 0.9f : 0.5f));
    g.drawRoundedRectangle (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), 4.0f, 1.0f);
}

juce::Font SkeuomorphicLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The text is 6 px shorter than the button and capped at 16, so a 20 px button gets 14 px text
    // and anything 22 px or taller gets 16.
    return bodyFont (static_cast<float> (std::min (buttonHeight - 6, 16)));
}

void SkeuomorphicLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto w = static_cast<float> (button.getWidth()), h = static_cast<float> (button.getHeight());
    const juce::Rectangle<float> area (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();
    const auto lit = Palette::accentDeep;

    {
        juce::Graphics::ScopedSaveState state (g);
        // This opacity covers only the gradient fill inside the saved state. The outline and the
        // text below apply their own halving when disabled.
        g.setOpacity (enabled ? 1.0f : 0.5f);
        g.setGradientFill (juce::ColourGradient (on ? lit.brighter (0.15f) : Palette::panel, 1.0f, 1.0f,
                                                 on ? lit.darker (0.2f) : Palette::background, 1.0f, h - 1.0f, false));
        g.fillRoundedRectangle (area, 4.0f);
    }

    // The factors multiply: for example, a disabled button that is not hovered gets 0.55 × 0.5 =
    // 0.275.
    const float outlineAlpha = (highlighted ? 0.9f : 0.55f) * (enabled ? 1.0f : 0.5f);
    g.setColour ((on ? lit.brighter (0.4f) : Palette::inkDim).withAlpha (outlineAlpha));
    // This rectangle is inset 1.5 px and is 1 px smaller than the fill area, so the 1.2 px stroke
    // sits just inside the fill's edge.
    g.drawRoundedRectangle (1.5f, 1.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                            std::max (area.getHeight() - 1.0f, 0.0f), 4.0f, 1.2f);

    if (down)
    {
        // While pressed, a black overlay at alpha 38 darkens the whole face.
        g.setColour (withAlphaByte (juce::Colours::black, 38));
        g.fillRoundedRectangle (area, 4.0f);
    }

    juce::Colour text;
    if (on)
    {
        const float r = lit.getFloatRed(), gr = lit.getFloatGreen(), b = lit.getFloatBlue();
        // A weighted perceived-brightness measure of the lit colour. For accentDeep it comes to
        // about 0.41, below 0.62, so the text is white. A lit colour above 0.62 would get dark
        // background-coloured text.
        const float brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
        text = brightness > 0.62f ? Palette::background : juce::Colours::white;
    }
    else
    {
        text = withAlphaByte (Palette::ink, 217);
    }
    g.setColour (text.withMultipliedAlpha (enabled ? 1.0f : 0.5f));
    // The text is 0.6 of the inner height, capped at 13. For example, a 24 px button has a 22 px
    // area, giving 13.2, which the cap brings to 13.
    g.setFont (boldFont (std::min (0.6f * area.getHeight(), 13.0f)));
    // The text is inset 4 px on each side and clipped with an ellipsis if it is too long.
    g.drawText (button.getButtonText(), juce::Rectangle<float> (4.0f, 0.0f, std::max (w - 8.0f, 0.0f), h),
                juce::Justification::centred, true);
}

juce::Font SkeuomorphicLookAndFeel::getAlertWindowTitleFont() { return boldFont (18.0f); }
juce::Font SkeuomorphicLookAndFeel::getAlertWindowMessageFont() { return bodyFont (15.0f); }
juce::Font SkeuomorphicLookAndFeel::getPopupMenuFont() { return bodyFont (15.0f); }

void SkeuomorphicLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int,
                                            int, juce::ComboBox& box)
{
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    const juce::Rectangle<float> area (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    const bool enabled = box.isEnabled();

    // The dark base comes first. Over it goes a black shade from the top edge to half the height,
    // which reads as a recess.
    g.setColour (Palette::background);
    g.fillRoundedRectangle (area, 4.0f);
    // Inner shadow under the top edge, as if the box were set into the panel.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 140), 0.5f, 0.5f,
                                             juce::Colours::transparentBlack, 0.5f, area.getHeight() / 2.0f + 0.5f, false));
    g.fillRoundedRectangle (area, 4.0f);

    // The outline alpha is 0.9 while the box is pressed and 0.4 otherwise, halved when disabled.
    g.setColour (Palette::accent.withAlpha ((isButtonDown ? 0.9f : 0.4f) * (enabled ? 1.0f : 0.5f)));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    juce::Path arrow;
    // The chevron is 7 px wide, from w−15.5 to w−8.5, with its point 4 px below its ends.
    // positionComboBoxText ends the label at w−16, so the arrow sits in the strip to the right of
    // the text.
    arrow.startNewSubPath (w - 15.5f, h / 2.0f - 1.8f);
    arrow.lineTo (w - 12.0f, h / 2.0f + 2.2f);
    arrow.lineTo (w - 8.5f, h / 2.0f - 1.8f);
    g.setColour (Palette::accent.withMultipliedAlpha (enabled ? 1.0f : 0.4f));
    g.strokePath (arrow, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font SkeuomorphicLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The text is 8 px shorter than the box and capped at 16.
    return bodyFont (static_cast<float> (std::min (box.getHeight() - 8, 16)));
}

void SkeuomorphicLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (6, 1, box.getWidth() - 22, box.getHeight() - 2);
    // The label gets the same font getComboBoxFont gives, so the text and the box's own sizing
    // agree.
    label.setFont (getComboBoxFont (box));
}

juce::Font SkeuomorphicLookAndFeel::getLabelFont (juce::Label& label)
{
    const float height = label.getFont().getHeight();
    // A slider's value box is a Label whose parent is the Slider, so those labels get the bold
    // face. The height is still taken from the label's font, 12 from createSliderTextBox.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        return boldFont (height);
    return bodyFont (height);
}

} // namespace tarnwell
