#pragma once

#include "gui/look/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** The large SMART toggle. Its lamp glows brighter the more clashing tail SMART removes. */
class SmartSwitch : public juce::ToggleButton
{
public:
    SmartSwitch();
    ~SmartSwitch() override;

    /** How much of the glow a clash cut earns: a 6 dB cut is full glow. */
    static float activityForCut (float clashCutDb) noexcept;

    /** Stores the glow (0..1) and repaints when it moved by more than 0.02. */
    void setActivity (float newActivity);
    float getActivity() const noexcept { return activity; }

    /** The lamp's level: dark when off, 0.8 to 1 with the glow when on. */
    float ledLevel() const noexcept;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    float activity = 0.0f;
    CachedBackdrop backdrop;   // the panel behind the rounded corners, so the glow repaints alone

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmartSwitch)
};

} // namespace tarnwell
