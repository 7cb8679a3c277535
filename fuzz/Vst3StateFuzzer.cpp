// The state a VST3 host hands back to the built bundle, through the plug-in's VST3 wrapper
// (which first takes off its own trailer) and then the processor. The bundle is loaded once
// through JUCE's VST3 hosting; each input becomes the component state of a host chunk.

#include "FuzzSupport.h"

#include <cstdint>

namespace
{
juce::AudioPluginInstance& hostedInstance()
{
    static juce::AudioPluginInstance* instance = []
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, TARNWELL_VST3_BUNDLE);
        juce::String error;
        auto created = types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        fuzzsupport::expect (created != nullptr, "bundle does not load", error);
        return created.release();
    }();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::initialiseJuce();
    auto& instance = hostedInstance();

    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    instance.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    for (auto* parameter : instance.getParameters())
    {
        const float value = parameter->getValue();
        fuzzsupport::expect (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "hosted parameter out of range",
                             parameter->getName (100) + " = " + juce::String (value));
    }
    return 0;
}
