// Times TARNWELL's built VST3 bundle against the open LV2 reverbs Linux users reach for, all
// hosted in one process through JUCE's own plug-in hosting, as a DAW would run them.
//
//   tarnwell-compare [--seconds S] [--runs N] [--bundle PATH]
//
// Each plug-in runs at its defaults (TARNWELL on ROOM, on PLATE, on PLATE with SMART off, and
// on SPRING) over the same stereo noise at 48 kHz in 256-sample blocks. Only processBlock is
// timed; each figure is the best of N runs of S seconds of audio, and every run is printed to
// show the spread. Then a session: eight instances of each at once, S seconds of noise, their
// tails left to die untimed, and S seconds of silence timed. Last, the memory an instance
// takes, prepared and played.
// --bundle times another build of TARNWELL.vst3 than the one built beside this program.

#include "ResidentMemory.h"
#include "SilenceRun.h"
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

/** Sets a control by its name to a value typed as its text, as a user would. */
bool setControl (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    for (auto* parameter : instance.getParameters())
    {
        if (parameter->getName (100) != name)
            continue;
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        return parameter->getCurrentValueAsText().equalsIgnoreCase (text);
    }
    return false;
}

constexpr int sessionInstances = 8;
/** Untimed silence after the noise, for the tails to die away (TARNWELL's default decay and
    the Dragonfly reverbs' fall below -100 dBFS well within it). */
constexpr double tailSeconds = 12.0;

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
    contestants.push_back ({ "TARNWELL PLATE SMART off (VST3)", load (formats, *vst3, bundle), {} });
    contestants.push_back ({ "TARNWELL SPRING (VST3)", load (formats, *vst3, bundle), {} });
    for (const auto& contestant : contestants)
        if (contestant.instance == nullptr)
            return 1;
    if (! setControl (*contestants[0].instance, "Type", "Room") || ! setControl (*contestants[2].instance, "Type", "Plate")
        || ! setControl (*contestants[4].instance, "Type", "Plate") || ! setControl (*contestants[4].instance, "Smart", "Off")
        || ! setControl (*contestants[5].instance, "Type", "Spring"))
    {
        std::fprintf (stderr, "tarnwell-compare: cannot set TARNWELL's Type or Smart parameter\n");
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
    printRatio ("Dragonfly Room / TARNWELL ROOM", contestants[1], contestants[0], 3.0);
    printRatio ("Dragonfly Plate / TARNWELL PLATE", contestants[3], contestants[2], 1.2);
    printRatio ("SMART on / SMART off (PLATE)", contestants[2], contestants[4], 1.3);
    for (auto& contestant : contestants)
        contestant.instance->releaseResources();

    // A session: several instances at once, noise, then the silence after their tails.
    struct Kind
    {
        const char* label;
        juce::AudioPluginFormat* format;
        juce::String identifier;
    };
    const Kind kinds[] { { "TARNWELL defaults: PLATE (VST3)", vst3, bundle }, { "Dragonfly Room Reverb (LV2)", lv2, "urn:dragonfly:room" },
                         { "Dragonfly Plate Reverb (LV2)", lv2, "urn:dragonfly:plate" } };
    std::printf ("\n%d instances at once: %d s of noise, %.0f s untimed for the tails, %d s of silence timed\n",
                 sessionInstances, audioSeconds, tailSeconds, audioSeconds);
    std::printf ("%-30s %14s %14s %8s %14s\n", "plug-in", "noise ms/s", "silence ms/s", "ratio", "MiB/instance");
    for (const auto& kind : kinds)
    {
        // Memory: what eight more instances add once the plug-in's code is loaded and warm.
        auto first = load (formats, *kind.format, kind.identifier);
        if (first == nullptr || ! speedrun::prepare (*first))
            return 1;
        const auto before = residentBytes();
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> session;
        for (int i = 0; i < sessionInstances; ++i)
        {
            session.push_back (load (formats, *kind.format, kind.identifier));
            if (session.back() == nullptr || ! speedrun::prepare (*session.back()))
                return 1;
        }
        const auto costs = silencerun::measure (session, noise, audioSeconds, tailSeconds);
        const auto perInstance = static_cast<double> (residentBytes() - before) / sessionInstances / (1024.0 * 1024.0);
        std::printf ("%-30s %14.3f %14.3f %7.1fx %14.2f\n", kind.label, 1000.0 * costs.noisePerInstance,
                     1000.0 * costs.silencePerInstance, costs.noisePerInstance / costs.silencePerInstance, perInstance);
        for (auto& instance : session)
            instance->releaseResources();
        first->releaseResources();
    }
    std::printf ("goal: TARNWELL's silence at least 20x cheaper than its noise, per instance\n");
    return 0;
}
