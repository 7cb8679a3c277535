// The editor's timer copies SMART's snapshot on the message thread while the audio thread keeps
// publishing. Here a real reader thread does the same, as fast as it can, while the engine runs;
// under ThreadSanitizer (scripts/test-sanitizers.sh) any unguarded access between the two shows.

#include "TestSignals.h"
#include "dsp/engine/ReverbEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST (AnalysisFeedThreads, ReaderCopiesWholeSnapshotsWhileAudioRuns)
{
    constexpr double rate = 48000.0;
    constexpr int chunk = tarnwell::ReverbEngine::maxChunk;
    constexpr int chunks = static_cast<int> (3.0 * rate / chunk);

    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    engine.setAnalysisShown (true);   // as with an editor open
    tarnwell::EngineParameters parameters;
    parameters.smart = true;
    parameters.mix = 0.5f;

    std::atomic<bool> audioDone { false };
    std::atomic<int> copies { 0 }, badCopies { 0 };
    std::atomic<uint32_t> lastFrame { 0 };

    std::thread reader ([&] {
        uint32_t previous = 0;
        do
        {
            tarnwell::SmartSnapshot copy;
            engine.getSmartAnalyser().copySnapshot (copy);
            bool sound = copy.frameCounter >= previous && copy.numPartials >= 0
                         && copy.numPartials <= tarnwell::SmartSnapshot::maxPartials && std::isfinite (copy.noteHz)
                         && std::isfinite (copy.clashCutDb) && copy.clashCutDb <= 0.0f;
            for (size_t band = 0; band < copy.tailDb.size(); ++band)
                sound = sound && std::isfinite (copy.tailDb[band]) && copy.removedDb[band] <= 0.0f;
            badCopies += sound ? 0 : 1;
            previous = copy.frameCounter;
            lastFrame = previous;
            ++copies;
        } while (! audioDone.load());
    });

    // A held chord an octave apart from a detuned one, so that there is something to cut.
    const auto dry = testsignals::sine (static_cast<size_t> (chunks * chunk), 220.0, rate, 0.3f);
    const auto clash = testsignals::sine (static_cast<size_t> (chunks * chunk), 233.0, rate, 0.3f);
    std::vector<float> left (chunk), right (chunk);
    for (int c = 0; c < chunks; ++c)
    {
        for (int i = 0; i < chunk; ++i)
        {
            const auto n = static_cast<size_t> (c * chunk + i);
            left[static_cast<size_t> (i)] = c < chunks / 2 ? clash[n] : dry[n];
            right[static_cast<size_t> (i)] = left[static_cast<size_t> (i)];
        }
        engine.process (left.data(), right.data(), chunk, parameters);
        // Now and then the editor may also look while the analyser is between frames.
        if (c % 64 == 0)
            std::this_thread::yield();
    }
    audioDone = true;
    reader.join();

    EXPECT_GT (copies.load(), 0);
    EXPECT_EQ (badCopies.load(), 0);
    // The audio thread drops a frame whenever the reader holds the lock, never all of them.
    EXPECT_GT (lastFrame.load(), 0u);
}
