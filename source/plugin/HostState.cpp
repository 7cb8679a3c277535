#include "plugin/HostState.h"

#include "presets/StoredValue.h"
#include "presets/XmlLimits.h"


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

/** A damaged or hand-edited project may carry any text as a value. JUCE passes NaN straight
    into a parameter and reads a text without a number as 0, so each value is made a number in
    range before the tree sees it, by the rule every stored value follows (storedValueFor).
    Values that are already sound are left exactly as they were written. */
void tameRestoredValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        const auto stored = child.getProperty (valueProperty);
        const auto number = storedNumber (stored);
        const auto& range = parameter->getNormalisableRange();
        // JUCE reads the text again when the tree is replaced, so a text its reader would take
        // for another number (a long exponent) is replaced too.
        const bool sound = number.has_value() && *number >= range.start && *number <= range.end
                           && withBoundedExponent (stored.toString()) == stored.toString();
        if (! sound)
            child.setProperty (valueProperty, storedValueFor (*parameter, stored), nullptr);
    }
}
} // namespace

void HostState::write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool HostState::read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto xml = parseChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    auto state = juce::ValueTree::fromXml (*xml);
    tameRestoredValues (state, parameters);
    parameters.replaceState (state);
    return true;
}

} // namespace tarnwell
