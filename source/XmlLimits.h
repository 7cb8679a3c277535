#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarnwell
{

/** Documents from outside (host state, preset files) hold about twenty elements. JUCE's XML
    reader, the element tree and the value tree made from it recurse once per level of nesting,
    so a few hundred thousand levels overflow the stack and crash the host. The number of '<'
    bounds the depth, is cheap to count and cannot be hidden by any markup. */
inline constexpr int largestXmlTagCount = 1024;

/** JUCE's parse of the text, or nullptr when the text could nest deeper than that. */
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

} // namespace tarnwell
