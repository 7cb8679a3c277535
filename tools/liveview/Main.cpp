// Shows the real editor on screen while the demo phrase plays through the processor in real
// time, and saves the window as PNG at 100 % and 200 % at the same moment of the phrase.
//
//   tarnwell-liveview <output folder> [seconds into the phrase, default 2.05] [seconds to measure, default 10]
//
// It also measures what the editor costs the process while everything runs: process CPU time
// less the time spent in processBlock, with the editor open at each zoom, against the same
// measure with no editor.
//
// Run it under a display (for instance xvfb-run -s "-screen 0 2400x1600x24").

#include "PhrasePlayer.h"

#include "../render/DemoPhrase.h"

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <iostream>
#include <utility>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double pauseSeconds = 1.6;   // lets the tail ring out between repeats
constexpr int baseWidth = 1100, baseHeight = 690;

// A long tail and SMART at full strength, so that the third note's onset (about 2 s into the
// phrase) lands on a ringing tail and the cut is deep enough to see.
constexpr std::pair<const char*, float> demoSettings[] { { "strength", 1.0f }, { "decay", 4.0f }, { "mix", 0.5f } };

/** Pumps messages until the loop next passes the given position. */
void waitForLoopPosition (const PhrasePlayer& player, double seconds)
{
    const int loops = player.getLoopsCompleted();
    // Wait for a fresh pass, so each grab shows the same moment after the same history.
    while (player.getLoopsCompleted() == loops)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    while (player.getLoopPositionSeconds() < seconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

void describeAnalysis (TarnwellAudioProcessor& processor)
{
    tarnwell::SmartSnapshot snapshot;
    processor.getEngine().getSmartAnalyser().copySnapshot (snapshot);
    std::cout << "  note " << snapshot.noteHz << " Hz (valid " << snapshot.pitchValid << "), partials "
              << snapshot.numPartials << ", clash cut " << snapshot.clashCutDb << " dB, frame " << snapshot.frameCounter
              << ", meters " << processor.meterLeft.load() << " / " << processor.meterRight.load() << "\n";
}

/** Share of one core the process spends outside processBlock while messages are pumped. */
double measureOutsideAudio (const PhrasePlayer& player, double seconds)
{
    const auto cpuStart = std::clock();
    const double audioStart = player.getProcessingSeconds();
    const double wallStart = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (static_cast<int> (seconds * 1000.0));
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
    const double cpu = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return (cpu - (player.getProcessingSeconds() - audioStart)) / wall;
}

/** The real window as the X server shows it, through ImageMagick's import when it is there. */
void grabScreen (juce::Component& window, const juce::File& file)
{
    juce::ChildProcess import;
    const juce::String crop = juce::String (window.getWidth()) + "x" + juce::String (window.getHeight()) + "+0+0";
    if (import.start (juce::StringArray { "import", "-window", "root", "-crop", crop, "+repage", file.getFullPathName() })
        && import.waitForProcessToFinish (20000) && import.getExitCode() == 0)
        std::cout << "saved the screen as " << file.getFullPathName() << "\n";
    else
        std::cout << "no screen grab (ImageMagick's import is needed for it)\n";
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: tarnwell-liveview <output folder> [seconds into the phrase]\n";
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const double grabSeconds = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 2.05;
    const double measureSeconds = argc > 3 ? juce::String (argv[3]).getDoubleValue() : 10.0;
    folder.createDirectory();

    // Count as a standalone application, so that JUCE installs its own X error handlers: a
    // display without a window manager lacks some of the atoms it asks for.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    TarnwellAudioProcessor processor;
    for (const auto& [id, value] : demoSettings)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    PhrasePlayer player (processor, synthesiseDemoPhrase (sampleRate), sampleRate, blockSize, pauseSeconds);
    player.start();
    const double withoutEditor = measureOutsideAudio (player, measureSeconds);
    std::cout << "without editor: " << 100.0 * withoutEditor << " % of one core outside processBlock\n";

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    int failures = 0;
    for (const int percent : { 100, 200 })
    {
        editor->setSize (baseWidth * percent / 100, baseHeight * percent / 100);
        // The first full paint at a new size is not what the editor costs from then on.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
        const double withEditor = measureOutsideAudio (player, measureSeconds);
        std::cout << "editor at " << percent << " %: " << 100.0 * withEditor << " % of one core outside processBlock, "
                  << 100.0 * (withEditor - withoutEditor) << " % more than without editor\n";

        waitForLoopPosition (player, grabSeconds);
        const double grabbedAt = player.getLoopPositionSeconds();
        const auto file = folder.getChildFile ("liveview-" + juce::String (percent) + ".png");
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        describeAnalysis (processor);
        grabScreen (*editor, folder.getChildFile ("liveview-" + juce::String (percent) + "-screen.png"));
        const bool saved = savePng (image, file);
        failures += saved ? 0 : 1;
        std::cout << (saved ? "saved " : "could not save ") << file.getFullPathName() << " (" << image.getWidth() << " x "
                  << image.getHeight() << ") at " << grabbedAt << " s into the phrase\n";
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    player.stop();
    return failures == 0 ? 0 : 1;
}
