/*
 * Records editor changes as before/after sound snapshots in a bounded undo deque and a redo deque.
 * The end of a gesture, a sync-mode property change, a preset load and a slot switch each build a
 * Step and hand it to push, which drops the oldest step past maxSteps and clears redo. Undo and
 * redo move a Step between the deques and replay it through apply. While they do, the applying
 * flag is raised, so the listener callbacks the replay triggers record nothing. onChange fires
 * after every push, undo, redo and clear.
 */
#include "plugin/EditHistory.h"

#include <utility>

namespace tarnwell
{
namespace
{
/** Which of the fifteen a processor's parameter is, or -1 for one the sound does not hold. */
int soundIndexOf (const juce::AudioProcessorValueTreeState& parameters, int processorIndex)
{
    // Maps the processor-wide index that JUCE passes to a gesture callback onto the position in
    // parameterIds, which is the position SoundSettings values use.
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameters.getParameter (parameterIds[i])->getParameterIndex() == processorIndex)
            return static_cast<int> (i);
    return -1;
}
} // namespace

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree)
{
    // Gestures come from each sound parameter. The sync mode lives as a property on the state
    // tree, so the tree is listened to as well.
    for (const auto* id : parameterIds)
        parameters.getParameter (id)->addListener (this);
    // Seeded before listening starts, so the first mode change already has a correct before.
    syncModeSeen = parameters.state.getProperty (SoundSettings::preDelaySyncProperty);
    parameters.state.addListener (this);
}

EditHistory::~EditHistory()
{
    parameters.state.removeListener (this);
    for (const auto* id : parameterIds)
        parameters.getParameter (id)->removeListener (this);
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Only the editor's controls start gestures, on the message thread.
    const int index = soundIndexOf (parameters, parameterIndex);
    // Gestures that fire while undo, redo or a recorded change is setting values are ignored, so
    // replaying a step never records a new one.
    if (index < 0 || applying)
        return;

    const auto i = static_cast<size_t> (index);
    const float value = parameters.getParameter (parameterIds[i])->getValue();
    if (gestureIsStarting)
    {
        gestureStartValues[i] = value;
        gesturesOpen.set (i);
        return;
    }

    // An end without a matching start records nothing. This covers an end that arrives after clear
    // has reset the bits in the middle of a gesture.
    if (! gesturesOpen.test (i))
        return;
    gesturesOpen.reset (i);
    // A click that leaves the value where it was makes no step.
    if (value == gestureStartValues[i])
        return;

    // Before differs from after only in this one parameter, so replaying the step touches only it.
    // For example, a knob dragged from 0.5 to 0.7 gives before.values[i] = 0.5 and after.values[i]
    // = 0.7.
    Step step;
    step.after = SoundSettings::capture (parameters);
    step.before = step.after;
    step.before.values[i] = gestureStartValues[i];
    push (std::move (step));
}

void EditHistory::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != parameters.state || property != SoundSettings::preDelaySyncProperty)
        return;

    // syncModeSeen is updated even while applying, so a mode set by undo or redo becomes the base
    // of the next user change.
    const auto before = std::exchange (syncModeSeen, tree.getProperty (property));
    if (applying || before == syncModeSeen)
        return;

    Step step;
    step.after = SoundSettings::capture (parameters);
    step.before = step.after;
    step.before.preDelaySync = before;
    push (std::move (step));
}

// A restored session: its mode is where the next change starts from, and no step.
void EditHistory::valueTreeRedirected (juce::ValueTree& tree)
{
    syncModeSeen = tree.getProperty (SoundSettings::preDelaySyncProperty);
}

void EditHistory::recordSoundChange (const std::function<void()>& change)
{
    Step step;
    step.before = SoundSettings::capture (parameters);
    {
        // The raised flag keeps the callbacks that change() triggers from pushing steps of their
        // own. The whole change becomes one step, or none when nothing differs.
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        change();
    }
    step.after = SoundSettings::capture (parameters);
    if (step.after != step.before)
        push (std::move (step));
}

void EditHistory::recordSlotSwitch (int fromSlot, int toSlot, const std::function<void (int)>& switchSlots)
{
    Step step;
    step.before = SoundSettings::capture (parameters);
    step.slotBefore = fromSlot;
    step.slotAfter = toSlot;
    step.switchSlots = switchSlots;
    {
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        switchSlots (toSlot);
    }
    step.after = SoundSettings::capture (parameters);
    // Pushed even when both slots hold the same sound, because undo must still switch the slot
    // back.
    push (std::move (step));
}

void EditHistory::push (Step step)
{
    undoSteps.push_back (std::move (step));
    // Past maxSteps the oldest step is dropped: the 101st push discards the first.
    if (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
    // A new step invalidates everything that could have been redone.
    redoSteps.clear();
    changed();
}

void EditHistory::apply (const Step& step, bool forward)
{
    const juce::ScopedValueSetter<bool> quiet (applying, true);
    // A switch stores the sound playing now in the slot it leaves, so it goes through the slots;
    // any other step gives back the values it changed and leaves the rest as they are.
    if (step.switchSlots)
        step.switchSlots (forward ? step.slotAfter : step.slotBefore);
    else if (forward)
        applyDifference (step.before, step.after);
    else
        applyDifference (step.after, step.before);
}

void EditHistory::applyDifference (const SoundSettings& from, const SoundSettings& to)
{
    SoundSettings::applyDifference (from, to, parameters);
}

void EditHistory::undo()
{
    if (undoSteps.empty())
        return;
    auto step = std::move (undoSteps.back());
    undoSteps.pop_back();
    apply (step, false);
    // The step moves to the redo deque only after it has been applied backwards.
    redoSteps.push_back (std::move (step));
    changed();
}

void EditHistory::redo()
{
    if (redoSteps.empty())
        return;
    auto step = std::move (redoSteps.back());
    redoSteps.pop_back();
    apply (step, true);
    undoSteps.push_back (std::move (step));
    changed();
}

void EditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    // Open gestures are forgotten too, so a gesture end that arrives afterwards records nothing.
    gesturesOpen.reset();
    changed();
}

void EditHistory::changed()
{
    if (onChange)
        onChange();
}

} // namespace tarnwell
