#pragma once

#include "gui/access/DescribedHandler.h"

namespace tarnwell
{

/** A combo box that a screen reader names by its title ("Preset bank") and reads its choice
    as the value. JUCE 7.0.5's own handler gives the choice as the title too, so a reader
    would say "Vocals, combo box, Vocals" and never what the box is for. */
class TitledComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        auto open = [this] { showPopup(); };
        return makeDescribedHandler (*this, { juce::AccessibilityRole::comboBox,
                                              [this] { return getText(); },
                                              juce::AccessibilityActions()
                                                  .addAction (juce::AccessibilityActionType::press, open)
                                                  .addAction (juce::AccessibilityActionType::showMenu, open),
                                              {},
                                              [this] { return isPopupActive(); } });
    }
};

} // namespace tarnwell
