#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <string>
#include <vector>

namespace tarnwell::wintest
{

class ParameterChanges;

/** One plug-in instance set up the way a host does it: the component and its edit
    controller, both initialised and connected to each other. */
class PluginInstance
{
public:
    PluginInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentClass,
                    Steinberg::FUnknown* hostContext);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    /** Empty when everything was created; otherwise the step that failed. */
    const std::string& setupError() const { return error; }

    /** Stereo in and out at the given rate, then active and processing. */
    bool activateStereo (double sampleRate, int maxBlockSize);

    /** Runs the input through the plug-in in blocks; the changes go with the first block. */
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input,
                                             int blockSize, ParameterChanges& firstBlockChanges);

    std::vector<char> saveState();
    /** Gives the chunk to the component and its controller; false if the component refused it. */
    bool restoreState (const std::vector<char>& state);

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    bool active = false;
    std::string error;
};

} // namespace tarnwell::wintest
