/*
 * Feeds a looped phrase through the processor block by block on a thread of its own, paced to
 * wall-clock time. The constructor builds a stereo loop holding the phrase followed by silence.
 * start prepares the processor and launches run, which copies each block out of the loop, calls
 * processBlock, and publishes the position, loop count and processing time through atomics that
 * other threads read. stop, which the destructor also calls, asks the thread to exit and waits up
 * to two seconds.
 */
#include "PhrasePlayer.h"

PhrasePlayer::PhrasePlayer (TarnwellAudioProcessor& owner, juce::AudioBuffer<float> phrase, double rate, int samplesPerBlock,
                            double pauseSeconds)
    : juce::Thread ("phrase player"),
      processor (owner),
      sampleRate (rate),
      blockSize (samplesPerBlock),
      loopLength (phrase.getNumSamples() + static_cast<int> (pauseSeconds * rate))
{
    loop.setSize (2, loopLength);
    // The cleared tail past the phrase is the pause. For example, 4.4 s at 48 kHz plus a 1 s pause
    // gives 211200 + 48000 = 259200 samples.
    loop.clear();
    // A mono phrase feeds both channels, because jmin maps channel 1 to channel 0 when the phrase
    // has only one channel.
    for (int channel = 0; channel < 2; ++channel)
        loop.copyFrom (channel, 0, phrase, juce::jmin (channel, phrase.getNumChannels() - 1), 0, phrase.getNumSamples());
}

PhrasePlayer::~PhrasePlayer()
{
    stop();
}

void PhrasePlayer::start()
{
    // The layout and prepareToPlay must both be done before startThread, because run calls
    // processBlock at once.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    startThread (juce::Thread::Priority::highest);
}

void PhrasePlayer::stop()
{
    stopThread (2000);
}

void PhrasePlayer::run()
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    // One block's duration, for example 512 samples at 48 kHz is about 10.67 ms.
    const double blockMs = 1000.0 * blockSize / sampleRate;
    double due = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        // The modulo wraps reads past the loop's end back to its start, so a block that straddles
        // the end gets the pause's last samples followed by the phrase's first.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, loop.getSample (channel, (position + i) % loopLength));
        const double started = juce::Time::getMillisecondCounterHiRes();
        processor.processBlock (block, midi);
        processingSeconds = processingSeconds.load() + (juce::Time::getMillisecondCounterHiRes() - started) * 0.001;

        position += blockSize;
        if (position >= loopLength)
        {
            // Subtracting rather than resetting to zero keeps the overshoot, so playback stays in
            // phase with the loop.
            position -= loopLength;
            ++loopsCompleted;
        }
        loopPositionSeconds = position / sampleRate;

        // Keep to the wall clock as a sound card would: one block per block's worth of time.
        due += blockMs;
        // due advances by a fixed step rather than from the current time, so processing time and
        // sleep overshoot do not build up into drift. When the thread is behind, it skips the
        // sleep and catches up; waits under 1 ms are also skipped.
        const double wait = due - juce::Time::getMillisecondCounterHiRes();
        if (wait > 1.0)
            juce::Thread::sleep (static_cast<int> (wait));
    }
}
