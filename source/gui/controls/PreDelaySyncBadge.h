#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnwell
{

/** The small chip beside the pre-delay's value: "ms" while the knob rules, the note ("1/16",
    "1/8d") while the pre-delay follows the host's tempo. A click opens the menu of modes. */
class PreDelaySyncBadge : public juce::Component, public juce::SettableTooltipClient
{
public:
    PreDelaySyncBadge();

    /** Called with the mode picked from the menu (a PreDelaySync mode). */
    std::function<void (int mode)> onModeChosen;

    /** Shows a mode; repaints only when it changes. */
    void setMode (int mode);
    int getMode() const noexcept { return mode; }

    /** The menu a click opens: item id mode + 1 for each mode, the shown one ticked. */
    juce::PopupMenu createMenu() const;
    /** What the menu does with its result (0 when it was dismissed). */
    void menuItemChosen (int itemId);

    /** Opens the menu of modes under the chip, as a click or Space does. */
    void showModeMenu();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    // A screen reader meets a box named "Pre-delay sync" holding the mode, which opens its list.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreDelaySyncBadge)
};

} // namespace tarnwell
