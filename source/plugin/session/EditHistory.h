#pragma once

#include "plugin/session/SoundSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <deque>
#include <functional>
#include <vector>

namespace tarnwell
{

/** Undo and redo of what the user changes in the editor. A knob, button or selector gesture
    (JUCE's begin/end change gesture, which only the editor's controls start) becomes one step
    holding that parameter's value before and after; gestures on one control that follow each
    other within half a second (JUCE makes every wheel notch a gesture) make one step. Preset
    loads, A/B switches and copies are recorded by their callers as one step each; a new
    pre-delay sync mode (which only the editor's chip sets) is one step too. A step marks the
    sound's preset as edited. Host automation never starts a gesture, so it never enters the
    history. A host's restore ends it: no step reaches back past it. Message thread only, except
    hostRestored; the audio thread never sees it. */
class EditHistory : private juce::AudioProcessorParameter::Listener, private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    static constexpr size_t maxSteps = 100;
    /** Gestures on one control closer together than this are one step: a scroll that goes on. */
    static constexpr double mergeGesturesWithinMs = 500.0;

    /** `stateLock` is the processor's lock over the state tree (see TarnwellAudioProcessor). */
    EditHistory (juce::AudioProcessorValueTreeState& parameters, const juce::CriticalSection& stateLock);
    ~EditHistory() override;

    /** The host replaced the state (on any thread): every step so far is dropped, on the message
        thread at once or as soon as it next runs; meanwhile nothing can be undone or redone. */
    void hostRestored();

    /** Runs a change that the sound does not show (a slot overwritten) as one step: `redo` now
        and on redo, `undo` on undo. */
    void recordStoredChange (std::function<void()> redo, std::function<void()> undo);

    /** Runs a change of the whole sound (a preset load) and records what it changed as one step. */
    void recordSoundChange (const std::function<void()>& change);

    /** Runs an A/B switch from one slot to the other and records it as one step; undoing it
        runs `switchSlots` back to the first slot, redoing it to the second. */
    void recordSlotSwitch (int fromSlot, int toSlot, const std::function<void (int slot)>& switchSlots);

    bool canUndo() const noexcept { return (! undoSteps.empty() || anEndedGestureMoved()) && ! restorePending(); }
    // A gesture that moved its control is a new step as soon as the history takes it up, which
    // ends the redos.
    bool canRedo() const noexcept { return ! redoSteps.empty() && ! anEndedGestureMoved() && ! restorePending(); }

    /** Takes up what happened since the last call: steps of the gestures that ended, and the end
        of the history at a host's restore. The panel's poll calls it; every other call here does
        it first. Message thread. */
    void update();
    void undo();
    void redo();
    void clear();

    /** Sets every field of `to` that differs from `from`, as undo, redo and the A/B switch do. */
    void applyDifference (const SoundSettings& from, const SoundSettings& to);

    /** Called after every new step, undo or redo, so that the editor can show what is possible. */
    std::function<void()> onChange;

    /** The clock in ms that tells gestures in quick succession (the system's high-resolution
        counter unless a test sets its own). */
    std::function<double()> clockMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    struct Step
    {
        SoundSettings before, after;
        // For an A/B switch: the slots on either side and how to switch between them.
        int slotBefore = -1, slotAfter = -1;
        std::function<void (int)> switchSlots;
        // For a change the sound does not show.
        std::function<void()> redoStored, undoStored;
        // For a gesture: its parameter, and when it ended, so that the next one may join it.
        int gestureParameter = -1;
        double gestureEndMs = 0.0;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void handleAsyncUpdate() override;
    bool restorePending() const noexcept { return restoresSeen != restoresDone.load(); }
    bool anEndedGestureMoved() const noexcept
    {
        return std::any_of (endedGestures.begin(), endedGestures.end(), [] (const auto& g) { return g.endValue != g.startValue; });
    }
    /** Every entry point, holding the state lock: drops what a restore ended, then makes steps of
        the gestures that ended since. */
    void catchUp();
    void catchUpWithRestores();
    void takeEndedGestures();
    bool mergeIntoLastGesture (const Step& step, double startMs);
    void markEdited (Step& step);
    void push (Step step);
    void apply (const Step& step, bool forward);
    /** Undo or redo: the newest step of from applied (forward for a redo) and kept on to. */
    void moveStep (std::deque<Step>& from, std::deque<Step>& to, bool forward);
    void changed();

    juce::AudioProcessorValueTreeState& parameters;
    const juce::CriticalSection& stateLock;
    std::deque<Step> undoSteps, redoSteps;
    // Restores the host made, and those the history has caught up with.
    std::atomic<int> restoresDone { 0 };
    int restoresSeen = 0;
    // The value each parameter had when its gesture began, and when.
    std::array<float, numParameters> gestureStartValues {};
    std::array<double, numParameters> gestureStartMs {};
    struct EndedGesture
    {
        int index;
        float startValue, endValue;
        double startMs, endMs;
    };
    std::vector<EndedGesture> endedGestures;
    std::bitset<numParameters> gesturesOpen;
    // The sync mode as last seen, the "before" of a step that changes it, and as the last restore
    // brought it (written on the host's thread, under the state lock).
    juce::var syncModeSeen, restoredSyncMode;
    // Set while the history itself changes the sound, so that nothing it does is recorded.
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};

} // namespace tarnwell
