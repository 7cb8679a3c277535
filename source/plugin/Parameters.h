#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>
#include <functional>

namespace tarnwell
{

/** The fifteen parameter IDs, in layout, host-index, snapshot and preset-file order. */
namespace ids
{
inline constexpr const char* type = "type";
inline constexpr const char* preDelay = "preDelay";
inline constexpr const char* size = "size";
inline constexpr const char* decay = "decay";
inline constexpr const char* damping = "damping";
inline constexpr const char* character = "character";
inline constexpr const char* modulation = "modulation";
inline constexpr const char* width = "width";
inline constexpr const char* lowCut = "lowCut";
inline constexpr const char* highCut = "highCut";
inline constexpr const char* smart = "smart";
inline constexpr const char* strength = "strength";
inline constexpr const char* duck = "duck";
inline constexpr const char* mix = "mix";
inline constexpr const char* outputGain = "outputGain";
} // namespace ids

/** Where each parameter sits in that order: an index into parameterIds. */
enum class ParameterIndex : size_t
{
    type, preDelay, size, decay, damping, character, modulation,
    width, lowCut, highCut, smart, strength, duck, mix, outputGain
};

inline constexpr int numParameters = static_cast<int> (ParameterIndex::outputGain) + 1;

inline constexpr std::array<const char*, numParameters> parameterIds {
    ids::type, ids::preDelay, ids::size, ids::decay, ids::damping, ids::character, ids::modulation,
    ids::width, ids::lowCut, ids::highCut, ids::smart, ids::strength, ids::duck, ids::mix, ids::outputGain
};

struct FloatRange
{
    float start, end, interval, skew;
};

using ValueToText = std::function<juce::String (float, int)>;
using TextToValue = std::function<float (const juce::String&)>;

/** A float parameter with our text conversions; an empty textToValue reads the leading number. */
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               FloatRange range, float defaultValue,
                                                               ValueToText valueToText, TextToValue textToValue);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace tarnwell
