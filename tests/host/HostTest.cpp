// Loads the built TARNWELL.vst3 through JUCE's VST3 hosting (not the plug-in's own
// wrapper classes) and checks what a DAW would see.

#include <juce_audio_processors/juce_audio_processors.h>

#include "DefaultParameterTexts.h"
#include "HostAudioThread.h"
#include "HostedEditorClosing.h"
#include "MessageLoop.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <random>
#include <vector>

namespace
{
// Every load and every prepared test uses these two values; at 48000 Hz and 512 samples a block
// lasts about 10.7 ms, and three seconds come to 281 whole blocks (3 × 48000 / 512 = 281.25,
// truncated).
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The build's bundle, or an installed copy named by TARNWELL_VST3_BUNDLE (the package test's). */
juce::String bundlePath()
{
    // An exported but empty variable counts as unset, so the bundle path compiled into the test is
    // used unless the variable names something.
    const auto* installed = std::getenv ("TARNWELL_VST3_BUNDLE");
    return installed != nullptr && *installed != 0 ? juce::String (installed) : juce::String (TARNWELL_VST3_BUNDLE);
}

// Each call scans the bundle with a fresh format object. More than one class is reported as a
// failure, but the first one is still returned. None gives a default-constructed description
// instead of reading past an empty array.
juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());
    if (types.size() != 1)
        ADD_FAILURE() << "expected one plug-in class in " << bundlePath() << ", found " << types.size();
    // The description is copied out because the OwnedArray deletes its elements when this function
    // returns.
    return types.isEmpty() ? juce::PluginDescription() : *types[0];
}

// A null instance is reported here and still returned, so every caller follows with ASSERT_NE and
// stops there instead of dereferencing it.
std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBundle(), sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "could not load the bundle: " << error;
    return instance;
}

/** The plug-in's own parameters, without the bypass switch that the VST3 wrapper adds for hosts. */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    // The bypass is recognised by pointer. When the instance reports no bypass parameter the
    // comparison is against null and nothing is dropped.
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            result.add (parameter);
    return result;
}

/** JUCE's hosting keeps the plug-in's own state (what the host stores for the processor
    component) as base64 inside an XML chunk; these take it out and put it back. */
juce::MemoryBlock componentState (const juce::MemoryBlock& hostChunk)
{
    juce::MemoryBlock state;
    // A chunk that is not XML, or has no IComponent child, yields an empty block; the callers'
    // size checks then fail rather than parse nothing.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), static_cast<int> (hostChunk.getSize())))
        if (const auto* component = xml->getChildByName ("IComponent"))
            state.fromBase64Encoding (component->getAllSubText());
    return state;
}

// The chunk built here carries only the IComponent element, so a restore through it hands the
// wrapped instance just the given processor state and nothing of the controller's.
juce::MemoryBlock hostChunkWith (const juce::MemoryBlock& state)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}
} // namespace

// Category is matched by substring because the one category string can hold several words; the
// version must equal the version macro the build defines.
TEST (HostedPlugin, FactoryDescribesOneStereoReverbEffect)
{
    const auto description = describeBundle();
    EXPECT_EQ (description.name, "TARNWELL");
    EXPECT_EQ (description.manufacturerName, "Brindlewood");
    EXPECT_EQ (description.version, TARNWELL_VERSION);
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST (HostedPlugin, AcceptsOnlyStereoInAndOut)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    // Each case is one input bus and one output bus; only stereo to stereo may be accepted, and a
    // mono input is refused whatever the output.
    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (HostedPlugin, ShowsFifteenParametersWithTheirDefaultTexts)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    // The shared table lists name and default text in the plug-in's order, so index i here must be
    // the i-th parameter the host shows.
    const auto& expected = testdata::defaultParameterTexts;

    const auto parameters = ownParameters (*instance);
    ASSERT_EQ (static_cast<size_t> (parameters.size()), expected.size());
    for (int i = 0; i < parameters.size(); ++i)
    {
        // Names must match exactly, but default texts are compared ignoring case, so "Plate" and
        // "plate" both pass.
        const auto& [name, text] = expected[static_cast<size_t> (i)];
        EXPECT_EQ (parameters[i]->getName (100), name);
        EXPECT_TRUE (parameters[i]->getCurrentValueAsText().equalsIgnoreCase (text))
            << name << " reads " << parameters[i]->getCurrentValueAsText();
    }
}

TEST (HostedPlugin, ImpulseGivesAFiniteDecayingTail)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    // The bus layout and rate are set before prepareToPlay so the instance processes two channels
    // at the test rate.
    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    // Three seconds of response to one impulse, energy per half second.
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Six slots of half a second each cover the three seconds.
    std::vector<double> energy (6, 0.0);
    const int totalBlocks = static_cast<int> (3.0 * sampleRate / blockSize);
    bool finite = true;
    for (int b = 0; b < totalBlocks; ++b)
    {
        block.clear();
        // The impulse is a single full-scale sample at the start of the first block, on both
        // channels.
        if (b == 0)
            block.setSample (0, 0, 1.0f), block.setSample (1, 0, 1.0f);
        instance->processBlock (block, midi);
        if (b == 0)
            block.setSample (0, 0, 0.0f), block.setSample (1, 0, 0.0f);   // leave out the dry impulse

        // A block goes to the half second it starts in: block 46 starts at sample 23552 (slot 0),
        // block 47 at 24064 (slot 1). The last block, 280, starts at 143360, which gives 5.97, so
        // slot 5; the min only guards the top slot.
        const auto slot = std::min<size_t> (energy.size() - 1, static_cast<size_t> (b * blockSize / (sampleRate / 2)));
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
            {
                const float v = block.getSample (c, n);
                // Once any sample is NaN or infinite the flag stays false for the rest of the run.
                finite = finite && std::isfinite (v);
                energy[slot] += static_cast<double> (v) * v;
            }
    }
    instance->releaseResources();

    EXPECT_TRUE (finite);
    // The first half second must carry wet energy, and each later slot must be strictly smaller
    // than the one before, so two neighbours with equal energy also count as a failure.
    EXPECT_GT (energy[0], 1e-6) << "no wet signal after the impulse";
    for (size_t i = 1; i < energy.size(); ++i)
        EXPECT_LT (energy[i], energy[i - 1]) << "the tail grows in half second " << i;
}

TEST (HostedPlugin, StateSavedFromOneInstanceRestoresIntoAnother)
{
    auto first = loadInstance();
    auto second = loadInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto firstParameters = ownParameters (*first);
    // The count of 15 is fixed here. The moved values follow 0.13 + 0.29 i wrapped into [0, 1),
    // giving 0.13, 0.42 and 0.71 for the first three parameters.
    ASSERT_EQ (firstParameters.size(), 15);
    // Move every parameter away from its default, to a different place each.
    for (int i = 0; i < firstParameters.size(); ++i)
        firstParameters[i]->setValueNotifyingHost (std::fmod (0.13f + 0.29f * static_cast<float> (i), 1.0f));

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // An empty or near-empty chunk stops the test here, before it is handed to the second
    // instance.
    ASSERT_GT (state.getSize(), 8u);
    // The whole host chunk from the first instance, wrapper XML included, goes into a separately
    // loaded instance, as a DAW does when it reopens a session.
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto secondParameters = ownParameters (*second);
    ASSERT_EQ (secondParameters.size(), 15);
    // Values are compared by their displayed text, so they only have to agree to display
    // precision.
    for (int i = 0; i < firstParameters.size(); ++i)
        EXPECT_EQ (secondParameters[i]->getCurrentValueAsText(), firstParameters[i]->getCurrentValueAsText())
            << secondParameters[i]->getName (100);
}

namespace
{
// The state is unwrapped twice: host chunk, then the base64 IComponent bytes, then the plug-in's
// own XML. A failure at either layer gives null.
std::unique_ptr<juce::XmlElement> ownStateXml (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostChunk;
    instance.getStateInformation (hostChunk);
    const auto own = componentState (hostChunk);
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), static_cast<int> (own.getSize()));
}

// This is the reverse of ownStateXml: the XML becomes the plug-in's binary chunk, which is wrapped
// in a minimal host chunk before being restored.
void restoreOwnStateXml (juce::AudioPluginInstance& instance, const juce::XmlElement& xml)
{
    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (xml, own);
    const auto chunk = hostChunkWith (own);
    instance.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

void setStoredParameter (juce::XmlElement& xml, const juce::String& id, double value)
{
    // Every direct PARAM child with a matching id gets the value, so duplicates are all changed;
    // an id with no match leaves the XML as it was, without any error.
    for (auto* param : xml.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            param->setAttribute ("value", value);
}

/** A host transport that reports a fixed tempo, as a DAW's play head does while it plays. */
struct FixedTempoTransport final : juce::AudioPlayHead
{
    // Every call reports 120 bpm and playing; no time or bar position is set.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        position.setIsPlaying (true);
        return position;
    }
};

std::vector<float> impulseResponseLeft (juce::AudioPluginInstance& instance, juce::AudioPlayHead& transport)
{
    // The play head is attached before preparing and detached after releasing, so the plug-in only
    // sees the transport while this function runs and the caller's object can go out of scope
    // afterwards.
    instance.setPlayHead (&transport);
    instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> left;
    for (int b = 0; b < 40; ++b)
    {
        block.clear();
        // The impulse lands at sample 1024 of the 40 × 512 = 20480 collected samples, about 427 ms
        // in all.
        if (b == 2)
            block.setSample (0, 0, 1.0f), block.setSample (1, 0, 1.0f);
        instance.processBlock (block, midi);
        // Only the left channel is collected; it is enough to compare the two pre-delays sample
        // for sample.
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return left;
}
} // namespace

// What the editor keeps beside the parameters (mix lock, A/B slots, the pre-delay's note) travels
// through the host's session, and the restored note plays at the tempo the host's transport gives.
TEST (HostedPlugin, SessionKeepsTheEditorsSettingsAndTheNotePlaysAtTheHostsTempo)
{
    auto synced = loadInstance();
    auto plain = loadInstance();
    ASSERT_NE (synced, nullptr);
    ASSERT_NE (plain, nullptr);

    // The edits go straight into the plug-in's own XML, the part a host stores and reloads without
    // looking inside.
    auto session = ownStateXml (*synced);
    ASSERT_NE (session, nullptr);
    session->setAttribute ("mixLock", 1);
    session->setAttribute ("preDelaySync", "1/16");
    // The stored knob value of 40 ms differs from the 125 ms the note gives. The responses can
    // only match further down if the restored note, and not the stored knob, decides the
    // pre-delay.
    setStoredParameter (*session, "preDelay", 40.0);
    setStoredParameter (*session, "mix", 1.0);
    // The slot element is added as a new child and checked after a round trip through the plug-in.
    auto* slots = session->createNewChildElement ("SOUND_SLOTS");
    slots->setAttribute ("active", 1);
    slots->createNewChildElement ("SOUND_A")->setAttribute ("decay", 5.5);
    restoreOwnStateXml (*synced, *session);

    // The state is read back from the instance after the restore, so this checks what the plug-in
    // parsed and saved again, not the edited XML.
    const auto restored = ownStateXml (*synced);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("mixLock"), "1");
    EXPECT_EQ (restored->getStringAttribute ("preDelaySync"), "1/16");
    const auto* restoredSlots = restored->getChildByName ("SOUND_SLOTS");
    ASSERT_NE (restoredSlots, nullptr);
    EXPECT_EQ (restoredSlots->getStringAttribute ("active"), "1");
    ASSERT_NE (restoredSlots->getChildByName ("SOUND_A"), nullptr);
    EXPECT_DOUBLE_EQ (restoredSlots->getChildByName ("SOUND_A")->getDoubleAttribute ("decay"), 5.5);

    // A sixteenth at 120 bpm is 125 ms: the same output as the knob at 125 ms with no note chosen.
    auto reference = ownStateXml (*plain);
    ASSERT_NE (reference, nullptr);
    setStoredParameter (*reference, "preDelay", 125.0);
    setStoredParameter (*reference, "mix", 1.0);
    restoreOwnStateXml (*plain, *reference);

    // One transport serves both runs in turn: at 120 bpm a quarter note is 500 ms, and a
    // sixteenth, a quarter of that, is 125 ms.
    FixedTempoTransport transport;
    const auto fromNote = impulseResponseLeft (*synced, transport);
    const auto fromKnob = impulseResponseLeft (*plain, transport);
    ASSERT_EQ (fromNote.size(), fromKnob.size());
    // Both responses must contain some non-zero sample, so two silent buffers cannot pass the
    // comparison.
    const auto firstWet = std::find_if (fromKnob.begin(), fromKnob.end(), [] (float x) { return x != 0.0f; });
    ASSERT_NE (firstWet, fromKnob.end()) << "no wet signal";
    // Exact float equality is required. ASSERT stops at the first differing sample, so only that
    // index is reported.
    for (size_t i = 0; i < fromNote.size(); ++i)
        ASSERT_EQ (fromNote[i], fromKnob[i]) << "first difference at sample " << i;
}

namespace
{
/** The zoom the plug-in keeps in the host's saved state, or an empty string. */
juce::String storedZoom (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    // The host keeps the plug-in's component state, our own XML chunk, inside its own XML.
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    if (hostXml == nullptr)
        return {};
    juce::MemoryBlock component;
    // A missing IComponent element, or base64 that fails to decode, gives the empty string instead
    // of a partly decoded state.
    if (auto* element = hostXml->getChildByName ("IComponent"); element == nullptr || ! component.fromBase64Encoding (element->getAllSubText().trim()))
        return {};
    const auto ownXml = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    // The zoom comes back as the stored attribute text, such as "125"; a state without the
    // attribute also gives an empty string.
    return ownXml == nullptr ? juce::String() : ownXml->getStringAttribute ("uiScale");
}

void runMessageLoop (int milliseconds)
{
    // Messages are dispatched on the calling thread for the given time; main's GUI initialiser
    // provides the message manager this relies on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (HostedPlugin, EditorOpensAtItsSizeFollowsHostResizesAndCloses)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // The audio thread is declared after the instance, so it is destroyed first. Its destructor
    // joins, which stops processBlock calls before the instance is deleted.
    HostAudioThread audio (*instance, blockSize);

    // A host resize only reaches the plug-in through a window on screen.
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    if (! onScreen)
        std::cout << "no display: host resizes are not checked\n";

    // Each of the four rounds makes a new editor. Later rounds reopen with whatever zoom the
    // previous round left stored, which ends at "100" when every resize is followed.
    for (int round = 0; round < 4; ++round)
    {
        // The unique_ptr takes ownership so that hostededitor::close decides when the editor is
        // deleted.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // A first opening, or a reopening at the stored 100 %, on a screen with room for it.
        if (round == 0 || storedZoom (*instance) == "100")
        {
            // 1100 × 690 is the size expected at 100 %; the resizes below are these scaled.
            EXPECT_EQ (editor->getWidth(), 1100) << "round " << round;
            EXPECT_EQ (editor->getHeight(), 690) << "round " << round;
        }

        if (onScreen)
        {
            // The editor gets a native top-level window with no style flags, so host resizes reach
            // the plug-in through a real window.
            editor->addToDesktop (0);
            editor->setVisible (true);
            runMessageLoop (60);

            struct Resize { int width, height; const char* stored; };
            // 1375 × 863 is 1100 × 690 at 125 % (862.5 rounded up), and 1650 × 1035 is the same at
            // 150 %; the last entry returns to 100 %.
            for (const auto& r : { Resize { 1375, 863, "125" }, Resize { 1650, 1035, "150" }, Resize { 1100, 690, "100" } })
            {
                editor->setSize (r.width, r.height);
                // The plug-in hears of the resize through the window and stores its zoom then.
                const bool followed = messageloop::runUntil ([&] {
                    // A pixel of tolerance allows for rounding of the scaled size, and the stored
                    // zoom must also have changed before the wait ends.
                    return std::abs (editor->getWidth() - r.width) <= 1 && std::abs (editor->getHeight() - r.height) <= 1
                        && storedZoom (*instance) == r.stored;
                });
                EXPECT_TRUE (followed) << "resized to " << r.width << " x " << r.height << ", the editor is "
                                       << editor->getWidth() << " x " << editor->getHeight() << " and stores zoom \""
                                       << storedZoom (*instance) << "\" instead of \"" << r.stored << "\"";
            }
            // JUCE's window embedding answers the plug-in's last resize asynchronously: let it.
            runMessageLoop (200);
        }
        else
        {
            // Without a screen the editor still gets the same 60 ms of message dispatch before it
            // is closed.
            runMessageLoop (60);
        }
        // Embedded windows are detached, the queued messages are drained, and only then is the
        // editor deleted, so no queued call refers to a deleted window.
        hostededitor::close (editor);
        // Each round ends with 20 ms of dispatch before the next editor is created.
        runMessageLoop (20);
    }
    // The audio thread must have completed at least one block, so the rounds really ran with audio
    // going.
    EXPECT_TRUE (messageloop::runUntil ([&] { return audio.blocks.load() > 0; })) << "the host's audio thread ran no block";
}

TEST (HostedPlugin, DamagedStateChunksNeitherCrashNorPoison)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    // Values follow 0.21 + 0.37 i wrapped into [0, 1), giving 0.21, 0.58, 0.95 and then 0.32, so
    // no parameter sits at its default.
    const auto parameters = ownParameters (*instance);
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.21f + 0.37f * static_cast<float> (i), 1.0f));

    juce::MemoryBlock hostChunk;
    instance->getStateInformation (hostChunk);
    const auto original = componentState (hostChunk);
    // A state of more than 32 bytes leaves room for the trailer edits and random cuts below. For
    // states under 64 bytes the trailer window shrinks to the whole state.
    ASSERT_GT (original.getSize(), 32u);
    const auto bytes = static_cast<const uint8_t*> (original.getData());

    std::vector<juce::MemoryBlock> damaged;
    // The wrapper's own trailer sits at the end (its data, a 64-bit length, "JUCEPrivateData"):
    // every byte of the last 64 set to each of a few values, one at a time...
    const size_t tail = std::min<size_t> (64, original.getSize());
    // Each of the last 64 bytes is set to each of five values, skipping any value it already
    // holds, so each byte adds four or five cases: 256 to 320 in all.
    for (size_t offset = original.getSize() - tail; offset < original.getSize(); ++offset)
        for (const uint8_t value : { 0x00, 0x01, 0x7f, 0x80, 0xff })
            if (bytes[offset] != value)
            {
                damaged.push_back (original);
                static_cast<uint8_t*> (damaged.back().getData())[offset] = value;
            }
    // ...then random flips of a few bits anywhere, and cuts at random lengths.
    const uint32_t seed = 20261213;
    // The fixed seed makes the 400 random cases the same on every run, and it is printed with a
    // failing case so the failure can be reproduced.
    std::mt19937 random (seed);
    for (int trial = 0; trial < 400; ++trial)
    {
        damaged.push_back (original);
        auto* data = static_cast<uint8_t*> (damaged.back().getData());
        // One to four flips per trial. Each flip picks a byte and a bit, so two flips can hit the
        // same bit and cancel out.
        const int flips = 1 + static_cast<int> (random() % 4);
        for (int f = 0; f < flips; ++f)
            data[random() % original.getSize()] ^= static_cast<uint8_t> (1u << (random() % 8));
        // Trials 3, 7, 11 and so on, 100 of the 400, are also cut to between 1 byte and the full
        // size, so some cuts remove nothing.
        if (trial % 4 == 3)
            damaged.back().setSize (1 + random() % original.getSize());
    }

    // Every case is applied to the same instance, so each restore starts from whatever the
    // previous case left.
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        // The damaged bytes go in as a well-formed host chunk, so the damage reaches the plug-in's
        // own parser and not just the wrapper's.
        const auto chunk = hostChunkWith (damaged[i]);
        instance->setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        // Every parameter's normalised value must be finite and within 0 to 1; ASSERT ends the
        // test at the first case that breaks this.
        for (auto* parameter : parameters)
            ASSERT_TRUE (std::isfinite (parameter->getValue()) && parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f)
                << "case " << i << " (seed " << seed << "): " << parameter->getName (100) << " reads " << parameter->getValue();
    }

    // The undamaged state still restores, and the instance still plays.
    instance->setStateInformation (hostChunk.getData(), static_cast<int> (hostChunk.getSize()));
    // Restoring the undamaged chunk must give back the original state byte for byte, so none of
    // the damaged loads left anything behind that survives a good restore.
    juce::MemoryBlock again;
    instance->getStateInformation (again);
    EXPECT_EQ (componentState (again), original);

    // The instance is prepared only now, after all the damaged restores, so the check below covers
    // what those restores left behind.
    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    block.clear();
    // One impulse on the left channel; both output channels must stay finite.
    block.setSample (0, 0, 1.0f);
    instance->processBlock (block, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            ASSERT_TRUE (std::isfinite (block.getSample (c, n)));
    instance->releaseResources();
}

// The test binary's entry point creates the atoms before JUCE's GUI initialiser opens its display
// connection. The initialiser lives until the tests end, because the editor tests need the message
// manager and the desktop.
int main (int argc, char** argv)
{
    testdisplay::defineWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
