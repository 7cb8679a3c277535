// What hosts do to editors: open and close them while audio runs, show two at once,
// resize them to odd sizes, and destroy them with a timer tick due.

#include "MessageLoop.h"
#include "TestSignals.h"

#include "unit/gui/EditorTestSupport.h"

#include <atomic>
#include <thread>

using namespace tarnwell;

namespace
{
/** Runs the processor on its own thread, as a host's audio thread would, until destroyed. */
class AudioThread
{
public:
    explicit AudioThread (TarnwellAudioProcessor& processor)
        : thread ([this, &processor] {
              juce::AudioBuffer<float> buffer (2, 256);
              juce::MidiBuffer midi;
              const auto noise = testsignals::noise (256, 5, 0.3f);
              while (! stop.load())
              {
                  buffer.copyFrom (0, 0, noise.data(), 256);
                  buffer.copyFrom (1, 0, noise.data(), 256);
                  processor.processBlock (buffer, midi);
                  blocks.fetch_add (1);
                  std::this_thread::yield();
              }
          })
    {
    }

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

class EditorLifetime : public guitest::GuiTest
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 256); }
    TarnwellAudioProcessor processor;
};

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST_F (EditorLifetime, OpensAndClosesManyTimesWhileAudioRuns)
{
    AudioThread audio (processor);
    for (int i = 0; i < 25; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        guitest::setParameter (processor, "type", static_cast<float> (i % 3));
        runMessageLoop (i % 4 == 0 ? 70 : 5);
        if (i % 5 == 0)
            guitest::paintToImage (*editor);
    }
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_TRUE (messageloop::runUntil ([&] { return audio.blocks.load() > 0; })) << "the audio thread ran no block";
}

TEST_F (EditorLifetime, TwoEditorsOfTwoInstancesAtOnce)
{
    TarnwellAudioProcessor other;
    AudioThread audio (processor);
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> second (other.createEditorIfNeeded());
    guitest::setParameter (other, "type", 2.0f);

    const auto characterCaption = [] (juce::AudioProcessorEditor& editor) {
        return guitest::panelOf (editor).getKnob (layout::characterKnob)->label.getText();
    };
    EXPECT_TRUE (messageloop::runUntil ([&] { return characterCaption (*second) == "DRIP"; }))
        << "the second editor, switched to SPRING, still shows " << characterCaption (*second);
    EXPECT_EQ (characterCaption (*first), "DIFFUSION");

    first.reset();
    runMessageLoop (50);
    guitest::paintToImage (*second);
}

TEST_F (EditorLifetime, OddHostSizesKeepThePanelWhole)
{
    auto window = guitest::openEditor (processor);
    const juce::Rectangle<int> sizes[] { { 0, 0, 1, 1 }, { 0, 0, 0, 0 }, { 0, 0, 5000, 10 }, { 0, 0, 1101, 691 },
                                         { 0, 0, 3, 2000 }, { 0, 0, 440, 276 }, { 0, 0, 2200, 1380 } };
    for (const auto& size : sizes)
    {
        window->setBounds (size);
        const auto transform = window->getContent()->getTransform();
        EXPECT_GT (transform.mat00, 0.0f) << size.toString();
        EXPECT_EQ (transform.mat00, transform.mat11) << size.toString();
        EXPECT_EQ (window->getContent()->getBounds(), juce::Rectangle<int> (0, 0, 1100, 690));
        if (! size.isEmpty())
            guitest::paintToImage (*window);
    }
}

TEST_F (EditorLifetime, DestroyedWithATimerTickDue)
{
    AudioThread audio (processor);
    for (int i = 0; i < 10; ++i)
    {
        auto window = guitest::openEditor (processor);
        // Long enough for the timer to have fired and to be about to fire again.
        runMessageLoop (30 + i * 3);
        window.reset();
        runMessageLoop (40);
    }
    SUCCEED();
}

// The engine leaves out the analysis that only feeds the displays while no panel shows it: each
// panel counts itself in and out, whichever way it was made, two at once included.
TEST_F (EditorLifetime, TheAnalysisForTheDisplaysRunsWhileAPanelIsOpen)
{
    guitest::setParameter (processor, "smart", 0.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto analysing = [&] {
        buffer.clear();
        processor.processBlock (buffer, midi);
        return processor.getEngine().isAnalysisRunning();
    };

    EXPECT_FALSE (analysing());
    auto first = guitest::openEditor (processor);
    EXPECT_TRUE (analysing());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    first.reset();
    EXPECT_TRUE (analysing()) << "one panel is still open";
    second.reset();
    EXPECT_FALSE (analysing());
}
