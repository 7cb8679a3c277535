#pragma once

// A host's audio thread for the hosted-plug-in tests: blocks of quiet noise through the plug-in
// until destroyed, so that an editor opens and closes while audio runs, as it does in a DAW.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

class HostAudioThread
{
public:
    HostAudioThread (juce::AudioPluginInstance& instance, int blockSize)
        : thread ([this, &instance, blockSize] {
              juce::AudioBuffer<float> block (2, blockSize);
              juce::MidiBuffer midi;
              juce::Random noise (3);
              while (! stop.load())
              {
                  for (int c = 0; c < 2; ++c)
                      for (int n = 0; n < blockSize; ++n)
                          block.setSample (c, n, noise.nextFloat() * 0.2f - 0.1f);
                  instance.processBlock (block, midi);
                  blocks.fetch_add (1);
                  std::this_thread::sleep_for (std::chrono::milliseconds (2));
              }
          })
    {
    }

    ~HostAudioThread()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};
