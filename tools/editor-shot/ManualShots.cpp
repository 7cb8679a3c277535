// Makes the manual's pictures from the real editor while the demo phrase plays through the
// processor, so the displays show what a singer would see:
//   tarnwell-manual-shots <folder> [icon.png]
// The phrase is fed offline at 44.1 kHz and the editor polled as its timer would be, every
// 33 ms of audio, so the pictures come out the same on every run and on any machine. The
// whole editor and every panel are taken at 100 %, the displays close up at 200 %; then the
// pre-delay's note and minimum and the mix lock, each set as a user would. Every name and crop
// is in ManualPictures.h.

#include "EditorImages.h"
#include "ManualPictures.h"

#include "../render/DemoPhrase.h"
#include "../render/FixedTempoPlayHead.h"

#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PreDelaySync.h"

#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;   // the rate at which SMART's frame is the "46 ms" the manual names
constexpr int blockSize = 256;
constexpr double pollSeconds = 0.033;    // the panel's timer
constexpr double hostTempoBpm = 120.0;

void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Plays audio through the processor as a host would and polls the panel as its timer would. */
class PhraseFeed
{
public:
    PhraseFeed (TarnwellAudioProcessor& processorToFeed, TarnwellAudioProcessorEditor& panelToPoll)
        : processor (processorToFeed), panel (panelToPoll), phrase (synthesiseDemoPhrase (sampleRate))
    {
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~PhraseFeed() { processor.setPlayHead (nullptr); }

    /** Plays on from where the last call stopped until seconds into the phrase (silence after its end). */
    void playUntil (double seconds)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const int end = static_cast<int> (seconds * sampleRate);
        while (position < end)
        {
            block.clear();
            const int available = juce::jlimit (0, blockSize, phrase.getNumSamples() - position);
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, phrase, channel, position, available);
            processor.processBlock (block, midi);
            position += blockSize;
            sinceLastPoll += blockSize / sampleRate;
            if (sinceLastPoll >= pollSeconds)
                poll();
        }
        poll();
    }

    /** Lets a change the user made reach the processor and come back to the panel. */
    void settle() { playUntil (position / sampleRate + 0.1); }

private:
    void poll()
    {
        panel.pollProcessor();
        sinceLastPoll = 0.0;
    }

    TarnwellAudioProcessor& processor;
    TarnwellAudioProcessorEditor& panel;
    FixedTempoPlayHead playHead { hostTempoBpm };
    juce::AudioBuffer<float> phrase;
    int position = 0;
    double sinceLastPoll = 0.0;
};

/** Paints the window at percent and writes each picture's crop of it. */
bool writeCrops (tarnwell::ZoomableEditor& window, int percent, const juce::File& folder,
                 const std::vector<manual::Picture>& pictures)
{
    window.setZoomPercent (percent);
    const auto whole = editorimages::paintWindow (window);
    bool written = true;
    for (const auto& picture : pictures)
    {
        const auto area = (picture.panelArea.toFloat() * (percent / 100.0f)).toNearestInt();
        written = editorimages::writePng (whole.getClippedImage (area), folder.getChildFile (picture.fileName)) && written;
    }
    return written;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tarnwell-manual-shots <folder> [icon.png]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    TarnwellAudioProcessor processor;
    for (const auto& [id, value] : manual::phraseSettings)
        setParameter (processor, id, value);
    auto panelOwner = std::make_unique<TarnwellAudioProcessorEditor> (processor);
    auto& panel = *panelOwner;
    tarnwell::ZoomableEditor window (processor, std::move (panelOwner), editorimages::largeScreen());
    PhraseFeed feed (processor, panel);

    feed.playUntil (manual::liveMomentSeconds);
    bool written = writeCrops (window, 100, folder, manual::panelPictures);
    written = writeCrops (window, 200, folder, manual::displayPictures) && written;

    processor.setPreDelaySyncMode (tarnwell::PreDelaySync::modeFromShortName (manual::preDelayNote).value_or (0));
    feed.settle();
    written = writeCrops (window, 200, folder, { manual::preDelayNotePicture }) && written;

    processor.setPreDelaySyncMode (tarnwell::PreDelaySync::millisecondsMode);
    setParameter (processor, "preDelay", manual::preDelayBelowSmartFrameMs);
    feed.settle();
    written = writeCrops (window, 200, folder, { manual::preDelayMinimumPicture }) && written;

    processor.getPresetManager().setMixLocked (true);
    feed.settle();
    written = writeCrops (window, 200, folder, { manual::mixLockPicture }) && written;

    if (argc > 2)
    {
        window.setZoomPercent (200);
        const auto icon = editorimages::paintWindow (window)
                              .getClippedImage (manual::iconArea * 2)
                              .rescaled (manual::iconSize, manual::iconSize, juce::Graphics::highResamplingQuality);
        written = editorimages::writePng (icon, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) && written;
    }
    return written ? 0 : 1;
}
