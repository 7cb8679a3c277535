#pragma once

#include "gui/controls/HistoryArrowButton.h"

namespace tarnwell
{

class EditHistory;

/** The header's undo and redo arrows on the processor's edit history. The panel places and
    shows the buttons; each is greyed out while there is nothing to take back or do again. */
class UndoRedoButtons
{
public:
    explicit UndoRedoButtons (EditHistory& history);

    /** Enables each arrow as the history allows; cheap enough for every poll. */
    void refresh();

    HistoryArrowButton undoButton { HistoryArrowButton::Direction::undo };
    HistoryArrowButton redoButton { HistoryArrowButton::Direction::redo };

    /** The keys, with the platform's command key: Ctrl, or Cmd on a Mac. */
    static juce::String undoKeyText();
    static juce::String redoKeyText();

private:
    EditHistory& history;
};

} // namespace tarnwell
