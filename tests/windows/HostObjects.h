#pragma once

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <string>
#include <vector>

namespace tarnwell::wintest
{

/** The plug-in's strings come as UTF-16; every text checked here is plain ASCII. */
std::string toAscii (const Steinberg::Vst::TChar* text);

/** Answers queryInterface for one interface plus FUnknown. The objects are owned by the
    test and outlive every plug-in instance, so the reference count is only for show. */
template <typename Interface>
class HostObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requestedIid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (requestedIid, Interface::iid)
            || Steinberg::FUnknownPrivate::iidEqual (requestedIid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class HostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override;
};

/** One parameter value at the start of the block, as a host sends a parameter change. */
class ParameterValue : public HostObject<Steinberg::Vst::IParamValueQueue>
{
public:
    ParameterValue (Steinberg::Vst::ParamID idToSet, double normalisedValue);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& valueOut) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue,
                                            Steinberg::int32& index) override;

private:
    Steinberg::Vst::ParamID id;
    double value;
};

/** The parameter changes of one block; also serves as an empty list. */
class ParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    void add (Steinberg::Vst::ParamID id, double normalisedValue) { values.emplace_back (id, normalisedValue); }
    void clear() { values.clear(); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) values.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&,
                                                                   Steinberg::int32& index) override;

private:
    std::vector<ParameterValue> values;
};

} // namespace tarnwell::wintest
