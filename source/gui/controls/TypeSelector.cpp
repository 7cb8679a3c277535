/*
 * Three stacked rows choose the reverb algorithm, tied to the processor's type parameter. The
 * attachment's callback sets selectedIndex, tells rows and repaints. Clicks and rows' own choices
 * go back to the parameter as complete gestures rather than setting selectedIndex. Hover,
 * setActiveMask and the parameter all end in a repaint, and paint draws every row from
 * selectedIndex, hoveredIndex and activeMask. rowAt, resized and paintRow share the same row
 * geometry.
 */
#include "gui/controls/TypeSelector.h"

#include "gui/access/DescribedHandler.h"
#include "plugin/PluginProcessor.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"
#include "gui/controls/TypeIcons.h"

#include <cmath>

namespace tarnwell
{
namespace
{
constexpr int numRows = 3;
constexpr float rowGap = 7.0f;
constexpr float corner = 7.0f;
const char* const rowNames[numRows] { "ROOM", "PLATE", "SPRING" };
const char* const rowSubtitles[numRows] { "WALLS  &  AIR", "STEEL SHEET", "COILED TANK" };
} // namespace

TypeSelector::TypeSelector (TarnwellAudioProcessor& owner)
    : processor (owner),
      typeAttachment (*owner.getParameterTree().getParameter (ids::type),
                      [this] (float value)
                      {
                          // The value is rounded and clamped: 2.6 rounds to 3 and becomes 2, so a
                          // stray value never indexes past the three rows.
                          selectedIndex = juce::jlimit (0, numRows - 1, juce::roundToInt (value));
                          rows.choiceChanged();
                          repaint();
                      }),
      rows (*this, juce::StringArray (algorithmNames.data(), static_cast<int> (algorithmNames.size())), [this] { return selectedIndex; },
            [this] (int row) { typeAttachment.setValueAsCompleteGesture (static_cast<float> (row)); })
{
    setTitle ("Algorithm");
    // The rows are this selector's children in the screen reader's tree.
    setFocusContainerType (FocusContainerType::focusContainer);
    // Runs the callback once with the parameter's current value, so selectedIndex is right before
    // the first paint.
    typeAttachment.sendInitialUpdate();
    setTooltip ("The reverb algorithm. ROOM: early reflections + a dense late tail. PLATE: the classic bright, "
                "smooth studio plate. SPRING: a dispersive spring tank with that chirpy 'drip'. Switching lets "
                "the old tail ring out instead of cutting it.");
}

TypeSelector::~TypeSelector() = default;

float TypeSelector::rowHeight() const noexcept
{
    // The rows share the height left after two gaps of 7: a 150-high selector gets rows of (150 -
    // 14) / 3 ≈ 45.3.
    return (static_cast<float> (getHeight()) - 2.0f * rowGap) / static_cast<float> (numRows);
}

// Returns -1 outside the width or in a gap. With rows 45.3 high, row 1 spans 52.3 to 97.7, and y
// 47 falls in the gap.
int TypeSelector::rowAt (juce::Point<float> position) const
{
    if (position.x < 0.0f || position.x >= static_cast<float> (getWidth()))
        return -1;
    const float rh = rowHeight();
    for (int row = 0; row < numRows; ++row)
    {
        const float top = (rh + rowGap) * static_cast<float> (row);
        if (position.y >= top && position.y < top + rh)
            return row;
    }
    return -1;
}

void TypeSelector::setActiveMask (int mask)
{
    // Bit n of the mask stands for row n; an unchanged mask skips the repaint.
    if (mask == activeMask)
        return;
    activeMask = mask;
    repaint();
}

void TypeSelector::hoverAt (juce::Point<float> position)
{
    const int row = rowAt (position);
    // Repaints only when the row under the mouse changes, including moves into a gap, where the
    // row is -1.
    if (row == hoveredIndex)
        return;
    hoveredIndex = row;
    repaint();
}

void TypeSelector::clearHover()
{
    if (hoveredIndex == -1)
        return;
    hoveredIndex = -1;
    repaint();
}

void TypeSelector::clickAt (juce::Point<float> position)
{
    const int row = rowAt (position);
    // A click on the selected row or in a gap does nothing; any other row is sent as one complete
    // gesture.
    if (row >= 0 && row != selectedIndex)
        typeAttachment.setValueAsCompleteGesture (static_cast<float> (row));
}

void TypeSelector::mouseMove (const juce::MouseEvent& event) { hoverAt (event.position); }
void TypeSelector::mouseExit (const juce::MouseEvent&) { clearHover(); }
void TypeSelector::mouseDown (const juce::MouseEvent& event) { clickAt (event.position); }

// Key handling is left entirely to rows.
bool TypeSelector::keyPressed (const juce::KeyPress& key) { return rows.keyPressed (key); }

std::unique_ptr<juce::AccessibilityHandler> TypeSelector::createAccessibilityHandler()
{
    return makeDescribedHandler (*this, { juce::AccessibilityRole::group,
                                          [this] { return juce::String (algorithmNames[static_cast<size_t> (selectedIndex)]); },
                                          {},
                                          {},
                                          {} });
}

void TypeSelector::resized()
{
    const float rh = rowHeight();
    // The accessible rows use the same tops as rowAt and paintRow, rounded out to whole pixels.
    for (int row = 0; row < numRows; ++row)
        rows.setRowBounds (row, juce::Rectangle<float> (0.0f, (rh + rowGap) * static_cast<float> (row), static_cast<float> (getWidth()), rh)
                                    .getSmallestIntegerContainer());
}

void TypeSelector::paint (juce::Graphics& g)
{
    for (int row = 0; row < numRows; ++row)
        paintRow (g, row);
}

void TypeSelector::paintRow (juce::Graphics& g, int row)
{
    const bool selected = row == selectedIndex;
    const bool hovered = row == hoveredIndex;
    const float rh = rowHeight();
    const float w1 = juce::jmax (static_cast<float> (getWidth()) - 1.0f, 0.0f);
    const float h1 = juce::jmax (rh - 1.0f, 0.0f);
    const float top = (rh + rowGap) * static_cast<float> (row) + 0.5f;
    // The half-pixel offset and the one-pixel shrink keep the outline inside the component's
    // bounds.
    const juce::Rectangle<float> area (0.5f, top, w1, h1);

    if (selected)
    {
        // A selected row gets a plate-coloured base first, so the translucent accent gradient
        // filled below has something solid beneath it.
        g.setColour (Palette::plate);
        g.fillRoundedRectangle (area, corner);
        g.setGradientFill (juce::ColourGradient::vertical (withAlphaByte (Palette::accentDeep, 140), area.getY(),
                                                           withAlphaByte (Palette::accentDeep.darker (0.7f), 140),
                                                           area.getBottom()));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (Palette::panel.brighter (hovered ? 0.12f : 0.04f), area.getY(),
                                                           Palette::background, area.getBottom()));
    }
    g.fillRoundedRectangle (area, corner);

    // The top highlight runs from x 7.5 to a corner's width short of the right edge; it is skipped
    // when too narrow.
    const float highlightRight = w1 + 0.5f - corner;
    if (highlightRight > 7.5f)
    {
        g.setColour (withAlphaByte (juce::Colours::white, selected ? 46 : 18));
        g.fillRect (7.5f, std::floor (top + 1.0f), highlightRight - 7.5f, 1.0f);
    }

    if (selected)
    {
        g.setColour (withAlphaByte (Palette::accent, 242));
        g.drawRoundedRectangle (area, corner, 1.6f);
    }
    else
    {
        g.setColour (withAlphaByte (Palette::inkDim, hovered ? 140 : 71));
        g.drawRoundedRectangle (area, corner, 1.0f);
    }

    // The icon is 1.3 times the row height less 18: h1 of 40 gives an icon 34 wide and 24 high.
    const float iconWidth = juce::jmax (juce::jmax (1.3f * h1, 0.0f) - 18.0f, 0.0f);
    drawTypeIcon (g, row, { 9.5f, top + 8.0f, iconWidth, juce::jmax (h1 - 16.0f, 0.0f) },
                  selected ? Palette::accent.brighter (0.25f) : withAlphaByte (Palette::inkDim, 191));

    const float textX = iconWidth + 9.5f + 10.0f;
    // The text ends 24 pixels short of the right edge, which leaves room for the lamp centred 15
    // pixels in.
    const float textWidth = w1 + 0.5f - textX - 24.0f;
    g.setFont (boldFont (18.0f));
    g.setColour (selected ? Palette::ink : withAlphaByte (Palette::ink, 178));
    g.drawText (rowNames[row], juce::Rectangle<float> (textX, top + 7.0f, textWidth, 22.0f),
                juce::Justification::centredLeft, true);

    g.setFont (stencilFont (9.5f));
    g.setColour (selected ? withAlphaByte (Palette::accent, 230) : withAlphaByte (Palette::inkDim, 178));
    g.drawText (rowSubtitles[row], juce::Rectangle<float> (textX, top + h1 - 22.0f, textWidth, 14.0f),
                juce::Justification::centredLeft, true);

    // The selected row's lamp is cyan; another row glows violet while its old tail rings out.
    const juce::Point<float> ledCentre (w1 + 0.5f - 15.0f, top + h1 / 2.0f);
    // The selected row's lamp is lit whatever its bit in activeMask says.
    if (selected)
        drawLed (g, ledCentre, 3.6f, Palette::cyan, 1.0f);
    else
        drawLed (g, ledCentre, 3.6f, Palette::accent, (activeMask & (1 << row)) != 0 ? 0.55f : 0.0f);
}

} // namespace tarnwell
