#include "plugin/session/EditHistory.h"

#include <utility>

namespace tarnwell
{
namespace
{
/** Which of the fifteen a processor's parameter is, or -1 for one the sound does not hold. */
int soundIndexOf (const juce::AudioProcessorValueTreeState& parameters, int processorIndex)
{
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameters.getParameter (parameterIds[i])->getParameterIndex() == processorIndex)
            return static_cast<int> (i);
    return -1;
}
} // namespace

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& parameterTree, const juce::CriticalSection& lock)
    : parameters (parameterTree), stateLock (lock)
{
    for (const auto* id : parameterIds)
        parameters.getParameter (id)->addListener (this);
    const juce::ScopedLock stateLocked (stateLock);
    syncModeSeen = parameters.state.getProperty (SoundSettings::preDelaySyncProperty);
    parameters.state.addListener (this);
}

EditHistory::~EditHistory()
{
    cancelPendingUpdate();
    {
        const juce::ScopedLock stateLocked (stateLock);
        parameters.state.removeListener (this);
    }
    for (const auto* id : parameterIds)
        parameters.getParameter (id)->removeListener (this);
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Only the editor's controls start gestures, on the message thread. JUCE calls this holding
    // the parameter's listener lock, which a host's restore takes under the state lock: taking
    // the state lock here could deadlock, so the gesture is only noted, and made a step by
    // whatever next asks the history (or at once from the message loop).
    const int index = soundIndexOf (parameters, parameterIndex);
    if (index < 0 || applying)
        return;

    const auto i = static_cast<size_t> (index);
    const float value = parameters.getParameter (parameterIds[i])->getValue();
    if (gestureIsStarting)
    {
        gestureStartValues[i] = value;
        gestureStartMs[i] = clockMs();
        gesturesOpen.set (i);
        return;
    }

    if (! gesturesOpen.test (i))
        return;
    gesturesOpen.reset (i);
    endedGestures.push_back ({ index, gestureStartValues[i], value, gestureStartMs[i], clockMs() });
    triggerAsyncUpdate();
}

void EditHistory::takeEndedGestures()
{
    for (const auto& ended : std::exchange (endedGestures, {}))
    {
        const auto i = static_cast<size_t> (ended.index);
        Step step;
        step.after = SoundSettings::capture (parameters);
        step.after.values[i] = ended.endValue;
        step.before = step.after;
        step.before.values[i] = ended.startValue;
        step.gestureParameter = ended.index;
        step.gestureEndMs = ended.endMs;
        if (mergeIntoLastGesture (step, ended.startMs) || ended.endValue == ended.startValue)
            continue;
        markEdited (step);
        push (std::move (step));
    }
}

void EditHistory::catchUp()
{
    catchUpWithRestores();
    takeEndedGestures();
}

bool EditHistory::mergeIntoLastGesture (const Step& step, double startMs)
{
    if (undoSteps.empty() || ! redoSteps.empty())
        return false;
    auto& last = undoSteps.back();
    if (last.gestureParameter != step.gestureParameter || startMs - last.gestureEndMs > mergeGesturesWithinMs)
        return false;

    // The scroll goes on: the step that began it now ends here.
    const auto i = static_cast<size_t> (step.gestureParameter);
    last.gestureEndMs = step.gestureEndMs;
    if (last.after.values[i] != step.after.values[i])
    {
        last.after.values[i] = step.after.values[i];
        changed();
    }
    return true;
}

void EditHistory::markEdited (Step& step)
{
    if (step.after.origin.name.isEmpty() || step.after.origin.edited)
        return;
    step.after.origin.edited = true;
    SoundSettings::storeOrigin (parameters.state, step.after.origin);
}

void EditHistory::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The parameters' values change below the root on any thread; only the root's mode counts,
    // and only the message thread sets it.
    if (tree != parameters.state || property != SoundSettings::preDelaySyncProperty)
        return;
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();

    const auto before = std::exchange (syncModeSeen, tree.getProperty (property));
    if (applying || before == syncModeSeen)
        return;

    Step step;
    step.after = SoundSettings::capture (parameters);
    step.before = step.after;
    step.before.preDelaySync = before;
    markEdited (step);
    push (std::move (step));
}

void EditHistory::hostRestored()
{
    {
        // The restored session's mode is where the next change starts from, and no step.
        const juce::ScopedLock stateLocked (stateLock);
        restoredSyncMode = parameters.state.getProperty (SoundSettings::preDelaySyncProperty);
    }
    restoresDone.fetch_add (1);
    if (juce::MessageManager::existsAndIsCurrentThread())
        catchUp();
    else
        triggerAsyncUpdate();
}

void EditHistory::handleAsyncUpdate()
{
    update();
}

void EditHistory::update()
{
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();
}

void EditHistory::catchUpWithRestores()
{
    const int done = restoresDone.load();
    if (done == restoresSeen)
        return;
    restoresSeen = done;
    {
        const juce::ScopedLock stateLocked (stateLock);
        syncModeSeen = restoredSyncMode;
    }
    clear();
}

void EditHistory::recordSoundChange (const std::function<void()>& change)
{
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();
    Step step;
    step.before = SoundSettings::capture (parameters);
    {
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        change();
    }
    step.after = SoundSettings::capture (parameters);
    if (step.after != step.before)
        push (std::move (step));
}

void EditHistory::recordSlotSwitch (int fromSlot, int toSlot, const std::function<void (int)>& switchSlots)
{
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();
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
    push (std::move (step));
}

void EditHistory::recordStoredChange (std::function<void()> redo, std::function<void()> undo)
{
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();
    Step step;
    {
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        redo();
    }
    step.before = step.after = SoundSettings::capture (parameters);
    step.redoStored = std::move (redo);
    step.undoStored = std::move (undo);
    push (std::move (step));
}

void EditHistory::push (Step step)
{
    undoSteps.push_back (std::move (step));
    if (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
    redoSteps.clear();
    changed();
}

void EditHistory::apply (const Step& step, bool forward)
{
    const juce::ScopedLock stateLocked (stateLock);
    const juce::ScopedValueSetter<bool> quiet (applying, true);
    // A switch stores the sound playing now in the slot it leaves, so it goes through the slots;
    // any other step gives back the values it changed and leaves the rest as they are.
    if (step.switchSlots)
        step.switchSlots (forward ? step.slotAfter : step.slotBefore);
    else if (step.redoStored)
        (forward ? step.redoStored : step.undoStored)();
    else if (forward)
        applyDifference (step.before, step.after);
    else
        applyDifference (step.after, step.before);
}

void EditHistory::applyDifference (const SoundSettings& from, const SoundSettings& to)
{
    const juce::ScopedLock stateLocked (stateLock);
    SoundSettings::applyDifference (from, to, parameters);
}

void EditHistory::undo()
{
    moveStep (undoSteps, redoSteps, false);
}

void EditHistory::redo()
{
    moveStep (redoSteps, undoSteps, true);
}

void EditHistory::moveStep (std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    const juce::ScopedLock stateLocked (stateLock);
    catchUp();
    if (from.empty())
        return;
    auto step = std::move (from.back());
    from.pop_back();
    apply (step, forward);
    to.push_back (std::move (step));
    changed();
}

void EditHistory::clear()
{
    endedGestures.clear();
    undoSteps.clear();
    redoSteps.clear();
    gesturesOpen.reset();
    changed();
}

void EditHistory::changed()
{
    if (onChange)
        onChange();
}

} // namespace tarnwell
