// Times TARNWELL's built VST3 bundle against the open LV2 reverbs Linux users reach for, all
// hosted in one process through JUCE's own plug-in hosting, as a DAW would run them.
//
//   tarnwell-compare [--seconds S] [--runs N] [--bundle PATH]
//
// Each plug-in runs at its defaults (TARNWELL once on ROOM and once on PLATE) over the same
// stereo noise at 48 kHz in 256-sample blocks. Only processBlock is timed; each figure is the
// best of N runs of S seconds of audio, and every run is printed to show the spread.
// --bundle times another build of TARNWELL.vst3 than the one built beside this program.

#include "SpeedRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
struct Contestant
{
    juce::String label;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<double> secondsPerAudioSecond;
    double best() const { return *std::min_element (secondsPerAudioSecond.begin(), secondsPerAudioSecond.end()); }
};

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, juce::AudioPluginFormat& format,
                                                 const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
    {
        std::fprintf (stderr, "tarnwell-compare: no %s plug-in found at %s\n",
                      format.getName().toRawUTF8(), identifier.toRawUTF8());
        return {};
    }
    juce::String error;
    auto instance = formats.createPluginInstance (*types[0], speedrun::sampleRate, speedrun::blockSize, error);
    if (instance == nullptr)
        std::fprintf (stderr, "tarnwell-compare: cannot load %s: %s\n", identifier.toRawUTF8(), error.toRawUTF8());
    return instance;
}

/** Puts TARNWELL's algorithm choice on the given type, as a user would on its Type control. */
bool chooseType (juce::AudioPluginInstance& instance, const juce::String& type)
{
    for (auto* parameter : instance.getParameters())
    {
        if (parameter->getName (100) != "Type")
            continue;
        parameter->setValueNotifyingHost (parameter->getValueForText (type));
        return parameter->getCurrentValueAsText().equalsIgnoreCase (type);
    }
    return false;
}

int argumentValue (const juce::StringArray& arguments, const juce::String& name, int fallback)
{
    const auto index = arguments.indexOf (name);
    return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1].getIntValue() : fallback;
}

void printRatio (const char* text, const Contestant& theirs, const Contestant& ours, double goal)
{
    const auto ratio = theirs.best() / ours.best();
    std::printf ("%-34s %5.2fx  (goal >= %.1fx: %s)\n", text, ratio, goal, ratio >= goal ? "met" : "not met");
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);
    const auto audioSeconds = argumentValue (arguments, "--seconds", 60);
    const auto runs = argumentValue (arguments, "--runs", 3);
    const auto bundleIndex = arguments.indexOf ("--bundle");
    const juce::String bundle = bundleIndex >= 0 && bundleIndex + 1 < arguments.size() ? arguments[bundleIndex + 1]
                                                                                       : juce::String (TARNWELL_VST3_BUNDLE);
    if (audioSeconds < 1 || runs < 1)
    {
        std::fprintf (stderr, "usage: tarnwell-compare [--seconds S] [--runs N] [--bundle PATH]  (S and N at least 1)\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::AudioPluginFormatManager formats;
    auto* vst3 = new juce::VST3PluginFormat();
    auto* lv2 = new juce::LV2PluginFormat();
    formats.addFormat (vst3);
    formats.addFormat (lv2);

    std::vector<Contestant> contestants;
    contestants.push_back ({ "TARNWELL ROOM (VST3)", load (formats, *vst3, bundle), {} });
    contestants.push_back ({ "Dragonfly Room Reverb (LV2)", load (formats, *lv2, "urn:dragonfly:room"), {} });
    contestants.push_back ({ "TARNWELL PLATE (VST3)", load (formats, *vst3, bundle), {} });
    contestants.push_back ({ "Dragonfly Plate Reverb (LV2)", load (formats, *lv2, "urn:dragonfly:plate"), {} });
    for (const auto& contestant : contestants)
        if (contestant.instance == nullptr)
            return 1;
    if (! chooseType (*contestants[0].instance, "Room") || ! chooseType (*contestants[2].instance, "Plate"))
    {
        std::fprintf (stderr, "tarnwell-compare: cannot set TARNWELL's Type parameter\n");
        return 1;
    }

    for (auto& contestant : contestants)
        if (! speedrun::prepare (*contestant.instance))
        {
            std::fprintf (stderr, "tarnwell-compare: %s does not play stereo in and out\n", contestant.label.toRawUTF8());
            return 1;
        }

    std::printf ("48 kHz, %d-sample blocks, stereo noise, %d s of audio per run, best of %d runs\n",
                 speedrun::blockSize, audioSeconds, runs);
    // Runs take turns, so a slow moment of the machine spreads over all of them alike.
    const speedrun::Noise noise;
    for (int run = 0; run < runs; ++run)
        for (auto& contestant : contestants)
            contestant.secondsPerAudioSecond.push_back (speedrun::timeProcessing (*contestant.instance, noise, audioSeconds) / audioSeconds);

    std::printf ("%-30s %14s   %s\n", "plug-in", "ms per s audio", "every run");
    for (const auto& contestant : contestants)
    {
        std::printf ("%-30s %14.3f  ", contestant.label.toRawUTF8(), 1000.0 * contestant.best());
        for (const auto seconds : contestant.secondsPerAudioSecond)
            std::printf (" %.3f", 1000.0 * seconds);
        std::printf ("\n");
    }
    printRatio ("Dragonfly Room / TARNWELL ROOM", contestants[1], contestants[0], 2.5);
    printRatio ("Dragonfly Plate / TARNWELL PLATE", contestants[3], contestants[2], 0.6);

    for (auto& contestant : contestants)
        contestant.instance->releaseResources();
    return 0;
}
