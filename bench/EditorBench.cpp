// The editor's own cost on the message thread, at 100 % and 200 %, software renderer.
//   editorFullPaint: one paint of the whole window (what opening or resizing costs).
//   editorMeterRepaint: the window painted only where the output meter sits, as it is on
//                    every tick once the meter is there (30 times a second).
//   editorOnScreen:  the window on screen for three seconds with audio running and the
//                    33 ms poll ticking; message_thread_cpu_pct is the message thread's CPU
//                    time (poll, paints, blits) per second of wall time, in % of one core.
//                    The message loop sleeps until its next event, as a host's does.
//   editorIdleOnScreen: editorOnScreen without audio, so nothing changes on screen: the floor
//                    that the poll and JUCE's own timers (tooltips, mouse, vblank) cost.
//                    Needs a display large enough for 200 %:
//   xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" build/tarnwell-juce-bench --benchmark_filter=editor

#include "plugin/PluginProcessor.h"
#include "VirtualDisplay.h"
#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>
#include <thread>

#if JUCE_LINUX
 #include <sys/resource.h>
#endif

namespace
{
/** JUCE's GUI for the length of one benchmark: torn down before the program's statics are. */
struct JuceGui
{
    JuceGui() { testdisplay::defineWindowManagerAtoms(); }
    juce::ScopedJuceInitialiser_GUI juce;
};

std::unique_ptr<tarnwell::ZoomableEditor> openEditor (TarnwellAudioProcessor& processor, int percent)
{
    auto window = std::make_unique<tarnwell::ZoomableEditor> (
        processor, std::make_unique<TarnwellAudioProcessorEditor> (processor),
        [] { return std::optional<juce::Rectangle<int>> ({ 0, 0, 3840, 2160 }); });
    window->setZoomPercent (percent);
    return window;
}

/** The host's audio thread, running the processor in real time until destroyed. */
class RealtimeAudio
{
public:
    explicit RealtimeAudio (TarnwellAudioProcessor& processor)
        : thread ([this, &processor] {
              constexpr int blockSize = 512;
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;
              juce::Random random (11);
              auto next = std::chrono::steady_clock::now();
              while (! stop.load())
              {
                  for (int c = 0; c < 2; ++c)
                      for (int n = 0; n < blockSize; ++n)
                          buffer.setSample (c, n, random.nextFloat() * 0.4f - 0.2f);
                  processor.processBlock (buffer, midi);
                  next += std::chrono::microseconds (blockSize * 1000000 / 48000);
                  std::this_thread::sleep_until (next);
              }
          })
    {
    }

    ~RealtimeAudio()
    {
        stop.store (true);
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Dispatches messages for a while the way a host's loop does: asleep until the next event.
    (runDispatchLoopUntil wakes every millisecond to look, a cost of its own no host has.)
    Afterwards the loop is stopped for good: call it once per message manager. */
void runMessageLoopLikeAHost (int milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstance();
    juce::Timer::callAfterDelay (milliseconds, [messageManager] { messageManager->stopDispatchLoop(); });
    messageManager->runDispatchLoop();
}

double threadCpuSeconds()
{
   #if JUCE_LINUX
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
   #else
    return 0.0;
   #endif
}

void editorFullPaint (benchmark::State& state)
{
    JuceGui gui;
    TarnwellAudioProcessor processor;
    auto window = openEditor (processor, static_cast<int> (state.range (0)));
    juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        window->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (500, 300));
    }
}
BENCHMARK (editorFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

void editorMeterRepaint (benchmark::State& state)
{
    JuceGui gui;
    TarnwellAudioProcessor processor;
    const auto percent = static_cast<int> (state.range (0));
    auto window = openEditor (processor, percent);
    juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true, juce::SoftwareImageType());
    const auto meter = tarnwell::layout::meter * percent / 100;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (meter);
        window->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (meter.getCentreX(), meter.getCentreY()));
    }
}
BENCHMARK (editorMeterRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

/** The window on screen for three seconds a go, with or without audio running. */
void measureOnScreen (benchmark::State& state, bool withAudio)
{
    JuceGui gui;
    if (! JUCE_LINUX || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run) and per-thread CPU times (Linux)");
        return;
    }
    TarnwellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::optional<RealtimeAudio> audio;
    if (withAudio)
        audio.emplace (processor);
    auto window = openEditor (processor, static_cast<int> (state.range (0)));
    window->addToDesktop (0);
    window->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);   // first paint out of the way

    double cpuSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state)
    {
        const double cpuStart = threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        runMessageLoopLikeAHost (3000);
        cpuSeconds += threadCpuSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["message_thread_cpu_pct"] = 100.0 * cpuSeconds / wallSeconds;
}

void editorOnScreen (benchmark::State& state)
{
    measureOnScreen (state, true);
}
BENCHMARK (editorOnScreen)->Arg (100)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);

void editorIdleOnScreen (benchmark::State& state)
{
    measureOnScreen (state, false);
}
BENCHMARK (editorIdleOnScreen)->Arg (100)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
