/*
 * Counts every '<' before parsing and refuses text holding more than largestXmlTagCount of them.
 */
#include "XmlLimits.h"

namespace tarnwell
{

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    int tags = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++tags > largestXmlTagCount)
            return nullptr;

    return juce::XmlDocument::parse (text);
}

} // namespace tarnwell
