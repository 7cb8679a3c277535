/*
 * Wraps one plug-in as a host sets it up. The constructor creates and initialises the component,
 * queries its audio processor, creates the controller the component names, and connects the two.
 * activateStereo must succeed before process is used, and saveState and restoreState move the
 * component's state as a byte chunk. Setup stops at the first failing step, recording it in error
 * and leaving later pointers null. The destructor deactivates, disconnects, terminates and
 * releases every pointer that is set.
 */
#include "PluginInstance.h"

#include "HostObjects.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <cstring>

namespace tarnwell::wintest
{
using namespace Steinberg;

namespace
{
// Returns the interface, or null when the object is null or refuses it; under FUnknown rules a
// successful query adds a reference that the caller must release.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

// Clearing the pointer lets the destructor run over a partly built instance without releasing
// anything twice.
template <typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

PluginInstance::PluginInstance (IPluginFactory& factory, const TUID componentClass, FUnknown* hostContext)
{
    void* created = nullptr;
    // Both a failed call and a success that returns a null pointer count as failure.
    if (factory.createInstance (componentClass, Vst::IComponent::iid, &created) != kResultOk || created == nullptr)
    {
        error = "factory did not create the component";
        return;
    }
    component = static_cast<Vst::IComponent*> (created);

    if (component->initialize (hostContext) != kResultOk)
    {
        error = "component refused to initialise";
        return;
    }

    // Queried from the component, so it holds its own reference, which the destructor releases
    // separately.
    processor = queryFrom<Vst::IAudioProcessor> (component);
    if (processor == nullptr)
    {
        error = "component has no IAudioProcessor";
        return;
    }

    TUID controllerClass {};
    if (component->getControllerClassId (controllerClass) != kResultOk)
    {
        error = "component names no controller class";
        return;
    }

    created = nullptr;
    if (factory.createInstance (controllerClass, Vst::IEditController::iid, &created) != kResultOk || created == nullptr)
    {
        error = "factory did not create the controller";
        return;
    }
    controller = static_cast<Vst::IEditController*> (created);

    if (controller->initialize (hostContext) != kResultOk)
    {
        error = "controller refused to initialise";
        return;
    }

    componentConnection = queryFrom<Vst::IConnectionPoint> (component);
    controllerConnection = queryFrom<Vst::IConnectionPoint> (controller);
    // Each side must accept the other. A failure sets error but keeps both pointers, so the
    // destructor still calls disconnect whenever both connection points exist.
    if (componentConnection == nullptr || controllerConnection == nullptr
        || componentConnection->connect (controllerConnection) != kResultOk
        || controllerConnection->connect (componentConnection) != kResultOk)
        error = "component and controller did not connect";
}

PluginInstance::~PluginInstance()
{
    // Processing is switched off before deactivation, the reverse of the order in activateStereo.
    if (active)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }
    releaseAndClear (componentConnection);
    releaseAndClear (controllerConnection);

    // The controller is terminated and released before the component, and both only after the
    // connection between them is undone.
    if (controller != nullptr)
        controller->terminate();
    releaseAndClear (controller);

    releaseAndClear (processor);
    if (component != nullptr)
        component->terminate();
    releaseAndClear (component);
}

bool PluginInstance::activateStereo (double sampleRate, int maxBlockSize)
{
    Vst::SpeakerArrangement stereoIn = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement stereoOut = Vst::SpeakerArr::kStereo;
    // The steps run in this order: bus arrangement, bus activation, processing setup, then
    // activation. Any refusal returns false with active still false, so the destructor will not
    // try to deactivate.
    if (processor->setBusArrangements (&stereoIn, 1, &stereoOut, 1) != kResultTrue)
        return false;

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        return false;

    if (component->setActive (true) != kResultOk)
        return false;

    // Set before setProcessing, whose result is ignored, so the destructor deactivates whenever
    // setActive has succeeded.
    active = true;
    processor->setProcessing (true);
    return true;
}

std::vector<std::vector<float>> PluginInstance::process (const std::vector<std::vector<float>>& input,
                                                         int blockSize, ParameterChanges& firstBlockChanges)
{
    // The input needs at least two channels of equal length, and channel 0 sets the sample count;
    // the output always has two channels.
    const auto numSamples = (int) input[0].size();
    std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) numSamples));
    // The scratch buffers hold one block and are reused. In a short last block only the first
    // count samples are copied in and out, so stale samples past them are never read back.
    std::vector<float> inLeft ((size_t) blockSize), inRight ((size_t) blockSize);
    std::vector<float> outLeft ((size_t) blockSize), outRight ((size_t) blockSize);
    float* inChannels[] = { inLeft.data(), inRight.data() };
    float* outChannels[] = { outLeft.data(), outRight.data() };

    Vst::AudioBusBuffers inBus {};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inChannels;
    Vst::AudioBusBuffers outBus {};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outChannels;

    ParameterChanges noChanges;
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int count = std::min (blockSize, numSamples - start);
        std::copy_n (input[0].begin() + start, count, inLeft.begin());
        std::copy_n (input[1].begin() + start, count, inRight.begin());
        data.numSamples = count;
        // Later blocks get an empty list, so the first block's changes are not delivered again.
        data.inputParameterChanges = (start == 0) ? &firstBlockChanges : &noChanges;

        // A failed block discards everything processed so far, and callers treat the empty result
        // as failure.
        if (processor->process (data) != kResultOk)
            return {};

        std::copy_n (outLeft.begin(), count, output[0].begin() + start);
        std::copy_n (outRight.begin(), count, output[1].begin() + start);
    }
    return output;
}

std::vector<char> PluginInstance::saveState()
{
    MemoryStream stream;
    if (component->getState (&stream) != kResultOk)
        return {};

    const auto* bytes = stream.getData();
    // Copies the stream's bytes out; if getState refuses, the result is an empty vector.
    return std::vector<char> (bytes, bytes + stream.getSize());
}

bool PluginInstance::restoreState (const std::vector<char>& state)
{
    // The host hands the same chunk to the component and then to its controller.
    MemoryStream componentStream (const_cast<char*> (state.data()), (TSize) state.size());
    // If the component refuses the chunk, this returns here without touching the controller.
    if (component->setState (&componentStream) != kResultOk)
        return false;

    // JUCE's controller takes its values from the connected component and then answers
    // with the SDK base class's kNotImplemented, so only its values tell whether it worked.
    MemoryStream controllerStream (const_cast<char*> (state.data()), (TSize) state.size());
    // Each side reads from its own stream over the same bytes, so both start at the first byte.
    controller->setComponentState (&controllerStream);
    return true;
}

} // namespace tarnwell::wintest
