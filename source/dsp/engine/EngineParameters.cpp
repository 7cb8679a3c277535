/*
 * Reads and writes EngineParameters fields by ParameterIndex, and pulls a record into the table's
 * ranges. A pointer-to-member lookup serves the thirteen float fields. type and smart have no
 * float field, so each function handles them by hand, and floatMember returns null for them.
 */
#include "dsp/engine/EngineParameters.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{
namespace
{
// The continuous parameters' fields, so that the range rules below need no per-parameter code.
float EngineParameters::*floatMember (ParameterIndex index) noexcept
{
    // There is no default branch: a value outside the enumerators falls through to the null
    // return.
    switch (index)
    {
        case ParameterIndex::preDelay:   return &EngineParameters::preDelay;
        case ParameterIndex::size:       return &EngineParameters::size;
        case ParameterIndex::decay:      return &EngineParameters::decay;
        case ParameterIndex::damping:    return &EngineParameters::damping;
        case ParameterIndex::character:  return &EngineParameters::character;
        case ParameterIndex::modulation: return &EngineParameters::modulation;
        case ParameterIndex::width:      return &EngineParameters::width;
        case ParameterIndex::lowCut:     return &EngineParameters::lowCut;
        case ParameterIndex::highCut:    return &EngineParameters::highCut;
        case ParameterIndex::strength:   return &EngineParameters::strength;
        case ParameterIndex::duck:       return &EngineParameters::duck;
        case ParameterIndex::mix:        return &EngineParameters::mix;
        case ParameterIndex::outputGain: return &EngineParameters::outputGain;
        case ParameterIndex::type:
        case ParameterIndex::smart:      break;
    }
    return nullptr;
}

// Assumes that row i of the parameter table and enumerator i are the same parameter.
ParameterIndex indexAt (size_t i) noexcept { return static_cast<ParameterIndex> (i); }
} // namespace

float EngineParameters::valueAt (ParameterIndex index) const noexcept
{
    if (index == ParameterIndex::type)
        return static_cast<float> (type);
    if (index == ParameterIndex::smart)
        return smart ? 1.0f : 0.0f;
    // Reached only for the float parameters, because type and smart returned above, so the member
    // pointer is not null.
    return this->*floatMember (index);
}

void EngineParameters::setValueAt (ParameterIndex index, float value) noexcept
{
    // The choice rounds to nearest, so 1.6 becomes 2, and it is not clamped here. For smart, a NaN
    // compares false with 0.5 and so turns the switch off.
    if (index == ParameterIndex::type)
        type = static_cast<int32_t> (std::round (value));
    else if (index == ParameterIndex::smart)
        smart = value > 0.5f;
    else
        this->*floatMember (index) = value;
}

EngineParameters engineParametersFromValues (const std::array<float, numParameters>& values) noexcept
{
    EngineParameters p;
    // Each value is stored as given, including NaN or values out of range; withinRanges is what
    // cleans them.
    for (size_t i = 0; i < values.size(); ++i)
        p.setValueAt (indexAt (i), values[i]);
    return p;
}

bool operator== (const EngineParameters& a, const EngineParameters& b) noexcept
{
    // Compares every field, including the int and the bool. Floats compare by value, so +0 and -0
    // count as equal.
    return a.type == b.type && a.preDelay == b.preDelay && a.size == b.size && a.decay == b.decay && a.damping == b.damping
        && a.character == b.character && a.modulation == b.modulation && a.width == b.width && a.lowCut == b.lowCut
        && a.highCut == b.highCut && a.smart == b.smart && a.strength == b.strength && a.duck == b.duck && a.mix == b.mix
        && a.outputGain == b.outputGain;
}

EngineParameters withinRanges (const EngineParameters& p) noexcept
{
    EngineParameters r = p;
    const auto& typeSpec = parameterSpec (ParameterIndex::type);
    // The type limits come from the table as floats and are cast to int before the clamp.
    r.type = std::clamp (p.type, static_cast<int32_t> (typeSpec.minimum), static_cast<int32_t> (typeSpec.maximum));

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        // A null member skips the type and smart rows: the type was clamped above, and a bool has
        // no range to hold.
        if (const auto member = floatMember (indexAt (i)))
        {
            const float value = r.*member;
            // NaN goes to the default, while an infinity is clamped like any other value, so +inf
            // becomes the row maximum.
            r.*member = std::isnan (value) ? row.defaultValue : std::clamp (value, row.minimum, row.maximum);
        }
    }
    return r;
}

} // namespace tarnwell
