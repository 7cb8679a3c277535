/*
 * Presents the reverb engine to a host as a stereo-in, stereo-out JUCE effect. Parameters live in
 * a value tree whose raw atomics are cached once, by index. Each host block reads them into one
 * EngineParameters snapshot and runs the engine over the block in chunks no longer than the engine
 * allows. After the block, meter, wet-level and active-algorithm values are published through
 * atomics for readers on other threads. Host state is the parameter tree as XML, and a chunk whose
 * root tag differs from the tree's type is ignored.
 */
#include "PluginProcessor.h"

#include "gui/TarnwellAudioProcessorEditor.h"
#include "gui/ZoomableEditor.h"
#include "presets/FactoryPresets.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int engineChunk = tarnwell::ReverbEngine::maxChunk;
} // namespace

TarnwellAudioProcessor::TarnwellAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // Index i holds the atomic for tarnwell::parameterIds[i]. snapshotParameters,
    // getTailLengthSeconds and effectivePreDelayMs read by these fixed indices, so the id order
    // and those reads must change together.
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (tarnwell::parameterIds[i]);

    factoryPresets = tarnwell::createFactoryPresets();
    // Sensible output even from a host that processes before preparing.
    engine.prepare (44100.0);
}

TarnwellAudioProcessor::~TarnwellAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TarnwellAudioProcessor::createParameterLayout()
{
    return tarnwell::createParameterLayout();
}

const juce::String TarnwellAudioProcessor::getName() const { return "TARNWELL"; }

void TarnwellAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    meterHold = {};
    wetHold = 0.0f;
}

void TarnwellAudioProcessor::releaseResources() {}

tarnwell::EngineParameters TarnwellAudioProcessor::snapshotParameters() const noexcept
{
    auto raw = [this] (size_t index) { return rawValues[index]->load(); };

    tarnwell::EngineParameters p;
    // The choice arrives as a float; rounding maps, say, 0.6 to 1, which EngineParameters lists as
    // Plate.
    p.type = static_cast<int32_t> (std::round (raw (0)));
    p.preDelay = raw (1);
    p.size = raw (2);
    p.decay = raw (3);
    p.damping = raw (4);
    p.character = raw (5);
    p.modulation = raw (6);
    p.width = raw (7);
    p.lowCut = raw (8);
    p.highCut = raw (9);
    p.smart = raw (10) > 0.5f;
    p.strength = raw (11);
    p.duck = raw (12);
    p.mix = raw (13);
    p.outputGain = raw (14);
    return p;
}

void TarnwellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    // Mono or empty blocks pass through untouched, since the engine needs both a left and a right
    // pointer.
    if (buffer.getNumChannels() < 2 || numSamples == 0)
        return;

    const auto snapshot = snapshotParameters();
    // Peaks are cleared once per host block so that, across the chunk loop below, they hold the
    // largest value of the whole block.
    engine.resetPeaks();

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    // The last chunk takes whatever is left. Every chunk sees the same snapshot, so parameter
    // changes land only at host block boundaries.
    for (int offset = 0; offset < numSamples; offset += engineChunk)
        engine.process (left + offset, right + offset, std::min (numSamples - offset, engineChunk), snapshot);

    // Peak meters with a hold that falls by a fixed factor per host block.
    const std::array<float, 2> blockPeaks { engine.peakLeft, engine.peakRight };
    for (size_t c = 0; c < 2; ++c)
        meterHold[c] = blockPeaks[c] > meterHold[c] ? blockPeaks[c] : meterHold[c] * 0.92f;
    meterLeft.store (meterHold[0]);
    meterRight.store (meterHold[1]);

    // The same hold for the wet level, falling to 90 % per block.
    wetHold = engine.peakWet > wetHold ? engine.peakWet : wetHold * 0.9f;
    wetLevel.store (wetHold);

    // Bit a is set while algorithm a is active: room and spring both ringing gives 0b101 = 5.
    int mask = 0;
    for (int a = 0; a < tarnwell::ReverbEngine::numAlgorithms; ++a)
        if (engine.isActive (a))
            mask |= 1 << a;
    activeAlgorithms.store (mask);
}

double TarnwellAudioProcessor::getTailLengthSeconds() const
{
    // Pre-delay is in ms and decay in s, as stored: 30 ms and 2.2 s give 0.03 + 2.86 + 0.2 = 3.09
    // s.
    const double preDelayMs = rawValues[1]->load();
    const double decaySeconds = rawValues[3]->load();
    return preDelayMs / 1000.0 + 1.3 * decaySeconds + 0.2;
}

bool TarnwellAudioProcessor::acceptsMidi() const { return false; }
bool TarnwellAudioProcessor::producesMidi() const { return false; }
bool TarnwellAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TarnwellAudioProcessor::createEditor()
{
    auto panel = std::make_unique<TarnwellAudioProcessorEditor> (*this);
    // The panel is owned by the zooming wrapper, and the wrapper is what the host receives as the
    // editor.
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
    const auto state = parameters.copyState();
    // When createXml yields nothing, destData is left as it was.
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // getXmlFromBinary gives null for data not in JUCE's binary XML format. That, or any other
    // root tag, leaves the current parameters untouched; the tag is compared without regard to
    // case.
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only stereo on both sides, matching processBlock, which does nothing with fewer than two
    // channels.
    const auto stereo = juce::AudioChannelSet::stereo();
    return layouts.getMainInputChannelSet() == stereo && layouts.getMainOutputChannelSet() == stereo;
}

// With SMART on, the engine takes one analysis frame off its pre-delay line, so the pre-delay
// heard is never shorter than that frame: an FFT size of 1024 at 48 kHz gives at least 21.3 ms.
float TarnwellAudioProcessor::effectivePreDelayMs() const noexcept
{
    const float preDelayMs = rawValues[1]->load();
    if (rawValues[10]->load() <= 0.5f)
        return preDelayMs;

    const auto frameMs = static_cast<float> (engine.getSmartAnalyser().getFftSize() * 1000.0 / engine.getSampleRate());
    return std::max (frameMs, preDelayMs);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Each call makes a fresh processor, which the JUCE wrapper that calls it owns.
    return new TarnwellAudioProcessor();
}
