#include "presets/XmlLimits.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tarnwell
{
namespace
{
/** Length of the UTF-8 sequence that starts at bytes[0], or 0 when none starts there. */
size_t wholeSequenceLength (const unsigned char* bytes, size_t available)
{
    const unsigned char lead = bytes[0];
    const size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                                                     : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;
    return length;
}
} // namespace

juce::String withWholeUtf8Sequences (const char* bytes, size_t numBytes)
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes);
    juce::MemoryOutputStream out (numBytes + 1);
    size_t i = 0;
    while (i < numBytes && data[i] != 0)
    {
        const auto length = wholeSequenceLength (data + i, numBytes - i);
        if (length == 0)
        {
            // U+FFFD, the replacement character: unlike '?' it can never complete any markup.
            out.write ("\xef\xbf\xbd", 3);
            ++i;
            continue;
        }
        out.write (data + i, length);
        i += length;
    }
    return out.toUTF8();
}

juce::String withBoundedExponent (const juce::String& number)
{
    const int e = number.indexOfAnyOf ("eE");
    if (e < 0)
        return number;

    int i = e + 1;
    const bool negativeExponent = number[i] == '-';
    if (number[i] == '-' || number[i] == '+')
        ++i;
    while (number[i] == '0')
        ++i;
    int digits = 0;
    while (number[i + digits] >= '0' && number[i + digits] <= '9')
        ++digits;
    if (digits <= 6)
        return number;

    if (negativeExponent)
        return "0";
    return number.trimStart().startsWithChar ('-') ? "-inf" : "inf";
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    const auto wholeText = withWholeUtf8Sequences (raw, std::strlen (raw));
    const char* bytes = wholeText.toRawUTF8();
    const size_t numBytes = std::strlen (bytes);
    // '<' never occurs inside a multi-byte sequence, so the raw bytes can be counted.
    if (std::count (bytes, bytes + numBytes, '<') > largestXmlTagCount)
        return nullptr;

    const std::string_view view (bytes, numBytes);
    const auto declaration = view.find_first_not_of (" \t\r\n\xef\xbb\xbf");
    const bool startsWithDeclaration = declaration != std::string_view::npos && view.compare (declaration, 2, "<?") == 0;
    if (view.find ("<?", startsWithDeclaration ? declaration + 2 : 0) != std::string_view::npos)
        return nullptr;

    // Nor a document type: JUCE expands entities that name each other until the stack runs out.
    for (auto at = view.find ("<!"); at != std::string_view::npos; at = view.find ("<!", at + 2))
        if (view.compare (at + 2, 2, "--") != 0 && view.compare (at + 2, 7, "[CDATA[") != 0)
            return nullptr;

    return juce::XmlDocument::parse (wholeText);
}

} // namespace tarnwell
