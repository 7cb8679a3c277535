#include "plugin/PresetManager.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetStore.h"
#include "presets/XmlLimits.h"
#include "plugin/Parameters.h"

#include <cmath>

namespace tarnwell
{
namespace
{
constexpr const char* rootTag = "TarnwellPreset";
constexpr const char* valueTag = "P";
constexpr const char* formatVersion = "1.0.1";
} // namespace

const juce::Identifier PresetManager::mixLockProperty { "mixLock" };

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree), factoryPresets (createFactoryPresets())
{
}

void PresetManager::applyPreset (const FactoryPreset& preset)
{
    // A locked mix is never touched, not even for a moment on its way through the default.
    const auto* keptMix = isMixLocked() ? parameters.getParameter (ids::mix) : nullptr;

    // Defaults first, so nothing the preset leaves out keeps the previous preset's value.
    for (auto* parameter : parameters.processor.getParameters())
        if (parameter != keptMix)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    // convertTo0to1 clamps into the range and snaps to the interval before normalising; only a
    // NaN would pass through it, and such a value keeps the default.
    for (const auto& [id, value] : preset.values)
        if (auto* parameter = parameters.getParameter (juce::String (id)); parameter != nullptr && parameter != keptMix && ! std::isnan (value))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool PresetManager::isMixLocked() const
{
    return static_cast<bool> (parameters.state.getProperty (mixLockProperty, false));
}

void PresetManager::setMixLocked (bool locked)
{
    parameters.state.setProperty (mixLockProperty, locked, nullptr);
}

std::unique_ptr<juce::XmlElement> PresetManager::createPresetXml (const juce::String& name) const
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("name", name);
    root->setAttribute ("version", formatVersion);

    for (const auto* id : parameterIds)
    {
        const auto* parameter = parameters.getParameter (id);
        auto* element = root->createNewChildElement (valueTag);
        element->setAttribute ("id", id);
        element->setAttribute ("v", static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())));
    }

    return root;
}

bool PresetManager::saveUserPreset (const juce::String& name)
{
    if (! PresetStore::isSafePresetName (name))
        return false;

    return PresetStore::writePresetDocument (*createPresetXml (name), PresetStore::getUserPresetFile (name));
}

bool PresetManager::readPresetXml (const juce::XmlElement& root, FactoryPreset& record) const
{
    if (! root.getTagName().equalsIgnoreCase (rootTag))
        return false;

    record.name = root.getStringAttribute ("name").toStdString();
    record.bank.clear();
    record.values.clear();

    for (const auto* element : root.getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto id = element->getStringAttribute ("id");
        if (parameters.getParameter (id) == nullptr)
            continue;

        // A missing or unreadable v counts as 0; "nan" must not reach a parameter.
        auto value = withBoundedExponent (element->getStringAttribute ("v")).getDoubleValue();
        if (std::isnan (value))
            value = 0.0;

        record.values[id.toStdString()] = static_cast<float> (value);
    }

    return ! record.values.empty();
}

bool PresetManager::loadUserPreset (const juce::String& name)
{
    if (! PresetStore::isSafePresetName (name))
        return false;

    const auto document = PresetStore::parsePresetFile (PresetStore::getUserPresetFile (name));
    FactoryPreset record;
    if (document == nullptr || ! readPresetXml (*document, record))
        return false;

    applyPreset (record);
    return true;
}

juce::String PresetManager::importPresetFile (const juce::File& file)
{
    const auto document = PresetStore::parsePresetFile (file);
    FactoryPreset record;
    if (document == nullptr || ! readPresetXml (*document, record))
        return {};

    // The file's base name is the preset's name; the name inside the file is only informative.
    const auto name = file.getFileNameWithoutExtension();

    // A name the folder cannot hold is applied without being copied, like a copy that failed.
    if (PresetStore::isSafePresetName (name))
    {
        const auto target = PresetStore::getUserPresetFile (name);
        if (! target.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        {
            document->setAttribute ("name", name);
            PresetStore::writePresetDocument (*document, target);
        }
    }

    applyPreset (record);
    return name;
}

} // namespace tarnwell
