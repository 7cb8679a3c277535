// A host that saves and restores the state on a worker thread while the user works the editor:
// the copy for saving never meets a tree being changed, the restore never swaps the tree under a
// reader, a knob let go during a restore deadlocks nothing, and every chunk saved holds a whole
// sound.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using tarnwell::SoundSettings;
using tarnwell::SoundSlots;

namespace
{
std::array<float, tarnwell::numParameters> valuesOf (TarnwellAudioProcessor& processor)
{
    std::array<float, tarnwell::numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.getParameterTree().getParameter (tarnwell::parameterIds[i])->getValue();
    return values;
}

constexpr auto mixIndex = static_cast<size_t> (tarnwell::ParameterIndex::mix);
constexpr auto outputIndex = static_cast<size_t> (tarnwell::ParameterIndex::outputGain);

/** Whether a restored sound is one the session can have made: every value but the mix and the
    output that of one of the loaded presets (or of a fresh instance); the mix that of one of them
    (the mix lock keeps a mix over a load) and the output one the knob was turned to, each on its
    own; and a sync mode the chip set. A chunk copied halfway through a load, an undo or a switch
    fails this. */
bool isWholeSound (const SoundSettings& sound, const std::vector<std::array<float, tarnwell::numParameters>>& made,
                   const std::vector<float>& outputsTurned, const juce::StringArray& modes)
{
    bool mixKnown = false, restKnown = false;
    for (const auto& values : made)
    {
        mixKnown = mixKnown || values[mixIndex] == sound.values[mixIndex];
        auto rest = values;
        rest[mixIndex] = sound.values[mixIndex];
        rest[outputIndex] = sound.values[outputIndex];
        restKnown = restKnown || rest == sound.values;
    }
    const bool outputKnown = std::find (outputsTurned.begin(), outputsTurned.end(), sound.values[outputIndex]) != outputsTurned.end();
    return mixKnown && restKnown && outputKnown && (sound.preDelaySync.isVoid() || modes.contains (sound.preDelaySync.toString()));
}
} // namespace

TEST (StateThreads, AHostSavingAndRestoringOnAWorkerNeverMeetsAHalfChangedTree)
{
    TarnwellAudioProcessor processor;
    auto& presets = processor.getPresetManager();
    auto& slots = processor.getSoundSlots();
    auto& history = processor.getEditHistory();
    const auto& rows = presets.getFactoryPresets();
    const std::vector<const tarnwell::FactoryPreset*> loaded { &rows[0], &rows[8], &rows[14], &rows[21] };
    const juce::StringArray modes { "ms", "1/8", "1/16t", "1/32d" };
    auto& output = *processor.getParameterTree().getParameter ("outputGain");
    const std::vector<float> outputsTurned { output.getValue(), output.convertTo0to1 (-3.0f), output.convertTo0to1 (2.0f) };

    // The sounds the session can make, worked out before the threads start.
    std::vector<std::array<float, tarnwell::numParameters>> made { valuesOf (processor) };
    {
        TarnwellAudioProcessor scratch;
        for (const auto* row : loaded)
        {
            scratch.getPresetManager().applyPreset (*row);
            made.push_back (valuesOf (scratch));
        }
    }

    // A host takes its time over each notification (it records automation, redraws), so a load or
    // an undo spans many of its saves.
    struct SlowHost : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            std::this_thread::sleep_for (std::chrono::microseconds (40));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;
    processor.addListener (&host);

    std::atomic<bool> editing { true };
    std::vector<juce::MemoryBlock> saved;
    std::thread hostThread ([&] {
        for (int round = 0; editing.load() || round < 20; ++round)
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);
            saved.push_back (chunk);
            // Some hosts restore what they saved a moment ago: an undo of their own, a reload.
            if (round % 3 == 2)
            {
                const auto& earlier = saved[saved.size() / 2];
                processor.setStateInformation (earlier.getData(), static_cast<int> (earlier.getSize()));
            }
            std::this_thread::yield();
        }
    });

    // The message thread, as a user clicks through the editor and its poll reads what it shows.
    for (int click = 0; click < 1200; ++click)
    {
        switch (click % 9)
        {
            case 0: slots.switchTo (slots.activeSlot() == SoundSlots::slotA ? SoundSlots::slotB : SoundSlots::slotA); break;
            case 1: presets.setMixLocked (! presets.isMixLocked()); break;
            case 2: processor.setPreDelaySyncMode (tarnwell::PreDelaySync::modeFromShortName (modes[click % modes.size()]).value()); break;
            case 3: processor.storeZoomPercent (50 + (click % 7) * 25); break;
            case 4: history.recordSoundChange ([&] { presets.applyPreset (*loaded[static_cast<size_t> (click / 8) % loaded.size()]); }); break;
            case 5: history.undo(); break;
            case 6: slots.copyActiveToOther(); break;
            case 8:
                // A knob turn: JUCE tells the history of the gesture holding the parameter's own
                // lock, which the restore takes too.
                output.beginChangeGesture();
                output.setValueNotifyingHost (outputsTurned[static_cast<size_t> (click / 9) % outputsTurned.size()]);
                output.endChangeGesture();
                break;
            default: history.redo(); break;
        }
        (void) slots.activeSlot();
        (void) presets.getOrigin();
        (void) processor.getStoredZoomPercent();
        (void) history.canUndo();
    }
    editing.store (false);
    hostThread.join();
    processor.removeListener (&host);

    ASSERT_GE (saved.size(), 20u);
    for (size_t i = 0; i < saved.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "chunk " << i);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved[i].getData(), static_cast<int> (saved[i].getSize()));
        ASSERT_NE (xml, nullptr);
        TarnwellAudioProcessor restored;
        restored.setStateInformation (saved[i].getData(), static_cast<int> (saved[i].getSize()));
        const juce::ScopedLock locked (restored.getStateLock());
        const auto sound = SoundSettings::capture (restored.getParameterTree());
        EXPECT_TRUE (isWholeSound (sound, made, outputsTurned, modes)) << xml->toString (juce::XmlElement::TextFormat().singleLine());
    }
}
