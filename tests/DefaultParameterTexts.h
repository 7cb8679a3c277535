#pragma once

#include <array>
#include <utility>

namespace testdata
{
/** What a host lists for a fresh instance, in host order: each parameter's name and its default
    as text. Written out by hand, so that a changed name, default or text format shows here. */
inline constexpr std::array<std::pair<const char*, const char*>, 15> defaultParameterTexts { {
    { "Type", "Plate" }, { "Pre-Delay", "30 ms" }, { "Size", "50%" }, { "Decay", "2.20 s" },
    { "Damping", "7.0 kHz" }, { "Character", "50%" }, { "Modulation", "30%" }, { "Width", "100%" },
    { "Low Cut", "120 Hz" }, { "High Cut", "11.0 kHz" }, { "Smart", "On" }, { "Smart Strength", "60%" },
    { "Duck", "0%" }, { "Dry/Wet", "30%" }, { "Output Gain", "0.0 dB" },
} };
} // namespace testdata
