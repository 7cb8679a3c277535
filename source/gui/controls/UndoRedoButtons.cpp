/*
 * Wires the header's undo and redo arrows to the edit history. Each click asks the history to step
 * and then calls refresh, which enables each arrow only while the history can still step that way.
 * The constructor also writes tooltips that name the platform's shortcut keys.
 */
#include "gui/controls/UndoRedoButtons.h"

#include "plugin/session/EditHistory.h"

namespace tarnwell
{

UndoRedoButtons::UndoRedoButtons (EditHistory& editHistory) : history (editHistory)
{
    undoButton.setTooltip ("Undo your last change: a knob move, the algorithm, SMART, the pre-delay's note, a preset load "
                           "or an A/B switch ("
                           + undoKeyText() + ").");
    redoButton.setTooltip ("Redo the change you just undid (" + redoKeyText() + ").");
    // refresh runs right after the step, so an arrow greys out as soon as its last available step
    // is used.
    undoButton.onClick = [this] { history.undo(); refresh(); };
    redoButton.onClick = [this] { history.redo(); refresh(); };
    refresh();
}

void UndoRedoButtons::refresh()
{
    // Each state is compared before it is set, so a poll that finds nothing changed calls no
    // setter.
    if (undoButton.isEnabled() != history.canUndo())
        undoButton.setEnabled (history.canUndo());
    if (redoButton.isEnabled() != history.canRedo())
        redoButton.setEnabled (history.canRedo());
}

juce::String UndoRedoButtons::undoKeyText()
{
#if JUCE_MAC
    return "Cmd+Z";
#else
    return "Ctrl+Z";
#endif
}

juce::String UndoRedoButtons::redoKeyText()
{
#if JUCE_MAC
    return "Cmd+Shift+Z";
#else
    return "Ctrl+Shift+Z";
#endif
}

} // namespace tarnwell
