// tarnwell-render: runs audio files through the real TARNWELL processor offline.

#include "AudioFileIo.h"
#include "DemoPhrase.h"
#include "FixedTempoPlayHead.h"
#include "OfflineRenderer.h"
#include "ParameterSetter.h"
#include "plugin/PluginProcessor.h"
#include "PresetArguments.h"
#include "RenderOptions.h"

#include <iostream>

namespace
{
// Used both to synthesise the demo phrase and as its output rate.
constexpr double demoSampleRate = 48000.0;
// Inputs longer than this many seconds get a progress bar.
constexpr double progressBarAboveSeconds = 5.0;

// The default exit code is 1; usage errors return 2 from run instead.
int fail (const juce::String& message, int code = 1)
{
    std::cerr << "tarnwell-render: error: " << message << std::endl;
    return code;
}

void drawProgress (double fraction)
{
    constexpr int width = 40;
    // Both counts are rounded. For example, 0.51 gives 0.51 * 40 + 0.5 = 20.9, so 20 marks and
    // 51%. The carriage return redraws the same line on stderr, which keeps stdout clean for the
    // summary.
    const int filled = static_cast<int> (fraction * width + 0.5);
    std::cerr << "\r[" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), '.')
              << "] " << static_cast<int> (fraction * 100.0 + 0.5) << "%" << std::flush;
    // The newline comes only at completion, so the finished bar stays on screen.
    if (fraction >= 1.0)
        std::cerr << std::endl;
}

juce::String formatDb (float linear)
{
    // Zero maps to "-inf"; otherwise gainToDecibels is floored at -200 dB.
    return linear > 0.0f ? juce::String (juce::Decibels::gainToDecibels (linear, -200.0f), 1) + " dBFS" : "-inf dBFS";
}

int run (const juce::StringArray& arguments)
{
    juce::String error;
    // An empty result with no error means help was asked for, so usage goes to stdout with exit
    // code 0; a real error prints usage to stderr and returns 2.
    const auto options = parseRenderOptions (arguments, error);
    if (! options)
    {
        if (error.isEmpty())
        {
            std::cout << renderUsage();
            return 0;
        }
        std::cerr << "tarnwell-render: error: " << error << "\n" << renderUsage();
        return 2;
    }

    // Before the processor, which holds on to it.
    FixedTempoPlayHead playHead (options->tempoBpm);
    TarnwellAudioProcessor processor;

    // Listing does not end the run; the presets, settings and render that follow still happen.
    if (options->listPresets)
        std::cout << describePresets (processor);

    // The preset is applied first, so the per-parameter settings below override its values.
    if (const auto presetError = applyPresetArguments (processor, *options); presetError.isNotEmpty())
        return fail (presetError);

    for (const auto& [id, text] : options->settings)
        if (const auto setError = setParameterFromText (processor.getParameterTree(), id, text); setError.isNotEmpty())
            return fail (setError);

    if (options->preDelaySyncMode)
        processor.setPreDelaySyncMode (*options->preDelaySyncMode);
    processor.setPlayHead (&playHead);

    // Saving happens after every setting, so the saved preset captures the command-line values. A
    // run without an output path (listing or saving only) ends here.
    if (const auto saveError = savePresetArgument (processor, *options); saveError.isNotEmpty())
        return fail (saveError);
    if (options->outputPath.isEmpty())
        return 0;

    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->outputPath);
    // The path is checked before the input is read or anything is rendered, so a bad path fails at
    // once.
    if (! checkOutputPath (outputFile, error))
        return fail (error);

    LoadedAudio audio;
    juce::String inputName;
    if (options->demo)
    {
        audio.buffer = synthesiseDemoPhrase (demoSampleRate);
        audio.sampleRate = demoSampleRate;
        audio.bitsPerSample = 24;
        inputName = "demo phrase";
    }
    else
    {
        const auto inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->inputPath);
        if (! readAudioFile (inputFile, audio, error))
            return fail (error);
        inputName = inputFile.getFileName();
    }

    // An explicit tail wins; otherwise the processor's tail length at the given tempo is used. For
    // example, 2.5 s at 44.1 kHz rounds to 110250 samples.
    const double tailSeconds = options->tailSeconds.value_or (processor.tailLengthSecondsAt (options->tempoBpm));
    const int tailSamples = static_cast<int> (std::lround (tailSeconds * audio.sampleRate));

    // Measured on the input only. For example, at 48 kHz the bar appears above 240000 samples.
    const bool showProgress = audio.buffer.getNumSamples() > progressBarAboveSeconds * audio.sampleRate;
    juce::AudioBuffer<float> output;
    const auto statistics = renderOffline (processor, audio.buffer, audio.sampleRate, options->blockSize, tailSamples,
                                           output, showProgress ? std::function<void (double)> (drawProgress) : nullptr);

    if (! writeWavFile (outputFile, output, audio.sampleRate, audio.bitsPerSample, error))
        return fail (error);

    // A measured processing time of zero reports a speed of 0 instead of dividing by zero.
    const double speed = statistics.processingSeconds > 0.0 ? statistics.audioSeconds / statistics.processingSeconds : 0.0;
    std::cout << "rendered " << inputName << " -> " << outputFile.getFileName() << ": "
              << juce::String (statistics.audioSeconds, 2) << " s at " << juce::String (audio.sampleRate, 0) << " Hz"
              << " (tail " << juce::String (tailSeconds, 2) << " s), peak " << formatDb (statistics.peak)
              << ", " << juce::String (speed, 1) << "x real time"
              << (audio.wasMono ? "; mono input processed as two identical channels, written as stereo" : "")
              << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The parameter tree's timers and listeners expect a message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;
    // The loop starts at 1 to skip the program name, and each argument is decoded as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return run (arguments);
}
