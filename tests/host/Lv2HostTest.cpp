// Loads the built TARNWELL.lv2 through JUCE's LV2 hosting (lilv underneath), as an LV2 host
// would: it reads the bundle's turtle, talks to the parameters through patch messages and
// stores the state through LV2's state interface.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "DefaultParameterTexts.h"
#include "HostAudioThread.h"
#include "HostedEditorClosing.h"
#include "MessageLoop.h"
#include "RenderToolRunner.h"
#include "VirtualDisplay.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

namespace
{
// The same block size is used for the hosted instances and passed to the renderer with --block, so
// both sides process in blocks of 256.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// The URI comes from the build's plug-in macro; LV2 hosting identifies the plug-in by this URI
// rather than by a file path.
const juce::String pluginUri (JucePlugin_LV2URI);
// The key is searched for literally in the saved turtle text, as the URI in angle brackets
// followed by ":StateString".
const juce::String stateKey = "<" + pluginUri + ":StateString>";

juce::LV2PluginFormat& lv2Format()
{
    // The format object and the search are shared by every test. The lambda sets up the static
    // flag, so the folder is searched only on the first call.
    static juce::LV2PluginFormat format;
    static const bool searched = [] {
        // The folder that holds the build's bundle, as a user's ~/.lv2 holds an installed one.
        const auto folder = juce::File (TARNWELL_LV2_BUNDLE).getParentDirectory();
        // Only the build's bundle folder is searched, so the lookup by URI finds the build's
        // bundle and not one installed elsewhere.
        format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);
        return true;
    }();
    juce::ignoreUnused (searched);
    return format;
}

juce::PluginDescription describeBundle()
{
    juce::OwnedArray<juce::PluginDescription> types;
    // With LV2 the identifier passed here is the plug-in's URI, not a path to the bundle.
    lv2Format().findAllTypesForFile (types, pluginUri);
    if (types.size() != 1)
        ADD_FAILURE() << "expected one plug-in " << pluginUri << " beside " << TARNWELL_LV2_BUNDLE << ", found " << types.size();
    return types.isEmpty() ? juce::PluginDescription() : *types[0];
}

// A null instance is reported here and still returned; every caller follows with ASSERT_NE.
std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    juce::String error;
    auto instance = lv2Format().createInstanceFromDescription (describeBundle(), sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "could not load the bundle: " << error;
    return instance;
}

/** The plug-in's parameters in the plug-in's own order, without the bypass the host makes of
    the "enabled" port. JUCE's LV2 hosting lists them in the order of their URIs (Character,
    Damping, Decay...), so they are found by ID (the URI's last part). */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    // A local processor provides the plug-in's own order and IDs; nothing of it is hosted.
    TarnwellAudioProcessor reference;
    for (auto* own : reference.getParameters())
    {
        // The cast to a reference throws if a parameter is not ranged, since every plug-in
        // parameter is expected to have an ID.
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*own).getParameterID();
        juce::AudioProcessorParameter* found = nullptr;
        // A hosted ID matches when its text after the last ':' equals the plug-in's ID. If several
        // match, the last one found is kept.
        for (auto* parameter : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (parameter != instance.getBypassParameter() && hosted->getParameterID().fromLastOccurrenceOf (":", false, false) == id)
                    found = parameter;
        // A missing parameter is reported and skipped, so the result can be shorter than the
        // plug-in's list and the callers' size checks catch it.
        if (found == nullptr)
            ADD_FAILURE() << "the host shows no parameter " << id;
        else
            result.add (found);
    }
    // The host must show exactly the parameters found plus one for the bypass when there is one;
    // any extra hosted parameter makes the counts differ.
    if (instance.getParameters().size() != result.size() + (instance.getBypassParameter() != nullptr ? 1 : 0))
        ADD_FAILURE() << "the host shows " << instance.getParameters().size() << " parameters";
    return result;
}

// The bus layout and rate are set before prepareToPlay so both channels run at the test rate.
void prepare (juce::AudioPluginInstance& instance)
{
    instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}

/** One block of silence: parameter changes travel to the plug-in, and its answers back, as
    patch messages on the atom ports of a run. */
void runOneBlock (juce::AudioPluginInstance& instance)
{
    // The block is cleared so that only the patch-message traffic of the run matters, not audio.
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);
}

/** The host's state is turtle; the plug-in's own chunk sits in it as JUCE's base64 under
    <URI:StateString>. These take it out and put it back. */
juce::Range<int> chunkTextRange (const juce::String& turtle)
{
    const auto key = turtle.indexOf (stateKey);
    // The value is taken to be the first quoted text after the key: from the quote after the key
    // to the next quote.
    const auto open = key < 0 ? -1 : turtle.indexOfChar (key + stateKey.length(), '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    // The returned range excludes both quotes. If the key or either quote is missing, the range is
    // empty.
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}

juce::String hostState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    // The host's saved state is read as text, because it is turtle.
    return block.toString();
}

juce::MemoryBlock ownChunk (const juce::String& turtle)
{
    juce::MemoryBlock chunk;
    const auto range = chunkTextRange (turtle);
    // An empty range gives an empty chunk rather than decoding stray text.
    if (! range.isEmpty())
        chunk.fromBase64Encoding (turtle.substring (range.getStart(), range.getEnd()));
    return chunk;
}

void restore (juce::AudioPluginInstance& instance, const juce::String& turtle, const juce::MemoryBlock& chunk)
{
    const auto range = chunkTextRange (turtle);
    // Only the quoted base64 is replaced; the rest of the host's turtle, such as the values it
    // stores, stays as it was saved.
    const auto changed = turtle.replaceSection (range.getStart(), range.getLength(), chunk.toBase64Encoding());
    // The byte count passed is that of the UTF-8 text, which is what the instance reads.
    instance.setStateInformation (changed.toRawUTF8(), static_cast<int> (changed.getNumBytesAsUTF8()));
}

std::unique_ptr<juce::XmlElement> chunkXml (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
}

/** The value the plug-in itself keeps for a parameter, in its own units, read from its chunk. */
double storedValue (const juce::XmlElement& state, const juce::String& id)
{
    // Only direct children are searched, by their id attribute.
    for (const auto* child : state.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value", std::nan (""));
    // A missing parameter or value gives NaN, and an EXPECT_NEAR against NaN always fails, so a
    // missing entry shows up as a failure.
    return std::nan ("");
}
} // namespace

TEST (Lv2HostedPlugin, FindsOneStereoReverbAtItsUri)
{
    const auto description = describeBundle();
    EXPECT_EQ (description.name, "TARNWELL");
    EXPECT_EQ (description.manufacturerName, "Brindlewood");
    EXPECT_EQ (description.pluginFormatName, "LV2");
    // The description's identifier must be the URI itself, the same string used for the lookup.
    EXPECT_EQ (description.fileOrIdentifier, pluginUri);
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Lv2HostedPlugin, ShowsFifteenParametersWithNamesDefaultsAndChoices)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance);
    const auto& expected = testdata::defaultParameterTexts;
    ASSERT_EQ (static_cast<size_t> (parameters.size()), expected.size());
    // 16 is the fifteen own parameters plus the bypass the host makes of the "enabled" port.
    EXPECT_EQ (instance->getParameters().size(), 16) << "fifteen and the bypass";

    // The turtle's defaults are what a fresh instance holds: the same value the plug-in's own
    // parameter starts at.
    TarnwellAudioProcessor reference;
    // Both lists are in the plug-in's order, so index i names the same parameter in the host and
    // in the reference.
    const auto referenceParameters = reference.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[static_cast<size_t> (i)].first);
        // A null cast would mean the reference parameter is not ranged; the ASSERT stops there
        // before it is dereferenced.
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (referenceParameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (parameters[i]->getName (100), ranged->getName (100));
    }

    // The choice and the switch show their own words in the host, and only those.
    struct Choice { int index; juce::StringArray words; const char* shownAtDefault; bool isSwitch; };
    // Index 0 is a three-way choice and index 10 an on/off switch, both in the plug-in's order.
    const Choice choices[] {
        { 0, { "Room", "Plate", "Spring" }, "Plate", false },
        { 10, { "Off", "On" }, "On", true },
    };
    for (const auto& c : choices)
    {
        auto* parameter = parameters[c.index];
        EXPECT_EQ (parameter->getAllValueStrings(), c.words) << parameter->getName (100);
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.shownAtDefault) << parameter->getName (100);
        EXPECT_EQ (parameter->isBoolean(), c.isSwitch) << parameter->getName (100);
        // Each word must survive the round trip word → normalised value → word, so the host does
        // not land between two choices.
        for (int w = 0; w < c.words.size(); ++w)
            EXPECT_EQ (parameter->getText (parameter->getValueForText (c.words[w]), 100), c.words[w]);
    }
}

TEST (Lv2HostedPlugin, HostRangeEndsReachThePluginsOwnRangeEnds)
{
    // A host moves a parameter between the turtle's minimum and maximum, in the parameter's own
    // units: the plug-in must store the very ends of its own ranges, for all fifteen.
    auto instance = loadInstance();
    // The instance is prepared because the value changes below only travel inside processing runs.
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    const auto parameters = ownParameters (*instance);
    TarnwellAudioProcessor reference;

    // The host's slider is pushed to the normalised ends 0 and 1 for all parameters at once.
    for (const float end : { 0.0f, 1.0f })
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (end);
        // One run carries the changes to the plug-in as patch messages before the state is saved.
        runOneBlock (*instance);
        // The value is read from the plug-in's own saved chunk, which is what the plug-in itself
        // holds, not what the host shows.
        const auto state = chunkXml (ownChunk (hostState (*instance)));
        ASSERT_NE (state, nullptr);
        for (auto* own : reference.getParameters())
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (own);
            ASSERT_NE (ranged, nullptr);
            const auto& range = ranged->getNormalisableRange();
            // The tolerance is 1e-4 of the range's span: for a 0 to 100 range a stored value must
            // lie within 0.01 of the end.
            const double wanted = end == 0.0f ? range.start : range.end;
            EXPECT_NEAR (storedValue (*state, ranged->getParameterID()), wanted, 1e-4 * (range.end - range.start))
                << ranged->getParameterID() << " at the host's " << (end == 0.0f ? "minimum" : "maximum");
        }
    }
    instance->releaseResources();
}

TEST (Lv2HostedPlugin, ReportsTheLatencyThePluginReports)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    // The latency is compared only after a run, because the port is filled during a run.
    runOneBlock (*instance);   // the latency port is written on every run

    TarnwellAudioProcessor reference;
    // The reference is prepared in the same layout, rate and block size, since a reported latency
    // can depend on them.
    reference.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    reference.prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (instance->getLatencySamples(), reference.getLatencySamples());
    instance->releaseResources();
}

TEST (Lv2HostedPlugin, StateSavedFromOneInstanceRestoresIntoAnother)
{
    // Both instances are prepared so that the patch messages of their runs can carry values.
    auto first = loadInstance();
    auto second = loadInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    prepare (*first);
    prepare (*second);

    const auto firstParameters = ownParameters (*first);
    for (int i = 0; i < firstParameters.size(); ++i)
        firstParameters[i]->setValueNotifyingHost (std::fmod (0.13f + 0.29f * static_cast<float> (i), 1.0f));
    // One run lets the moved values reach the plug-in before its state is saved.
    runOneBlock (*first);

    // The zoom rides in the same chunk, as in the VST3's.
    const auto turtle = hostState (*first);
    auto xml = chunkXml (ownChunk (turtle));
    ASSERT_NE (xml, nullptr);
    // The zoom is edited in the chunk, restored into the first instance and saved again, so it
    // reaches the second instance through the plug-in's own save.
    xml->setAttribute ("uiScale", "150");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    restore (*first, turtle, chunk);

    const auto saved = hostState (*first);
    // The second instance gets the whole turtle, as a host would when it reloads a session.
    second->setStateInformation (saved.toRawUTF8(), static_cast<int> (saved.getNumBytesAsUTF8()));
    runOneBlock (*second);   // the restored values come back to the host as patch messages

    // The second instance's chunk must equal the saved one byte for byte.
    EXPECT_EQ (ownChunk (hostState (*second)), ownChunk (saved));
    const auto restored = chunkXml (ownChunk (hostState (*second)));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("uiScale"), "150");
    // The host learns the restored values: its sliders stand where the plug-in's values are.
    TarnwellAudioProcessor reference;
    const auto secondParameters = ownParameters (*second);
    ASSERT_EQ (secondParameters.size(), reference.getParameters().size());
    for (int i = 0; i < secondParameters.size(); ++i)
    {
        const auto& own = dynamic_cast<juce::RangedAudioParameter&> (*reference.getParameters()[i]);
        const auto& range = own.getNormalisableRange();
        // The plug-in's stored value, in its own units, is the reference for where the host's
        // slider should stand.
        const auto value = storedValue (*restored, own.getParameterID());
        // The host's value must equal the linear position in the plug-in's range: a stored 2.5 in
        // a range from 0 to 10 should read 0.25, within 1e-5.
        EXPECT_NEAR (secondParameters[i]->getValue(), (value - range.start) / (range.end - range.start), 1e-5) << own.getParameterID();
    }
}

TEST (Lv2HostedPlugin, DamagedStateChunksNeitherCrashNorPoison)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    const auto parameters = ownParameters (*instance);
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.21f + 0.37f * static_cast<float> (i), 1.0f));
    // One run brings the moved values into the plug-in's state before it is saved as the baseline.
    runOneBlock (*instance);

    const auto turtle = hostState (*instance);
    const auto original = ownChunk (turtle);
    ASSERT_GT (original.getSize(), 32u);

    // Random flips of a few bits anywhere, and cuts at random lengths, of the plug-in's chunk.
    const uint32_t seed = 20261214;
    // The fixed seed makes the 300 trials the same on every run, and it is printed with any
    // failure.
    std::mt19937 random (seed);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Each trial starts from a new copy of the original, but every trial is applied to the same
    // instance.
    for (int trial = 0; trial < 300; ++trial)
    {
        auto damaged = original;
        auto* data = static_cast<uint8_t*> (damaged.getData());
        // One to four flips per trial; two flips can hit the same bit and cancel out.
        const int flips = 1 + static_cast<int> (random() % 4);
        for (int f = 0; f < flips; ++f)
            data[random() % damaged.getSize()] ^= static_cast<uint8_t> (1u << (random() % 8));
        // Every fourth trial is also cut to between 1 byte and the full size.
        if (trial % 4 == 3)
            damaged.setSize (1 + random() % original.getSize());

        // The damaged chunk replaces only the quoted text in the original turtle, so the host's
        // part of the state stays well formed.
        restore (*instance, turtle, damaged);
        block.clear();
        block.setSample (0, 0, 1.0f);
        // An impulse is processed after each restore. Normalised values must stay within 0 to 1
        // and every output sample must be finite.
        instance->processBlock (block, midi);
        for (auto* parameter : parameters)
            ASSERT_TRUE (std::isfinite (parameter->getValue()) && parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f)
                << "trial " << trial << " (seed " << seed << "): " << parameter->getName (100) << " reads " << parameter->getValue();
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_TRUE (std::isfinite (block.getSample (c, n))) << "trial " << trial << " (seed " << seed << ")";
    }

    // The undamaged state still restores whole.
    instance->setStateInformation (turtle.toRawUTF8(), static_cast<int> (turtle.getNumBytesAsUTF8()));
    // Restoring the undamaged turtle must bring back the original chunk exactly, whatever the
    // damaged trials left behind.
    EXPECT_EQ (ownChunk (hostState (*instance)), original);
    instance->releaseResources();
}

TEST (Lv2HostedPlugin, EditorOpensInTheHostAndClosesFourTimesWithAudioRunning)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    // The instance must report an editor before any round tries to create one.
    ASSERT_TRUE (instance->hasEditor());
    prepare (*instance);
    // The audio thread is declared after the instance, so it is destroyed and joined first, before
    // the instance is deleted.
    HostAudioThread audio (*instance, blockSize);

    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    if (! onScreen)
        std::cout << "no display: the editor is made but not put on screen\n";

    for (int round = 0; round < 4; ++round)
    {
        // Each round takes ownership of a new editor, so the four rounds open and close four
        // separate editors.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        if (onScreen)
        {
            // The editor gets a native top-level window with no style flags, so the plug-in's X11
            // window can be embedded and ask for its size.
            editor->addToDesktop (0);
            editor->setVisible (true);
            // The plug-in's X11 window asks the host for the panel's size at 100 %.
            const bool sized = messageloop::runUntil ([&] { return editor->getWidth() == 1100 && editor->getHeight() == 690; });
            EXPECT_TRUE (sized) << "round " << round << ": the host's window is " << editor->getWidth() << " x " << editor->getHeight();
            // The condition is never true, so this simply dispatches messages for the full 100 ms.
            messageloop::runUntil ([] { return false; }, std::chrono::milliseconds (100));
        }
        // Embedded windows are detached and queued messages drained before the editor is deleted.
        hostededitor::close (editor);
        // This dispatches for a fixed 20 ms before the next round.
        messageloop::runUntil ([] { return false; }, std::chrono::milliseconds (20));
    }
    // At least one audio block must have run, so the rounds really ran with audio going.
    EXPECT_TRUE (messageloop::runUntil ([&] { return audio.blocks.load() > 0; })) << "the host's audio thread ran no block";
}

namespace
{
/** Error energy against signal energy, in dB. */
double differenceDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& other)
{
    // Energy is summed over every channel and sample of the reference; the other buffer must be at
    // least as long.
    double signal = 0.0, error = 0.0;
    for (int c = 0; c < reference.getNumChannels(); ++c)
        for (int n = 0; n < reference.getNumSamples(); ++n)
        {
            const double r = reference.getSample (c, n);
            const double d = r - other.getSample (c, n);
            signal += r * r;
            error += d * d;
        }
    // Identical buffers return -400 instead of the log of zero. An error of 1e-10 of the signal
    // energy gives -100 dB.
    return error == 0.0 ? -400.0 : 10.0 * std::log10 (error / signal);
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader is created with ownership of the stream, so deleting the reader also closes the
    // file.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer;
    if (reader != nullptr)
    {
        // The buffer takes the file's own channel count and length; an unreadable file leaves it
        // empty, and the length check that follows then fails.
        buffer.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }
    return buffer;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    // The old file is deleted because a JUCE file output stream continues an existing file rather
    // than replacing it.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
    // A null writer or a failed write gives false, and the test stops on writing the input.
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace

TEST (Lv2HostedPlugin, PlaysWhatTheRendererPlaysForTheSameSettings)
{
    // A dry phrase with a second of silence after it for the tail, 32-bit float so that the
    // files add nothing of their own.
    const int length = static_cast<int> (3.0 * sampleRate);
    // 3 s at 48000 Hz is 144000 samples. Only the first 96000 (2 s) are filled; the remaining
    // second stays silent for the tail.
    juce::AudioBuffer<float> dry (2, length);
    dry.clear();
    // The loop covers only the first two seconds; everything after that stays at the cleared zero.
    for (int n = 0; n < static_cast<int> (2.0 * sampleRate); ++n)
    {
        const auto t = static_cast<double> (n) / sampleRate;
        // The envelope restarts every half second, falling from 1 to exp(−1.5), about 0.22, just
        // before each restart.
        const auto envelope = std::exp (-3.0 * std::fmod (t, 0.5));
        // Left's frequency steps each half second: 220 × (1 + 0.25 k) gives 220, 275, 330 and 385
        // Hz for k = 0 to 3.
        dry.setSample (0, n, static_cast<float> (0.3 * envelope * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (1.0 + std::floor (t * 2.0) * 0.25) * t)));
        // Right stays at 330 Hz with a lower level, so the two channels differ.
        dry.setSample (1, n, static_cast<float> (0.25 * envelope * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t)));
    }
    // Input and output are temporary .wav files, removed when the test ends.
    const juce::TemporaryFile input (".wav"), output (".wav");
    ASSERT_TRUE (writeWav (input.getFile(), dry));

    struct Setting { const char* id; float value; };
    struct Case { const char* label; std::vector<Setting> settings; };
    // Values are in the plug-in's own units (a choice index, seconds of decay, a mix fraction).
    // The same values go to the renderer and, converted to normalised values, to the hosted
    // instance.
    const std::vector<Case> cases {
        { "defaults", {} },
        { "room, long decay, all wet", { { "type", 0.0f }, { "decay", 6.0f }, { "mix", 1.0f } } },
        { "spring, SMART off", { { "type", 2.0f }, { "smart", 0.0f }, { "mix", 0.6f } } },
        { "plate, long decay, SMART on at full strength", { { "type", 1.0f }, { "smart", 1.0f }, { "strength", 1.0f }, { "decay", 6.0f } } },
    };

    // The defaults case comes first, so this buffer is filled before any other case is compared
    // with it.
    juce::AudioBuffer<float> playedAtDefaults;
    for (const auto& c : cases)
    {
        // Both sides get the same block size, and the renderer's output is held to the input's
        // length by the check below.
        juce::StringArray arguments { input.getFile().getFullPathName(), output.getFile().getFullPathName(),
                                      "--tail", "0", "--block", juce::String (blockSize) };
        // Each case gets a freshly loaded instance, so settings from one case never carry into the
        // next.
        auto instance = loadInstance();
        ASSERT_NE (instance, nullptr);
        const auto parameters = ownParameters (*instance);
        ASSERT_EQ (parameters.size(), 15);
        // The reference is used only to find each setting's index and range by its ID.
        TarnwellAudioProcessor reference;
        for (const auto& s : c.settings)
        {
            // The renderer receives the same setting as text, as id=value in the plug-in's units.
            arguments.addArray ({ "--set", juce::String (s.id) + "=" + juce::String (s.value) });
            // An ID that matches no parameter leaves the index at -1, and the assertion below
            // stops the case.
            int index = -1;
            for (int i = 0; i < reference.getParameters().size(); ++i)
                if (dynamic_cast<juce::RangedAudioParameter&> (*reference.getParameters()[i]).getParameterID() == s.id)
                    index = i;
            ASSERT_GE (index, 0) << s.id;
            // The host's slider runs linearly over the turtle's range, the plug-in's own range.
            const auto& range = dynamic_cast<juce::RangedAudioParameter&> (*reference.getParameters()[index]).getNormalisableRange();
            // The conversion is linear: a decay of 6 in a range from start to end becomes (6 −
            // start) / (end − start).
            parameters[index]->setValueNotifyingHost ((s.value - range.start) / (range.end - range.start));
        }

        // The renderer runs as a separate process; its output text is shown if it exits with an
        // error.
        const auto rendered = rendertool::run (arguments);
        ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
        const auto expected = readWav (output.getFile());
        // Both sides must cover the same 144000 samples before they can be compared sample for
        // sample.
        ASSERT_EQ (expected.getNumSamples(), length) << c.label;

        // The instance is prepared after the parameters are set; the settings are sent before any
        // processing run.
        prepare (*instance);
        juce::AudioBuffer<float> played (2, length);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        // 144000 / 256 = 562.5, so the last block holds only 128 samples.
        for (int offset = 0; offset < length; offset += blockSize)
        {
            const int count = std::min (blockSize, length - offset);
            // The block is resized without reallocating, so its storage can be reused for the
            // shorter last block.
            block.setSize (2, count, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, dry, ch, offset, count);
            instance->processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                played.copyFrom (ch, offset, block, ch, 0, count);
        }
        instance->releaseResources();

        // The renderer's file is the reference. Below -100 dB, the error energy is under 1e-10 of
        // the signal.
        const auto difference = differenceDb (expected, played);
        std::cout << c.label << ": the hosted LV2 differs from the renderer by " << difference << " dB\n";
        // The same difference is also printed above, so the margin can be seen even when the test
        // passes.
        EXPECT_LT (difference, -100.0) << c.label;
        // The settings reached the plug-in: each case sounds unlike the defaults.
        if (c.settings.empty())
            playedAtDefaults = played;
        else
            EXPECT_GT (differenceDb (playedAtDefaults, played), -20.0) << c.label;
    }
}

// The test binary's entry point points HOME at an empty temporary folder before anything searches
// for plug-ins, creates the atoms, then runs the tests inside JUCE's GUI initialiser.
int main (int argc, char** argv)
{
    // lilv finds plug-ins in ~/.lv2 too, where scripts/demo.sh installs this one: an empty home
    // keeps an installed copy from standing in for the build's.
    const juce::TemporaryFile home;
    // The temporary file's path is used as a directory, created here and removed recursively after
    // the tests.
    home.getFile().createDirectory();
    // HOME is set before the format's first search, which happens in the first test that calls
    // lv2Format.
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    // The atoms are created before JUCE opens its own display connection.
    testdisplay::defineWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();
    // The temporary home is removed after the tests have run, before main returns their result.
    home.getFile().deleteRecursively();
    return result;
}
