#pragma once

#include "CheckReport.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace tarnwell::wintest
{

/** The factory's vendor, and its classes: one audio effect and its controller. Fills
    componentClass with the effect's class ID and returns false when there is none. */
bool checkFactory (CheckReport& report, Steinberg::IPluginFactory& factory, Steinberg::TUID componentClass);

/** Buses, processing of an impulse, parameter titles, and state saved by one instance and
    restored into a second. */
void checkInstances (CheckReport& report, Steinberg::IPluginFactory& factory,
                     const Steinberg::TUID componentClass, Steinberg::FUnknown* hostContext);

/** The strings and numbers of the module's version resource. */
void checkVersionResource (CheckReport& report, const std::wstring& modulePath);

} // namespace tarnwell::wintest
