// Writes the fuzzers' seed corpora from the real thing, so the seeds always match today's formats:
//   tarnwell-fuzz-seeds OUTDIR  ->  OUTDIR/state, OUTDIR/vst3, OUTDIR/preset
// state: the processor's chunks at its defaults and after a few factory presets; vst3: the
// component states the built bundle gives a host for the same settings; preset: preset files.

#include "FuzzSupport.h"

#include <iostream>

namespace
{
// Reads the hosted wrapper's chunk as JUCE binary XML and base64-decodes the text of its
// IComponent child. If the chunk does not parse or has no such child, it returns an empty block.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostChunk)
{
    juce::MemoryBlock state;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), static_cast<int> (hostChunk.getSize())))
        if (const auto* component = xml->getChildByName ("IComponent"))
            state.fromBase64Encoding (component->getAllSubText());
    return state;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tarnwell-fuzz-seeds OUTDIR\n";
        // Exit codes: 2 for wrong usage, 1 when the bundle cannot be loaded, 0 once all seeds are
        // written.
        return 2;
    }
    fuzzsupport::initialiseJuce();
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    for (const auto* folder : { "state", "vst3", "preset" })
        out.getChildFile (folder).createDirectory();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, TARNWELL_VST3_BUNDLE);
    juce::String error;
    // Only the bundle's first plugin type is used. An empty type list and a failed instance both
    // end in exit code 1.
    auto hosted = types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    if (hosted == nullptr)
    {
        std::cerr << "cannot load " << TARNWELL_VST3_BUNDLE << ": " << error << "\n";
        return 1;
    }

    TarnwellAudioProcessor processor;
    const auto& factory = processor.getPresetManager().getFactoryPresets();
    // Step 0 saves the defaults, and each later step applies factory[i - 1]. With 13 presets, i
    // runs 0, 6, 12, giving the defaults, factory[5] and factory[11]. The <= bound keeps i - 1
    // inside the list.
    for (size_t i = 0; i <= factory.size(); i += 6)
    {
        const auto name = i == 0 ? juce::String ("defaults") : juce::String (factory[i - 1].name);
        if (i > 0)
            processor.getPresetManager().applyPreset (factory[i - 1]);
        // Only the seed for factory[5] has uiScale set to 150 before the chunk is saved.
        if (i == 6)
            processor.getParameterTree().state.setProperty ("uiScale", 150, nullptr);

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        out.getChildFile ("state").getChildFile (name + ".bin").replaceWithData (chunk.getData(), chunk.getSize());

        hosted->setStateInformation (nullptr, 0);
        const auto hostedParameters = hosted->getParameters();
        // Parameters are copied by position as normalised values, up to the shorter of the two
        // lists.
        for (int p = 0; p < tarnwell::numParameters && p < hostedParameters.size(); ++p)
            hostedParameters[p]->setValueNotifyingHost (processor.getParameters()[p]->getValue());
        juce::MemoryBlock hostChunk;
        hosted->getStateInformation (hostChunk);
        const auto state = componentState (hostChunk);
        out.getChildFile ("vst3").getChildFile (name + ".bin").replaceWithData (state.getData(), state.getSize());

        // The preset file takes the same name as that step's state and vst3 seeds.
        out.getChildFile ("preset").getChildFile (name + ".twpreset").replaceWithText (processor.getPresetManager().createPresetXml (name)->toString());
    }
    std::cout << "seeds written to " << out.getFullPathName() << "\n";
    return 0;
}
