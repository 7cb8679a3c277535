// tarnwell-lv2-turtle BUNDLE: adds to the built TARNWELL.lv2 what JUCE's LV2 wrapper does not
// write: the plug-in's class (a reverb, and a doap:Project, which its maintainer and release
// need) and the factory presets by bank and name. Run after JUCE's own turtle writer, whose
// manifest it extends.
//
// Each preset is listed in the manifest with its bank and name and an rdfs:seeAlso to
// presets.ttl, which holds its state: the usual layout of a bundle's own presets, by which
// hosts tell them from the user's (Ardour lists a preset without one as the user's, and its
// "remove" would rewrite the installed manifest).
//
// JUCE's wrapper restores a state from a base64 string under <URI:StateString>, the same chunk
// a VST3 host stores, so each preset is the state of a fresh instance with that preset applied.

#include "plugin/PluginProcessor.h"

#include <iostream>
#include <vector>

namespace
{
const juce::String pluginUri (JucePlugin_LV2URI);

juce::String slug (const juce::String& text)
{
    juce::String result;
    for (const auto c : text.toLowerCase())
        result << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : "-");
    return result;
}

juce::String turtleString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String presetState (const tarnwell::FactoryPreset& preset)
{
    TarnwellAudioProcessor processor;
    processor.getPresetManager().applyPreset (preset);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state.toBase64Encoding();
}

constexpr const char* presetsFile = "presets.ttl";

juce::String presetUri (const tarnwell::FactoryPreset& preset)
{
    return pluginUri + ":preset:" + slug (preset.bank) + ":" + slug (preset.name);
}

/** What the manifest adds: the class, the state property, the banks and each preset's entry. */
juce::String describe (const std::vector<tarnwell::FactoryPreset>& presets)
{
    juce::String ttl;
    ttl << "\n# Added by tarnwell-lv2-turtle.\n"
           "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n"
        << "<" << pluginUri << "> a lv2:ReverbPlugin , doap:Project .\n\n"
        << "<" << pluginUri << ":StateString> a rdf:Property ;\n"
           "\trdfs:label \"TARNWELL state\" .\n\n";

    juce::StringArray banksDone;
    for (const auto& preset : presets)
    {
        const auto bank = juce::String (preset.bank);
        const auto bankUri = pluginUri + ":bank:" + slug (bank);
        if (! banksDone.contains (bank))
        {
            banksDone.add (bank);
            ttl << "<" << bankUri << "> a pset:Bank ;\n"
                << "\trdfs:label " << turtleString (bank) << " .\n\n";
        }
        ttl << "<" << presetUri (preset) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\tpset:bank <" << bankUri << "> ;\n"
            << "\trdfs:label " << turtleString (preset.name) << " ;\n"
            << "\trdfs:seeAlso <" << presetsFile << "> .\n\n";
    }
    return ttl;
}

/** presets.ttl: each preset's state. */
juce::String presetStates (const std::vector<tarnwell::FactoryPreset>& presets)
{
    juce::String ttl;
    ttl << "# Written by tarnwell-lv2-turtle: the factory presets' states, listed in manifest.ttl.\n"
           "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    for (const auto& preset : presets)
        ttl << "<" << presetUri (preset) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\tstate:state [ <" << pluginUri << ":StateString> " << turtleString (presetState (preset)) << " ] .\n\n";
    return ttl;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tarnwell-lv2-turtle BUNDLE_FOLDER\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto manifest = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("manifest.ttl");
    const auto text = manifest.loadFileAsString();
    // JUCE's writer starts the manifest afresh on every build; one run adds to it once.
    if (! text.contains ("@prefix pset:") || text.contains ("tarnwell-lv2-turtle"))
    {
        std::cerr << "tarnwell-lv2-turtle: " << manifest.getFullPathName() << " is not JUCE's fresh manifest\n";
        return 1;
    }
    TarnwellAudioProcessor reference;
    const auto& presetList = reference.getPresetManager().getFactoryPresets();
    const auto states = manifest.getSiblingFile (presetsFile);
    if (! states.replaceWithText (presetStates (presetList), false, false, "\n")
        || ! manifest.appendText (describe (presetList), false, false, "\n"))
    {
        std::cerr << "tarnwell-lv2-turtle: cannot write " << manifest.getParentDirectory().getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
