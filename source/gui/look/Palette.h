#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnwell
{

/** The editor's named colours: a dark panel with a violet accent. */
namespace Palette
{
inline const juce::Colour background { 0xff0a0b10 };
inline const juce::Colour plate { 0xff12141b };
inline const juce::Colour panel { 0xff191c26 };
inline const juce::Colour ink { 0xfff3f5f9 };
inline const juce::Colour inkDim { 0xff98a0b3 };
inline const juce::Colour accent { 0xffa78bff };
inline const juce::Colour accentDeep { 0xff6d4aff };
inline const juce::Colour accentLight { 0xffd2a8ff };
inline const juce::Colour cyan { 0xff22d3ee };
inline const juce::Colour pink { 0xffff5c8a };
inline const juce::Colour red { 0xffff4d6a };
} // namespace Palette

/** The colour with its alpha byte replaced (0..255), as the panel's drawing gives alphas. */
inline juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha (static_cast<juce::uint8> (juce::jlimit (0, 255, alpha)));
}

} // namespace tarnwell
