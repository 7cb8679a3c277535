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

/** The text with every byte that does not begin a whole UTF-8 sequence replaced by U+FFFD. JUCE
    steps through a string by its lead bytes, so a broken sequence at the end of damaged data
    would make its reader run past the terminating zero. */
juce::String withWholeUtf8Sequences (const char* bytes, size_t numBytes);

/** A number's text as JUCE reads it, except that an exponent of more than six digits (which
    JUCE's reader gathers in an int and overflows) is replaced by what it means: infinity for
    a positive exponent, zero for a negative one. */
juce::String withBoundedExponent (const juce::String& number);

/** JUCE's parse of the text, made safe as above, or nullptr when it could nest too deeply,
    holds a processing instruction after the XML declaration (JUCE's reader loops for ever on
    one that is followed by text inside an element) or a document type (entities that name each
    other recurse until the stack runs out). Our documents never have either. */
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

} // namespace tarnwell
