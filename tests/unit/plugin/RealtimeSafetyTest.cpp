// The audio thread must never allocate or take a lock (counters: RealtimeCounters.h).

#include "plugin/PluginProcessor.h"

#include "MessageLoop.h"
#include "RealtimeCounters.h"
#include "unit/plugin/TestPlayHead.h"
#include "TestSignals.h"
#include "unit/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <pthread.h>

using RealtimeWindow = realtime::Window;

namespace
{
void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

TEST (RealtimeSafety, CountersSeeAllocationsAndLocks)
{
    // Guards the guard: the counters must notice what they are meant to catch.
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    RealtimeWindow window;
    // Through a volatile pointer, so that the compiler cannot drop the pair as unused.
    int* volatile p = new int (3);
    delete p;
    pthread_mutex_lock (&mutex);
    pthread_mutex_unlock (&mutex);
    EXPECT_EQ (realtime::allocations(), 1);
    EXPECT_EQ (realtime::mutexLocks(), 1);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    TarnwellAudioProcessor processor;
    setParameter (processor, "duck", 0.7f);
    processor.prepareToPlay (48000.0, 1000);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    const auto noise = testsignals::noise (1000, 99, 0.5f);

    // Walk through every algorithm, pre-delay jumps and SMART switches between blocks, so
    // that switching, crossfades, analysis frames and ring-outs all run inside the window.
    for (int block = 0; block < 400; ++block)
    {
        setParameter (processor, "type", static_cast<float> ((block / 40) % 3));
        setParameter (processor, "preDelay", block % 50 < 25 ? 20.0f : 180.0f);
        setParameter (processor, "smart", block % 120 < 60 ? 1.0f : 0.0f);
        setParameter (processor, "size", static_cast<float> (block % 10) / 10.0f);

        buffer.copyFrom (0, 0, noise.data(), 1000);
        buffer.copyFrom (1, 0, noise.data(), 1000);
        RealtimeWindow window;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (realtime::allocations(), 0) << "block " << block;
        ASSERT_EQ (realtime::mutexLocks(), 0) << "block " << block;
    }
}

TEST (RealtimeSafety, RestingAndWakingNeitherAllocateNorLock)
{
    TarnwellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 1000);
    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    const auto noise = testsignals::noise (1000, 7, 0.5f);

    // Bursts, then silence long enough to rest (its tail dies within the 6 s), then a wake in
    // the middle of a block, with SMART on and off and a type change while resting.
    bool rested = false;
    for (int block = 0; block < 1400; ++block)
    {
        const int phase = block % 350;
        setParameter (processor, "smart", block < 700 ? 1.0f : 0.0f);
        if (phase == 0 || phase == 300)
            setParameter (processor, "type", phase == 0 ? 1.0f : 2.0f);
        buffer.clear();
        if (phase < 5)
        {
            buffer.copyFrom (0, phase == 0 ? 500 : 0, noise.data(), phase == 0 ? 500 : 1000);
            buffer.copyFrom (1, phase == 0 ? 500 : 0, noise.data(), phase == 0 ? 500 : 1000);
        }
        RealtimeWindow window;
        processor.processBlock (buffer, midi);
        rested = rested || processor.getEngine().isResting();
        ASSERT_EQ (realtime::allocations(), 0) << "block " << block;
        ASSERT_EQ (realtime::mutexLocks(), 0) << "block " << block;
    }
    EXPECT_TRUE (rested);
}

TEST (RealtimeSafety, BypassAndTempoChangesNeitherAllocateNorLock)
{
    plugintest::TestPlayHead playHead;
    TarnwellAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.setPreDelaySyncMode (*tarnwell::PreDelaySync::modeFromShortName ("1/16d"));
    processor.prepareToPlay (48000.0, 1000);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    const auto noise = testsignals::noise (1000, 5, 0.5f);

    // The host's switch flips mid-fade and after it, while the tempo moves, drops out and returns.
    for (int block = 0; block < 300; ++block)
    {
        playHead.bpm = block % 37 == 0 ? 0.0 : 60.0 + static_cast<double> (block % 23) * 7.0;
        const bool bypassed = block % 7 < 3 || block % 50 == 20;
        buffer.copyFrom (0, 0, noise.data(), 1000);
        buffer.copyFrom (1, 0, noise.data(), 1000);
        RealtimeWindow window;
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        ASSERT_EQ (realtime::allocations(), 0) << "block " << block;
        ASSERT_EQ (realtime::mutexLocks(), 0) << "block " << block;
    }
    processor.setPlayHead (nullptr);
}

TEST (RealtimeSafety, AudioThreadStaysCleanWithAnEditorOpen)
{
    guitest::ensureJuceGui();
    TarnwellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // The audio runs on its own thread and counts only there; the editor polls, repaints and
    // changes parameters on this (the message) thread meanwhile.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, dirtyBlocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto noise = testsignals::noise (512, 7, 0.5f);
        while (! stop.load())
        {
            buffer.copyFrom (0, 0, noise.data(), 512);
            buffer.copyFrom (1, 0, noise.data(), 512);
            RealtimeWindow window;
            processor.processBlock (buffer, midi);
            if (realtime::allocations() != 0 || realtime::mutexLocks() != 0)
                dirtyBlocks.fetch_add (1);
            blocks.fetch_add (1);
        }
    });

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        for (int round = 0; round < 12; ++round)
        {
            setParameter (processor, "type", static_cast<float> (round % 3));
            setParameter (processor, "smart", round % 4 < 2 ? 1.0f : 0.0f);
            // Each round overlaps audio: the editor polls and repaints until a few more blocks ran.
            const int blocksBefore = blocks.load();
            const bool audioRan = messageloop::runUntil ([&] { return blocks.load() >= blocksBefore + 4; });
            EXPECT_TRUE (audioRan) << "the audio thread ran no blocks in round " << round;
            if (! audioRan)
                break;
            guitest::paintToImage (*editor);
        }
    }
    stop.store (true);
    audio.join();

    EXPECT_EQ (dirtyBlocks.load(), 0) << "of " << blocks.load() << " blocks";
}
