#pragma once

#include "plugin/session/EditHistory.h"
#include "plugin/MeterBallistics.h"
#include "plugin/Parameters.h"
#include "plugin/PreDelaySync.h"
#include "plugin/session/PreDelaySyncSetting.h"
#include "plugin/PresetManager.h"
#include "plugin/session/SoundSlots.h"
#include "plugin/SoftBypass.h"
#include "dsp/engine/ReverbEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

/** One TARNWELL instance as the host sees it: parameters, bus layout, the audio callback,
    state, and the levels published for the editor. Presets, the host's chunk and the meters'
    ballistics are units of their own that it calls. */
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
    /** The host's bypass: a crossfade to the dry signal while the engine keeps running on the input. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlockBypassed;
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

    /** The pre-delay the wet really gets in ms: with SMART on never less than one analysis frame.
        For the message thread; safe while the host prepares on another. */
    float effectivePreDelayMs() const noexcept;

    /** The pre-delay's mode (a PreDelaySync mode): set on the message thread, kept in the state. */
    int getPreDelaySyncMode() const noexcept { return preDelaySync.getMode(); }
    void setPreDelaySyncMode (int mode);
    /** The host's tempo as the last block saw it, if the host gave one. */
    std::optional<double> getHostTempo() const noexcept;
    /** The pre-delay the knob and the mode ask for at that tempo. For the message thread. */
    tarnwell::PreDelaySync::PreDelay preDelayInUse() const noexcept;
    /** The tail length the host is told, for a tempo the caller knows before any block ran. */
    double tailLengthSecondsAt (std::optional<double> tempoBpm) const;

    tarnwell::PresetManager& getPresetManager() noexcept { return presets; }
    const tarnwell::PresetManager& getPresetManager() const noexcept { return presets; }

    // The editor's undo history and A/B pair: message thread only, kept while the editor is closed.
    tarnwell::EditHistory& getEditHistory() noexcept { return editHistory; }
    tarnwell::SoundSlots& getSoundSlots() noexcept { return soundSlots; }

    /** The editor's zoom in percent as the session keeps it (0 when none is stored), and a new
        one to keep. Message thread. */
    int getStoredZoomPercent() const;
    void storeZoomPercent (int percent);

    /** The lock every reader and writer of the state tree holds, beyond the parameters' own
        values (see stateLock). */
    const juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    const tarnwell::ReverbEngine& getEngine() const noexcept { return engine; }
    tarnwell::ReverbEngine& getEngine() noexcept { return engine; }

    juce::AudioProcessorValueTreeState parameters;

    // Published once per host block for the editor.
    std::atomic<float> meterLeft { 0.0f }, meterRight { 0.0f };
    std::atomic<float> wetLevel { 0.0f };
    std::atomic<int> activeAlgorithms { 0 };
    // SMART's analysis runs with SMART off only while an editor shows it.
    /** The panel counts itself in and out: while no panel shows what the engine analyses, the
        engine leaves out the analysis that only feeds the displays. */
    void displayOpened() noexcept { openDisplays.fetch_add (1); }
    void displayClosed() noexcept { openDisplays.fetch_sub (1); }

private:
    float rawValue (tarnwell::ParameterIndex index) const noexcept { return rawValues[static_cast<size_t> (index)]->load(); }
    void prepareEngine (double sampleRate);
    void processWithBypass (juce::AudioBuffer<float>& buffer, bool bypassed);
    std::optional<double> readHostTempo() const;

    tarnwell::ReverbEngine engine;
    std::atomic<int> openDisplays { 0 };
    // The state tree holds, besides the parameters' values, what is no parameter: the A/B slots,
    // the mix lock, the pre-delay's note, the preset the sound came from and the zoom. The editor
    // writes those on the message thread while a host may save or restore on any thread, and a
    // restore swaps the whole tree. So every read or write of the tree beyond the parameters' own
    // values, every change of the whole sound (a preset load, an undo, an A/B switch, so that a
    // save gets the sound before or after, never half of each), the copy for saving and the swap
    // on restoring hold this lock. It is taken before the parameter tree's own lock (which the
    // copy and the swap take inside), never while holding that one; the audio thread never
    // takes it.
    juce::CriticalSection stateLock;
    tarnwell::PresetManager presets { parameters, stateLock };
    tarnwell::EditHistory editHistory { parameters, stateLock };
    tarnwell::SoundSlots soundSlots { parameters, editHistory, stateLock };
    std::array<std::atomic<float>*, tarnwell::numParameters> rawValues {};
    tarnwell::MeterBallistics meterBallistics;
    // One SMART analysis frame in ms at the prepared rate, published by prepareEngine.
    std::atomic<float> smartFrameMs { 0.0f };
    tarnwell::SoftBypass softBypass;
    tarnwell::PreDelaySyncSetting preDelaySync { parameters.state, stateLock };
    std::atomic<double> hostTempoBpm { 0.0 };   // 0 while the host gives none

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessor)
};
