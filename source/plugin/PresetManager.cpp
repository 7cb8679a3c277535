#include "plugin/PresetManager.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetStore.h"
#include "presets/StoredValue.h"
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

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::CriticalSection& lock)
    : parameters (parameterTree), stateLock (lock), factoryPresets (createFactoryPresets())
{
}

void PresetManager::applyPreset (const FactoryPreset& preset)
{
    // A host saving meanwhile gets the sound before or after, never half of each.
    const juce::ScopedLock stateLocked (stateLock);
    // A locked mix is never touched.
    const auto* keptMix = isMixLocked() ? parameters.getParameter (ids::mix) : nullptr;

    // Each parameter moves once, straight from its value to the preset's (to its default where
    // the preset leaves it out), so that no audio block and no host's automation sees a sound
    // between the two. convertTo0to1 clamps into the range and snaps to the interval before
    // normalising; a NaN in the record counts as left out.
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ranged == keptMix)
            continue;

        float target = ranged->getDefaultValue();
        if (const auto listed = preset.values.find (ranged->getParameterID().toStdString()); listed != preset.values.end() && ! std::isnan (listed->second))
            target = ranged->convertTo0to1 (listed->second);
        if (ranged->getValue() != target)
            ranged->setValueNotifyingHost (target);
    }
}

bool PresetManager::isMixLocked() const
{
    const juce::ScopedLock stateLocked (stateLock);
    return static_cast<bool> (parameters.state.getProperty (mixLockProperty, false));
}

void PresetManager::setMixLocked (bool locked)
{
    const juce::ScopedLock stateLocked (stateLock);
    parameters.state.setProperty (mixLockProperty, locked, nullptr);
}

SoundSettings::Origin PresetManager::getOrigin() const
{
    const juce::ScopedLock stateLocked (stateLock);
    return SoundSettings::originIn (parameters.state);
}

void PresetManager::setOrigin (const SoundSettings::Origin& origin)
{
    const juce::ScopedLock stateLocked (stateLock);
    SoundSettings::storeOrigin (parameters.state, origin);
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

        // A missing v, or one that is no number, gives the default as in a host state or a slot.
        const auto stored = element->hasAttribute ("v") ? juce::var (element->getStringAttribute ("v")) : juce::var();
        record.values[id.toStdString()] = storedValueFor (*parameters.getParameter (id), stored);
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
