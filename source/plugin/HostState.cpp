#include "plugin/HostState.h"

#include "presets/XmlLimits.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
/** JUCE's binary XML chunk, read as getXmlFromBinary does, but through the bounded parser:
    the magic number, a positive text length, and no more text than the chunk holds. */
std::unique_ptr<juce::XmlElement> parseChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4));
    if (textLength <= 0)
        return {};

    return parseBoundedXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, std::min (sizeInBytes - 8, textLength)));
}

/** A damaged or hand-edited project may carry any number as a value. JUCE passes NaN straight
    into a parameter, so each value is made finite and brought inside its range before the tree
    sees it: NaN takes the default, anything else ends at the nearest end of the range. Values
    that are already sound are left exactly as they were written. */
void tameRestoredValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        // JUCE reads the text again when the tree is replaced, so a text its reader cannot take
        // is replaced here first.
        const auto text = child.getProperty (valueProperty).toString();
        if (const auto bounded = withBoundedExponent (text); bounded != text)
            child.setProperty (valueProperty, bounded, nullptr);

        const auto range = parameter->getNormalisableRange();
        const auto value = static_cast<double> (child.getProperty (valueProperty));
        if (std::isnan (value))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else if (value < range.start || value > range.end)
            child.setProperty (valueProperty, std::clamp (value, static_cast<double> (range.start), static_cast<double> (range.end)), nullptr);
    }
}
} // namespace

void HostState::write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

void HostState::read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto xml = parseChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    tameRestoredValues (state, parameters);
    parameters.replaceState (state);
}

} // namespace tarnwell
