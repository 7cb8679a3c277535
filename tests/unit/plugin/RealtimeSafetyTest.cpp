// The audio thread must never allocate or take a lock. Every allocation and mutex lock in
// this test program goes through the counters below; they count only while a test says so.

#include "PluginProcessor.h"

#include "TestSignals.h"
#include "unit/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
thread_local int mutexLocks = 0;

void* countedAllocation (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct RealtimeWindow
{
    RealtimeWindow() { allocations = mutexLocks = 0; counting = true; }
    ~RealtimeWindow() { counting = false; }
};
} // namespace

void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto realLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++mutexLocks;
    return realLock (mutex);
}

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
    auto* p = new int (3);
    delete p;
    pthread_mutex_lock (&mutex);
    pthread_mutex_unlock (&mutex);
    EXPECT_EQ (allocations, 1);
    EXPECT_EQ (mutexLocks, 1);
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
        ASSERT_EQ (allocations, 0) << "block " << block;
        ASSERT_EQ (mutexLocks, 0) << "block " << block;
    }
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
            if (allocations != 0 || mutexLocks != 0)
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
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
            guitest::paintToImage (*editor);
        }
    }
    stop.store (true);
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (dirtyBlocks.load(), 0) << "of " << blocks.load() << " blocks";
}
