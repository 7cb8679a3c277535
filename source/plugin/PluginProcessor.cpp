#include "plugin/PluginProcessor.h"

#include "presets/XmlLimits.h"
#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"
#include "presets/FactoryPresets.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int engineChunk = tarnwell::ReverbEngine::maxChunk;
// Held meter levels fall by these factors per host block unless a new peak is higher.
constexpr float meterFallPerBlock = 0.92f;
constexpr float wetLevelFallPerBlock = 0.9f;

/** A damaged or hand-edited project may carry any number as a value. JUCE passes NaN straight
    into a parameter, so each value is made finite and brought inside its range before the tree
    sees it: NaN takes the default, anything else ends at the nearest end of the range. Values
    that are already sound are left exactly as they were written. */
void tameRestoredValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        // JUCE reads the text again when the tree is replaced, so a text its reader cannot take
        // is replaced here first.
        const auto text = child.getProperty (valueProperty).toString();
        if (const auto bounded = tarnwell::withBoundedExponent (text); bounded != text)
            child.setProperty (valueProperty, bounded, nullptr);

        const auto range = parameter->getNormalisableRange();
        const auto value = static_cast<double> (child.getProperty (valueProperty));
        if (std::isnan (value))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else if (value < range.start || value > range.end)
            child.setProperty (valueProperty, std::clamp (value, static_cast<double> (range.start), static_cast<double> (range.end)), nullptr);
    }
}
} // namespace

TarnwellAudioProcessor::TarnwellAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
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
    using Index = tarnwell::ParameterIndex;

    tarnwell::EngineParameters p;
    p.type = static_cast<int32_t> (std::round (rawValue (Index::type)));
    p.preDelay = rawValue (Index::preDelay);
    p.size = rawValue (Index::size);
    p.decay = rawValue (Index::decay);
    p.damping = rawValue (Index::damping);
    p.character = rawValue (Index::character);
    p.modulation = rawValue (Index::modulation);
    p.width = rawValue (Index::width);
    p.lowCut = rawValue (Index::lowCut);
    p.highCut = rawValue (Index::highCut);
    p.smart = rawValue (Index::smart) > 0.5f;
    p.strength = rawValue (Index::strength);
    p.duck = rawValue (Index::duck);
    p.mix = rawValue (Index::mix);
    p.outputGain = rawValue (Index::outputGain);
    return p;
}

void TarnwellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || numSamples == 0)
        return;

    const auto snapshot = snapshotParameters();
    engine.resetPeaks();

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    for (int offset = 0; offset < numSamples; offset += engineChunk)
        engine.process (left + offset, right + offset, std::min (numSamples - offset, engineChunk), snapshot);

    // Peak meters with a hold that falls by a fixed factor per host block.
    const auto& peaks = engine.getPeaks();
    const std::array<float, 2> blockPeaks { peaks.left, peaks.right };
    for (size_t c = 0; c < 2; ++c)
        meterHold[c] = blockPeaks[c] > meterHold[c] ? blockPeaks[c] : meterHold[c] * meterFallPerBlock;
    meterLeft.store (meterHold[0]);
    meterRight.store (meterHold[1]);

    wetHold = peaks.wet > wetHold ? peaks.wet : wetHold * wetLevelFallPerBlock;
    wetLevel.store (wetHold);

    int mask = 0;
    for (int a = 0; a < tarnwell::ReverbEngine::numAlgorithms; ++a)
        if (engine.isActive (a))
            mask |= 1 << a;
    activeAlgorithms.store (mask);
}

double TarnwellAudioProcessor::getTailLengthSeconds() const
{
    const double preDelayMs = rawValue (tarnwell::ParameterIndex::preDelay);
    const double decaySeconds = rawValue (tarnwell::ParameterIndex::decay);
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
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's binary XML chunk, read as getXmlFromBinary does, but through the bounded parser:
    // the magic number, a positive text length, and no more text than the chunk holds.
    std::unique_ptr<juce::XmlElement> xml;
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    if (data != nullptr && sizeInBytes > 8 && juce::ByteOrder::littleEndianInt (data) == binaryXmlMagic)
    {
        const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4));
        if (textLength > 0)
            xml = tarnwell::parseBoundedXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                                                     std::min (sizeInBytes - 8, textLength)));
    }
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
    {
        auto state = juce::ValueTree::fromXml (*xml);
        tameRestoredValues (state, parameters);
        parameters.replaceState (state);
    }
}

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    return layouts.getMainInputChannelSet() == stereo && layouts.getMainOutputChannelSet() == stereo;
}

float TarnwellAudioProcessor::effectivePreDelayMs() const noexcept
{
    const float preDelayMs = rawValue (tarnwell::ParameterIndex::preDelay);
    if (rawValue (tarnwell::ParameterIndex::smart) <= 0.5f)
        return preDelayMs;

    const auto frameMs = static_cast<float> (engine.getSmartAnalyser().getFftSize() * 1000.0 / engine.getSampleRate());
    return std::max (frameMs, preDelayMs);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnwellAudioProcessor();
}
