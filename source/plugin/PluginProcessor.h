#pragma once

#include "plugin/Parameters.h"
#include "dsp/engine/ReverbEngine.h"
#include "presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** One TARNWELL instance as the host sees it: parameters, bus layout, the audio callback,
    state, presets and the levels published for the editor. */
class TarnwellAudioProcessor : public juce::AudioProcessor
{
public:
    TarnwellAudioProcessor();
    ~TarnwellAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** All fifteen raw values, read once: the engine's view of one host block. */
    tarnwell::EngineParameters snapshotParameters() const noexcept;

    /** The pre-delay the wet really gets in ms: with SMART on never less than one analysis frame. */
    float effectivePreDelayMs() const noexcept;

    // Presets (factory table and user files).
    void applyPreset (const tarnwell::FactoryPreset& preset);
    const std::vector<tarnwell::FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& name) const;
    bool saveUserPreset (const juce::String& name);
    bool readPresetXml (const juce::XmlElement& root, tarnwell::FactoryPreset& record) const;
    bool loadUserPreset (const juce::String& name);
    juce::String importPresetFile (const juce::File& file);

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    const tarnwell::ReverbEngine& getEngine() const noexcept { return engine; }
    tarnwell::ReverbEngine& getEngine() noexcept { return engine; }

    juce::AudioProcessorValueTreeState parameters;
    int currentBankIndex = 0;
    juce::String currentPresetName;

    // Published once per host block for the editor.
    std::atomic<float> meterLeft { 0.0f }, meterRight { 0.0f };
    std::atomic<float> wetLevel { 0.0f };
    std::atomic<int> activeAlgorithms { 0 };

private:
    float rawValue (tarnwell::ParameterIndex index) const noexcept { return rawValues[static_cast<size_t> (index)]->load(); }

    tarnwell::ReverbEngine engine;
    std::vector<tarnwell::FactoryPreset> factoryPresets;
    std::array<std::atomic<float>*, tarnwell::numParameters> rawValues {};
    std::array<float, 2> meterHold {};
    float wetHold = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessor)
};
