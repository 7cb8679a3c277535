#pragma once

#include "plugin/session/SoundSettings.h"
#include "presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tarnwell
{

/** Presets as the plug-in uses them: the factory table, applying a record to the parameters,
    and reading and writing user preset files. It works on the parameter tree it is given and
    runs on the message thread. It also remembers the preset bar's last choice, so that a
    reopened editor shows it again. */
class PresetManager
{
public:
    /** `stateLock` is the processor's lock over the state tree (see TarnwellAudioProcessor). */
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::CriticalSection& stateLock);

    /** Every parameter to the record's value, or to its default where the record leaves it out,
        each in one move (a host is told of those that change, once); with the mix lock on, the
        mix stays as it is. */
    void applyPreset (const FactoryPreset& preset);

    /** The mix lock: while on, loading a preset keeps the dry/wet mix the engineer set. It is no
        parameter (a host must not automate it) but a property of the state tree, as the zoom is,
        so the session keeps it. */
    bool isMixLocked() const;
    void setMixLocked (bool locked);
    static const juce::Identifier mixLockProperty;

    /** The preset the playing sound came from, as the preset bar shows it; the bar sets it when
        it loads, imports or saves one. It travels with the sound (undo, A/B) and the session. */
    SoundSettings::Origin getOrigin() const;
    void setOrigin (const SoundSettings::Origin& origin);

    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }

    /** The current values as a preset document. */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& name) const;

    /** Writes the current values as the user preset of that name; false for an unsafe name or a failed write. */
    bool saveUserPreset (const juce::String& name);

    /** Reads a preset document into a record; false when it is none or holds no known value. */
    bool readPresetXml (const juce::XmlElement& root, FactoryPreset& record) const;

    /** Applies the user preset of that name; false (changing nothing) when it is missing or damaged. */
    bool loadUserPreset (const juce::String& name);

    /** Copies a preset file from anywhere into the user folder and applies it; its name, or an
        empty string when the file is no preset. */
    juce::String importPresetFile (const juce::File& file);

    // The preset bar's last choice of bank and preset, kept while the editor is closed.
    int currentBankIndex = 0;
    juce::String currentPresetName;

private:
    juce::AudioProcessorValueTreeState& parameters;
    const juce::CriticalSection& stateLock;
    std::vector<FactoryPreset> factoryPresets;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace tarnwell
