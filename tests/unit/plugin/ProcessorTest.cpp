/*
 * Tests the plugin processor from outside. It covers state chunks saved with getStateInformation
 * and read back with setStateInformation, accepted bus layouts, how a host block is split for the
 * engine, the output meters, parameter snapshots, tail length and effective pre-delay. The helpers
 * set parameters in plain units through the host path, read raw values back, and gather every
 * listed parameter in order, so two processors compare as one vector. Each test builds its own
 * processor, and those that process audio call prepareToPlay first.
 */
#include "plugin/PluginProcessor.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// Converts the plain value to the parameter's normalised 0..1 range and sets it as a host would,
// so listeners and the raw atomic both update. The id must name an existing parameter.
void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the raw atomic, which holds the value in plain units rather than normalised.
float valueOf (TarnwellAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

juce::MemoryBlock saveState (TarnwellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::vector<float> allValues (TarnwellAudioProcessor& processor)
{
    std::vector<float> values;
    // Follows the order of tarnwell::parameterIds, so two results compare position by position.
    for (const auto* id : tarnwell::parameterIds)
        values.push_back (valueOf (processor, id));
    return values;
}
} // namespace

TEST (ProcessorState, SavedChunkRestoresEveryValueAndTheZoom)
{
    TarnwellAudioProcessor source;
    const std::pair<const char*, float> changes[] {
        { "type", 2.0f }, { "preDelay", 80.0f }, { "size", 0.8f }, { "decay", 7.5f }, { "damping", 20000.0f },
        { "character", 0.1f }, { "modulation", 0.9f }, { "width", 1.4f }, { "lowCut", 20.0f }, { "highCut", 3000.0f },
        { "smart", 0.0f }, { "strength", 0.25f }, { "duck", 0.5f }, { "mix", 0.75f }, { "outputGain", -7.5f },
    };
    for (const auto& [id, value] : changes)
        setParameter (source, id, value);
    // uiScale is a property on the state tree, not a parameter, so this checks that non-parameter
    // properties also travel in the chunk.
    source.getParameterTree().state.setProperty ("uiScale", 1.25, nullptr);

    const auto chunk = saveState (source);
    // JUCE's binary XML chunk: the magic "VC2!", the text length, the text, a zero byte.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), 0x21324356u);
    // The 9 bytes outside the text are the 4-byte magic, the 4-byte length and the trailing zero
    // byte.
    EXPECT_EQ (static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4)), chunk.getSize() - 9);

    TarnwellAudioProcessor restored;
    // A fresh processor, so every value that matches has to come from the chunk.
    restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (allValues (restored), allValues (source));
    EXPECT_DOUBLE_EQ (static_cast<double> (restored.getParameterTree().state.getProperty ("uiScale")), 1.25);
}

TEST (ProcessorState, ForeignOrBrokenChunksChangeNothing)
{
    TarnwellAudioProcessor processor;
    setParameter (processor, "decay", 5.0f);
    const auto before = allValues (processor);

    juce::MemoryBlock otherRoot;
    // A well-formed binary chunk whose root tag does not match.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), otherRoot);
    // 14 bytes are the 13 characters plus their terminating zero. This is plain text with no
    // binary header.
    juce::MemoryBlock noMagic ("<PARAMETERS/>", 14);
    const auto valid = saveState (processor);
    // Keeps only the magic and length of a real chunk and drops the text they announce.
    juce::MemoryBlock eightBytes (valid.getData(), 8);

    for (const auto* chunk : { &otherRoot, &noMagic, &eightBytes })
    {
        processor.setStateInformation (chunk->getData(), static_cast<int> (chunk->getSize()));
        // Each rejected chunk must leave decay at 5 and every other value as it was, not reset
        // them.
        EXPECT_EQ (allValues (processor), before);
    }
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues (processor), before);
}

TEST (ProcessorState, RootTagIsMatchedIgnoringCase)
{
    TarnwellAudioProcessor processor;
    // A lowercase root tag with a PARAM child in the saved layout, so only the case of the root
    // tag differs from a real chunk.
    juce::XmlElement root ("parameters");
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", "decay");
    param->setAttribute ("value", 9.0);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 9.0f);
}

TEST (Processor, AcceptsOnlyStereoInAndStereoOut)
{
    TarnwellAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true }, { Set::mono(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The streamed description names the failing layout pair.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, HostBlockIsFedToTheEngineInChunksOf256WithOneSnapshot)
{
    constexpr double rate = 48000.0;
    TarnwellAudioProcessor processor;
    // One 1000-sample call with a maximum block of 1000, so any splitting comes from the processor
    // itself.
    processor.prepareToPlay (rate, 1000);
    const auto input = testsignals::noise (1000, 21, 0.5f);

    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.copyFrom (0, 0, input.data(), 1000);
    buffer.copyFrom (1, 0, input.data(), 1000);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // A second engine at the same rate, fed by hand in chunks of 256, 256, 256 and 232 (1000 in
    // all) with one snapshot, has to reproduce the processor's output exactly.
    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    auto left = input, right = input;
    const auto snapshot = processor.snapshotParameters();
    for (const auto& [offset, count] : { std::pair { 0, 256 }, { 256, 256 }, { 512, 256 }, { 768, 232 } })
        engine.process (left.data() + offset, right.data() + offset, count, snapshot);

    for (int n = 0; n < 1000; ++n)
    {
        // Exact float equality: the processor's output must be bit-identical to the hand-fed
        // engine.
        ASSERT_EQ (buffer.getSample (0, n), left[static_cast<size_t> (n)]) << n;
        ASSERT_EQ (buffer.getSample (1, n), right[static_cast<size_t> (n)]) << n;
    }
}

TEST (Processor, MetersHoldThePeakAndFall72DbPerSecondAt10MsBlocks)
{
    // The output meters are built to lose 8 % of their held level per host block. Worked by
    // hand: 20·log10 (0.92) = -0.7242 dB a block; 480-sample blocks at 48 kHz come 100 a
    // second, so a full-scale click has fallen 7.24 dB after 100 ms and 72.42 dB after 1 s.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    struct Mark { int silentBlocks; float levelDb; };
    // Counted from the click block, which holds the meter at 1.0. After 10 silent blocks the level
    // is 0.92^10 ≈ 0.4344, or −7.242 dB.
    const Mark marks[] { { 10, -7.242f }, { 100, -72.424f } };

    TarnwellAudioProcessor processor;
    setParameter (processor, "mix", 0.0f);   // dry only at unity: the output peak is the input peak
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    buffer.clear();
    // One full-scale sample on the left channel only, so the right meter has to stay at exactly
    // zero.
    buffer.setSample (0, 10, 1.0f);
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor.meterLeft.load(), 1.0f);
    EXPECT_FLOAT_EQ (processor.meterRight.load(), 0.0f);

    int silentBlocks = 0;
    for (const auto& mark : marks)
    {
        // silentBlocks carries over between marks, so the second mark runs 90 more blocks, 100 in
        // all.
        for (; silentBlocks < mark.silentBlocks; ++silentBlocks)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        // The −200 dB floor turns a zero gain into a finite number instead of minus infinity.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (processor.meterLeft.load(), -200.0f), mark.levelDb, 0.01f) << mark.silentBlocks;
        EXPECT_EQ (processor.meterRight.load(), 0.0f);
    }
    EXPECT_GT (processor.wetLevel.load(), 0.0f) << "the ringing tail's level is published";

    // A block without samples leaves the meters where they are.
    const float held = processor.meterLeft.load();
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.meterLeft.load(), held);
    EXPECT_EQ (processor.activeAlgorithms.load(), 2) << "the default plate is running";

    // Preparing again forgets the holds: silence after it reads as silence at once.
    processor.prepareToPlay (rate, blockSize);
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.meterLeft.load(), 0.0f);
    EXPECT_EQ (processor.wetLevel.load(), 0.0f);
}

TEST (Processor, SnapshotRoundsTheChoiceAndReadsTheSwitch)
{
    TarnwellAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    struct Case { float rawType; int type; float rawSmart; bool smart; };
    const Case cases[] { { 0.4f, 0, 0.5f, false }, { 1.5f, 2, 0.51f, true }, { 0.5f, 1, 1.0f, true } };
    for (const auto& c : cases)
    {
        // Storing into the raw atomics skips normalisation, so in-between values such as 0.4 or
        // 1.5 reach the snapshot as they are.
        tree.getRawParameterValue ("type")->store (c.rawType);
        tree.getRawParameterValue ("smart")->store (c.rawSmart);
        const auto snapshot = processor.snapshotParameters();
        // The choice rounds half up (0.4→0, 0.5→1, 1.5→2). The switch is on only above 0.5, so 0.5
        // reads off and 0.51 on.
        EXPECT_EQ (snapshot.type, c.type) << c.rawType;
        EXPECT_EQ (snapshot.smart, c.smart) << c.rawSmart;
    }
}

TEST (Processor, SnapshotReadsEachFieldFromItsOwnParameter)
{
    // Every parameter set to a value no other one holds: a field read through the wrong index
    // shows up as a neighbour's value.
    using Field = float tarnwell::EngineParameters::*;
    // Each row pairs a parameter id with a pointer to the float field it should fill.
    const std::tuple<const char*, float, Field> rows[] {
        { "preDelay", 77.0f, &tarnwell::EngineParameters::preDelay },
        { "size", 0.11f, &tarnwell::EngineParameters::size },
        { "decay", 3.3f, &tarnwell::EngineParameters::decay },
        { "damping", 4444.0f, &tarnwell::EngineParameters::damping },
        { "character", 0.22f, &tarnwell::EngineParameters::character },
        { "modulation", 0.33f, &tarnwell::EngineParameters::modulation },
        { "width", 1.44f, &tarnwell::EngineParameters::width },
        { "lowCut", 555.0f, &tarnwell::EngineParameters::lowCut },
        { "highCut", 6666.0f, &tarnwell::EngineParameters::highCut },
        { "strength", 0.55f, &tarnwell::EngineParameters::strength },
        { "duck", 0.66f, &tarnwell::EngineParameters::duck },
        { "mix", 0.77f, &tarnwell::EngineParameters::mix },
        { "outputGain", -8.8f, &tarnwell::EngineParameters::outputGain },
    };
    TarnwellAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    for (const auto& [id, value, field] : rows)
        tree.getRawParameterValue (id)->store (value);
    // type and smart are not float fields in the snapshot, so they are set and checked on their
    // own.
    tree.getRawParameterValue ("type")->store (2.0f);
    tree.getRawParameterValue ("smart")->store (0.0f);

    const auto snapshot = processor.snapshotParameters();
    for (const auto& [id, value, field] : rows)
        EXPECT_EQ (snapshot.*field, value) << id;
    EXPECT_EQ (snapshot.type, 2);
    EXPECT_FALSE (snapshot.smart);
}

TEST (Processor, TailLengthAndEffectivePreDelay)
{
    TarnwellAudioProcessor processor;
    EXPECT_NEAR (processor.getTailLengthSeconds(), 3.09, 1e-6);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    processor.prepareToPlay (48000.0, 512);
    struct Case { float preDelay; float smart; float effective; };
    // With smart on, 30 ms is reported as 42.6667 ms while 100 ms stays 100. With it off, the set
    // value is reported unchanged.
    const Case cases[] { { 30.0f, 1.0f, 42.6667f }, { 100.0f, 1.0f, 100.0f }, { 30.0f, 0.0f, 30.0f } };
    for (const auto& c : cases)
    {
        setParameter (processor, "preDelay", c.preDelay);
        setParameter (processor, "smart", c.smart);
        EXPECT_NEAR (processor.effectivePreDelayMs(), c.effective, 1e-3f);
    }
}
