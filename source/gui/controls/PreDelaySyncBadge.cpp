/*
 * A chip that shows and picks the pre-delay's sync mode. A click and the accessible press and
 * show-menu actions all go through showModeMenu, which hands the chosen id to menuItemChosen. That
 * turns the id back into a mode, shows it with setMode and reports it through onModeChosen.
 * Calling setMode directly never fires onModeChosen.
 */
#include "gui/controls/PreDelaySyncBadge.h"

#include "gui/access/DescribedHandler.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "plugin/PreDelaySync.h"

namespace tarnwell
{

PreDelaySyncBadge::PreDelaySyncBadge()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Pre-delay sync");
    setWantsKeyboardFocus (true);
}

std::unique_ptr<juce::AccessibilityHandler> PreDelaySyncBadge::createAccessibilityHandler()
{
    auto open = [this] { showModeMenu(); };
    // The value is read through a lambda, so a screen reader gets the current mode's menu name
    // rather than the one at creation.
    return makeDescribedHandler (*this, { juce::AccessibilityRole::comboBox,
                                          [this] { return PreDelaySync::menuName (mode); },
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press, open)
                                              .addAction (juce::AccessibilityActionType::showMenu, open),
                                          {},
                                          {} });
}

void PreDelaySyncBadge::setMode (int newMode)
{
    // A repeated mode neither repaints nor sends a value-changed event.
    if (newMode == mode)
        return;
    mode = newMode;
    repaint();
    // A screen reader on the chip hears the mode it now holds.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::PopupMenu PreDelaySyncBadge::createMenu() const
{
    juce::PopupMenu menu;
    // Ids are mode + 1 because a dismissed menu returns 0.
    menu.addItem (PreDelaySync::millisecondsMode + 1, PreDelaySync::menuName (PreDelaySync::millisecondsMode), true,
                  mode == PreDelaySync::millisecondsMode);
    menu.addSectionHeader ("At the host's tempo");
    for (int m = PreDelaySync::millisecondsMode + 1; m < PreDelaySync::numModes; ++m)
    {
        // One row per note length: plain, dotted, triplet.
        if (m > 1 && (m - 1) % PreDelaySync::numFeels == 0)
            menu.addSeparator();
        menu.addItem (m + 1, PreDelaySync::menuName (m), true, m == mode);
    }
    return menu;
}

void PreDelaySyncBadge::menuItemChosen (int itemId)
{
    // A dismissed menu's 0 becomes -1 and is dropped with any out-of-range id.
    const int chosen = itemId - 1;
    if (chosen < 0 || chosen >= PreDelaySync::numModes)
        return;
    setMode (chosen);
    // The callback fires even when the mode picked was already shown and setMode did nothing.
    if (onModeChosen)
        onModeChosen (chosen);
}

void PreDelaySyncBadge::mouseDown (const juce::MouseEvent&) { showModeMenu(); }

void PreDelaySyncBadge::showModeMenu()
{
    // The menu answers later; if the badge is deleted first, the SafePointer reads null and the
    // choice is ignored.
    juce::Component::SafePointer<PreDelaySyncBadge> self (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int itemId) {
        if (self != nullptr)
            self->menuItemChosen (itemId);
    });
}

void PreDelaySyncBadge::paint (juce::Graphics& g)
{
    // The value box's own ground, so that the chip reads as part of the box.
    g.fillAll (Palette::background);
    // Any mode other than milliseconds counts as synced and gets the stronger fill, outline and
    // ink.
    const bool synced = mode != PreDelaySync::millisecondsMode;
    const auto chip = getLocalBounds().toFloat().reduced (1.5f, 2.0f);
    g.setColour (Palette::accent.withAlpha (synced ? 0.3f : 0.12f));
    g.fillRoundedRectangle (chip, 3.0f);
    g.setColour (Palette::accent.withAlpha (synced ? 0.85f : 0.45f));
    g.drawRoundedRectangle (chip, 3.0f, 1.0f);
    g.setColour (synced ? Palette::ink : Palette::inkDim);
    g.setFont (boldFont (9.5f));
    g.drawText (PreDelaySync::shortName (mode), chip, juce::Justification::centred, false);
}

} // namespace tarnwell
