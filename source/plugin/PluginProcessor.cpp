/*
 * Runs the reverb plugin around its parameter tree. Each block, it snapshots the raw parameter
 * values and resolves the pre-delay against the host tempo. It then runs the engine in chunks no
 * longer than the engine accepts, with the soft bypass keeping and blending dry signal around each
 * chunk. Afterwards it publishes smoothed meter levels, the tempo and an active-algorithm mask
 * through atomics the editor reads. Host state reads and writes and the zoom property all go
 * through stateLock. A successful restore notifies the edit history, and the tail length is
 * derived from pre-delay and decay.
 */
#include "plugin/PluginProcessor.h"

#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"
#include "plugin/HostState.h"

#include <algorithm>
#include <cmath>

namespace
{
// Blocks are split into pieces no longer than one engine call accepts.
constexpr int engineChunk = tarnwell::ReverbEngine::maxChunk;
} // namespace

TarnwellAudioProcessor::TarnwellAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // Caches each parameter's atomic raw value in table order, so the audio thread reads values
    // without looking up IDs.
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (tarnwell::parameterIds[i]);

    // Sensible output even from a host that processes before preparing.
    prepareEngine (44100.0);
}

TarnwellAudioProcessor::~TarnwellAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TarnwellAudioProcessor::createParameterLayout()
{
    return tarnwell::createParameterLayout();
}

const juce::String TarnwellAudioProcessor::getName() const { return "TARNWELL"; }

void TarnwellAudioProcessor::prepareToPlay (double sampleRate, int)
{
    prepareEngine (sampleRate);
    // A new preparation also forgets held meter levels, so old peaks do not fall from a stale
    // height.
    meterBallistics.reset();
}

void TarnwellAudioProcessor::prepareEngine (double sampleRate)
{
    engine.prepare (sampleRate);
    softBypass.prepare (sampleRate);
    // The editor asks for the frame from the message thread while a host may prepare on another,
    // so it reads this copy instead of the engine's fields.
    smartFrameMs.store (static_cast<float> (engine.getSmartAnalyser().getFftSize() * 1000.0 / engine.getSampleRate()));
}

void TarnwellAudioProcessor::releaseResources() {}

tarnwell::EngineParameters TarnwellAudioProcessor::snapshotParameters() const noexcept
{
    std::array<float, tarnwell::numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rawValues[i]->load();
    return tarnwell::engineParametersFromValues (values);
}

void TarnwellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithBypass (buffer, false);
}

void TarnwellAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithBypass (buffer, true);
}

void TarnwellAudioProcessor::processWithBypass (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    // Buffers with fewer than two channels, and empty buffers, pass through untouched.
    if (buffer.getNumChannels() < 2 || numSamples == 0)
        return;

    auto snapshot = snapshotParameters();
    const auto tempo = readHostTempo();
    // 0 is published when the host gives no tempo. The snapshot's pre-delay is replaced by the
    // synced value before the engine sees it.
    hostTempoBpm.store (tempo.value_or (0.0));
    snapshot.preDelay = tarnwell::PreDelaySync::preDelayFor (preDelaySync.getMode(), snapshot.preDelay, tempo).ms;
    engine.resetPeaks();
    // Analysis runs only while at least one display is open.
    engine.setAnalysisShown (openDisplays.load (std::memory_order_relaxed) > 0);

    // While bypassed the engine keeps taking the input, so its tail rings out as it would have
    // and un-bypassing fades in what belongs to the music playing now, never an old tail.
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    static_assert (tarnwell::SoftBypass::maxChunk >= engineChunk);
    for (int offset = 0; offset < numSamples; offset += engineChunk)
    {
        const int count = std::min (numSamples - offset, engineChunk);
        // The dry copy is taken before the engine overwrites the chunk in place, and the blend
        // runs after the engine. Both happen only for chunks where the bypass asks for dry signal.
        const bool blend = softBypass.needsDry (bypassed);
        if (blend)
            softBypass.keepDry (left + offset, right + offset, count);
        engine.process (left + offset, right + offset, count, snapshot);
        if (blend)
            softBypass.blend (left + offset, right + offset, count, bypassed);
    }

    // The peaks gathered since resetPeaks at the start of the block are smoothed, then stored for
    // the editor.
    const auto& shown = meterBallistics.update (engine.getPeaks());
    meterLeft.store (shown.left);
    meterRight.store (shown.right);
    wetLevel.store (shown.wet);

    // Bit a is set when algorithm a is active: algorithms 0 and 2 active give a mask of 5.
    int mask = 0;
    for (int a = 0; a < tarnwell::ReverbEngine::numAlgorithms; ++a)
        if (engine.isActive (a))
            mask |= 1 << a;
    activeAlgorithms.store (mask);
}

double TarnwellAudioProcessor::getTailLengthSeconds() const
{
    return tailLengthSecondsAt (getHostTempo());
}

double TarnwellAudioProcessor::tailLengthSecondsAt (std::optional<double> tempoBpm) const
{
    const double preDelayMs = tarnwell::PreDelaySync::preDelayFor (preDelaySync.getMode(),
                                                                   rawValue (tarnwell::ParameterIndex::preDelay), tempoBpm).ms;
    const double decaySeconds = rawValue (tarnwell::ParameterIndex::decay);
    // For example, 100 ms of pre-delay and a 2 s decay give 0.1 + 2.6 + 0.2 = 2.9 s.
    return preDelayMs / 1000.0 + 1.3 * decaySeconds + 0.2;
}

bool TarnwellAudioProcessor::acceptsMidi() const { return false; }
bool TarnwellAudioProcessor::producesMidi() const { return false; }
bool TarnwellAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TarnwellAudioProcessor::createEditor()
{
    auto panel = std::make_unique<TarnwellAudioProcessorEditor> (*this);
    return new tarnwell::ZoomableEditor (*this, std::move (panel));
}

bool TarnwellAudioProcessor::hasEditor() const { return true; }
int TarnwellAudioProcessor::getNumPrograms() { return 1; }
int TarnwellAudioProcessor::getCurrentProgram() { return 0; }
void TarnwellAudioProcessor::setCurrentProgram (int) {}

// VST3 hosts list the single program, and the format rejects a program without a name.
const juce::String TarnwellAudioProcessor::getProgramName (int) { return "Default"; }
void TarnwellAudioProcessor::changeProgramName (int, const juce::String&) {}

void TarnwellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Saving, restoring and the zoom property all hold the same lock, so none of them sees the
    // tree while another is changing it.
    const juce::ScopedLock stateLocked (stateLock);
    tarnwell::HostState::write (parameters, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock stateLocked (stateLock);
    // Undo must not apply a step from before the restore to the restored sound.
    if (tarnwell::HostState::read (parameters, data, sizeInBytes))
        editHistory.hostRestored();
}

namespace
{
const juce::Identifier uiScaleProperty { "uiScale" };
} // namespace

int TarnwellAudioProcessor::getStoredZoomPercent() const
{
    const juce::ScopedLock stateLocked (stateLock);
    const auto stored = parameters.state.getProperty (uiScaleProperty);
    // 0 stands for no stored zoom.
    return stored.isVoid() ? 0 : static_cast<int> (stored);
}

void TarnwellAudioProcessor::storeZoomPercent (int percent)
{
    const juce::ScopedLock stateLocked (stateLock);
    parameters.state.setProperty (uiScaleProperty, percent, nullptr);
}

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    return layouts.getMainInputChannelSet() == stereo && layouts.getMainOutputChannelSet() == stereo;
}

float TarnwellAudioProcessor::effectivePreDelayMs() const noexcept
{
    const float preDelayMs = preDelayInUse().ms;
    // With smart on (raw value above 0.5), the pre-delay reported is at least one analysis frame:
    // 10 ms against a 42.7 ms frame reports 42.7 ms.
    if (rawValue (tarnwell::ParameterIndex::smart) <= 0.5f)
        return preDelayMs;

    return std::max (smartFrameMs.load(), preDelayMs);
}

void TarnwellAudioProcessor::setPreDelaySyncMode (int mode)
{
    preDelaySync.setMode (mode);
}

std::optional<double> TarnwellAudioProcessor::readHostTempo() const
{
    // The VST3 wrapper answers from the block's process context: no allocation, no lock.
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                return *bpm;
    return std::nullopt;
}

std::optional<double> TarnwellAudioProcessor::getHostTempo() const noexcept
{
    const double bpm = hostTempoBpm.load();
    // The 0 that processWithBypass publishes for an unknown tempo maps back to nullopt here.
    return bpm > 0.0 ? std::optional<double> (bpm) : std::nullopt;
}

tarnwell::PreDelaySync::PreDelay TarnwellAudioProcessor::preDelayInUse() const noexcept
{
    // Uses the tempo the audio thread last published rather than the play head, so it can be
    // called away from the audio thread.
    return tarnwell::PreDelaySync::preDelayFor (preDelaySync.getMode(), rawValue (tarnwell::ParameterIndex::preDelay),
                                                getHostTempo());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plugin wrapper takes ownership of the returned processor.
    return new TarnwellAudioProcessor();
}
