#pragma once

#include "plugin/SoundSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <bitset>
#include <deque>
#include <functional>

namespace tarnwell
{

/** Undo and redo of what the user changes in the editor. A knob, button or selector gesture
    (JUCE's begin/end change gesture, which only the editor's controls start) becomes one step
    holding that parameter's value before and after; preset loads and A/B switches are recorded
    by their callers as one step each; a new pre-delay sync mode (which only the editor's chip
    sets) is one step too. Host automation never starts a gesture, so it never enters the
    history. Message thread only; the audio thread never sees it. */
class EditHistory : private juce::AudioProcessorParameter::Listener, private juce::ValueTree::Listener
{
public:
    static constexpr size_t maxSteps = 100;

    explicit EditHistory (juce::AudioProcessorValueTreeState& parameters);
    ~EditHistory() override;

    /** Runs a change of the whole sound (a preset load) and records what it changed as one step. */
    void recordSoundChange (const std::function<void()>& change);

    /** Runs an A/B switch from one slot to the other and records it as one step; undoing it
        runs `switchSlots` back to the first slot, redoing it to the second. */
    void recordSlotSwitch (int fromSlot, int toSlot, const std::function<void (int slot)>& switchSlots);

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }
    void undo();
    void redo();
    void clear();

    /** Sets every field of `to` that differs from `from`, as undo, redo and the A/B switch do. */
    void applyDifference (const SoundSettings& from, const SoundSettings& to);

    /** Called after every new step, undo or redo, so that the editor can show what is possible. */
    std::function<void()> onChange;

private:
    struct Step
    {
        SoundSettings before, after;
        // For an A/B switch: the slots on either side and how to switch between them.
        int slotBefore = -1, slotAfter = -1;
        std::function<void (int)> switchSlots;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void push (Step step);
    void apply (const Step& step, bool forward);
    void changed();

    juce::AudioProcessorValueTreeState& parameters;
    std::deque<Step> undoSteps, redoSteps;
    // The value each parameter had when its gesture began.
    std::array<float, numParameters> gestureStartValues {};
    std::bitset<numParameters> gesturesOpen;
    // The sync mode as last seen, the "before" of a step that changes it.
    juce::var syncModeSeen;
    // Set while the history itself changes the sound, so that nothing it does is recorded.
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};

} // namespace tarnwell
