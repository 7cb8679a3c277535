#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnwell
{

/** A header button with a curved arrow: pointing back for undo, forward for redo. Drawn on the
    look and feel's button face, so it sits beside the preset bar's buttons as one of them. */
class HistoryArrowButton : public juce::Button
{
public:
    enum class Direction { undo, redo };

    explicit HistoryArrowButton (Direction direction);

    /** The arrow alone, in a box of that size: for the button and for tests that look at it. */
    static juce::Path arrowPath (Direction direction, juce::Rectangle<float> box);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    Direction direction;
};

} // namespace tarnwell
