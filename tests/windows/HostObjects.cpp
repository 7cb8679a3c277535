/*
 * Implements the host-side VST3 objects the tests hand to the plug-in: a host application that
 * gives its name and creates no objects, and a parameter-change list in which each queued
 * parameter has exactly one point at sample offset 0 and nothing can be added.
 */
#include "HostObjects.h"

namespace tarnwell::wintest
{
using namespace Steinberg;

// Stops at a zero unit or a null pointer, which gives an empty string; units outside 1 to 127
// become '?', so a title holding 233 reads as "?" and fails its comparison.
std::string toAscii (const Vst::TChar* text)
{
    std::string result;
    for (; text != nullptr && *text != 0; ++text)
        result += (*text > 0 && *text < 128) ? (char) *text : '?';
    return result;
}

tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    const char* text = "TARNWELL Windows test host";
    int i = 0;
    // The cap of 127 keeps the terminator written below inside the 128 units of String128.
    for (; text[i] != 0 && i < 127; ++i)
        name[i] = (Vst::TChar) text[i];
    name[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    // The instances are connected directly, so the plug-in never needs host messages.
    *obj = nullptr;
    return kNotImplemented;
}

ParameterValue::ParameterValue (Vst::ParamID idToSet, double normalisedValue)
    : id (idToSet), value (normalisedValue)
{
}

tresult PLUGIN_API ParameterValue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut)
{
    if (index != 0)
        return kInvalidArgument;

    sampleOffset = 0;
    valueOut = value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValue::addPoint (int32, Vst::ParamValue, int32& index)
{
    index = -1;
    return kNotImplemented;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    // Negative indices and those at or past the count return null rather than reading the vector.
    return (index >= 0 && index < getParameterCount()) ? &values[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID&, int32& index)
{
    // The plug-in has no output parameters; nothing it writes here is read.
    index = -1;
    return nullptr;
}

} // namespace tarnwell::wintest
