/*
 * Tests the factory preset table and the preset manager's applyPreset. The checks cover bank order
 * and row counts, and that applying a row sets its listed values and resets every other parameter
 * to its default, with outputGain always back at 0. They also cover the ends of the ranges,
 * unknown ids and out-of-range values, and what the host and the audio thread see while a load
 * runs. The helpers read and write parameters in plain units through the processor's parameter
 * tree, and findRow looks rows up by exact name in the manager's table. HostListener records each
 * notification and gesture so a test can compare them with the values before and after a load.
 */
#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Returns the plain value, such as hertz or seconds, not the normalised 0..1 one, by loading the
// tree's atomic for that id.
float valueOf (TarnwellAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

// setValueNotifyingHost takes a normalised value, so the plain value is converted first. The
// change reaches any attached listener as a host edit would.
void setValue (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Matches names exactly and throws when no row matches, so a missing name fails the test with the
// name in the message instead of returning an unusable reference.
const tarnwell::FactoryPreset& findRow (const TarnwellAudioProcessor& processor, const std::string& name)
{
    for (const auto& row : processor.getPresetManager().getFactoryPresets())
        if (row.name == name)
            return row;
    throw std::runtime_error ("no factory row " + name);
}

// Half of the finest interval (0.001) of any parameter: a listed value may move to its grid point.
constexpr float snapTolerance = 0.0005f;

/** Records what the host would see: every value change and every gesture. */
struct HostListener : juce::AudioProcessorListener
{
    // Keeps each notification's parameter index and normalised value in arrival order, so a test
    // can count notifications per index and check each value sent.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        changes.emplace_back (index, newValue);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Begin and end both add to one counter, so any gesture at all makes it nonzero.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    std::vector<std::pair<int, float>> changes;
    int gestures = 0;
};
} // namespace

TEST (FactoryPresets, BanksHoldTheirRowsInOrder)
{
    const auto banks = tarnwell::getFactoryBankNames();
    ASSERT_EQ (banks, (std::vector<std::string> { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" }));

    // The preset bar steps through the table bank by bank, so rows of one bank must be contiguous.
    const auto rows = tarnwell::createFactoryPresets();
    std::map<std::string, int> rowsPerBank;
    size_t bankIndex = 0;
    for (const auto& row : rows)
    {
        // bankIndex only moves forward. A row whose bank was already passed runs it past the end,
        // which the next assertion reports. For example, rows in the banks Vocals, Drums, Vocals
        // stop at index 1 for Drums, and the third row then finds no Vocals after it.
        while (bankIndex < banks.size() && banks[bankIndex] != row.bank)
            ++bankIndex;
        ASSERT_LT (bankIndex, banks.size()) << row.name << " is out of bank order";
        ++rowsPerBank[row.bank];
        // No factory row may list outputGain; applying a row sets it back to its default, as the
        // next test checks.
        EXPECT_EQ (row.values.count ("outputGain"), 0u) << row.name;
    }
    // The counts add up to 30 rows, and the map comparison also fails on any bank name outside the
    // six listed.
    EXPECT_EQ (rowsPerBank, (std::map<std::string, int> { { "Vocals", 7 }, { "Drums", 5 }, { "Instruments", 5 },
                                                          { "Ambient", 4 }, { "Vintage", 5 }, { "FX", 4 } }));
    EXPECT_EQ (rows.front().name, "Silk Vocal Plate");
    EXPECT_EQ (rows.back().name, "Tiny Box");
}

TEST (FactoryPresets, EveryRowLandsOnItsValuesAndResetsTheRest)
{
    TarnwellAudioProcessor processor;
    for (const auto& row : processor.getPresetManager().getFactoryPresets())
    {
        SCOPED_TRACE (row.name);
        // Both values are moved away from where a row would leave them before every load, so a row
        // that fails to reset them shows up instead of passing on the previous row's state.
        setValue (processor, "outputGain", -12.0f);
        setValue (processor, "width", 0.2f);
        processor.getPresetManager().applyPreset (row);

        for (const auto* id : tarnwell::parameterIds)
        {
            auto* parameter = processor.getParameterTree().getParameter (id);
            const auto listed = row.values.find (id);
            // An unlisted id expects its default, converted from the normalised default to plain
            // units to compare with valueOf.
            const float expected = listed != row.values.end() ? listed->second
                                                               : parameter->convertFrom0to1 (parameter->getDefaultValue());
            // The tolerance grows with the size of the value: an expected 7000 allows 0.0005 ×
            // 7000 = 3.5, while anything below 1 keeps 0.0005.
            EXPECT_NEAR (valueOf (processor, id), expected, snapTolerance * std::max (1.0f, std::abs (expected))) << id;
        }
        EXPECT_EQ (valueOf (processor, "outputGain"), 0.0f);
    }
}

TEST (FactoryPresets, RowsWithoutDampingDoNotInheritThePreviousOne)
{
    TarnwellAudioProcessor processor;
    // Each named row leaves damping unlisted, so loading it right after Frozen Lake must give 7000
    // instead of keeping 3500.
    for (const auto* name : { "Harmony Glue", "Keys Plate", "Ducked Throw" })
    {
        SCOPED_TRACE (name);
        processor.getPresetManager().applyPreset (findRow (processor, "Frozen Lake")); // damping 3500 Hz
        ASSERT_EQ (valueOf (processor, "damping"), 3500.0f);
        processor.getPresetManager().applyPreset (findRow (processor, name));
        EXPECT_EQ (valueOf (processor, "damping"), 7000.0f);
    }
}

TEST (FactoryPresets, ExtremeRowsReachTheEndsOfTheRanges)
{
    TarnwellAudioProcessor processor;
    processor.getPresetManager().applyPreset (findRow (processor, "Tiny Box"));
    // Exact equality here, because a value at a range end must land on the end itself and not next
    // to it.
    EXPECT_EQ (valueOf (processor, "size"), 0.0f);
    EXPECT_EQ (valueOf (processor, "lowCut"), 20.0f);
    EXPECT_EQ (valueOf (processor, "highCut"), 20000.0f);

    processor.getPresetManager().applyPreset (findRow (processor, "Infinite Room"));
    EXPECT_EQ (valueOf (processor, "decay"), 20.0f);
    EXPECT_EQ (valueOf (processor, "width"), 1.5f);
    EXPECT_EQ (valueOf (processor, "type"), 0.0f);
}

TEST (ApplyPreset, SkipsUnknownIdsAndClampsOutOfRangeValues)
{
    TarnwellAudioProcessor processor;
    // "Decay" differs from "decay" only in letter case, and "reverbTime" is no id, so both are
    // skipped. decay 99 and lowCut -5 are outside their ranges, and type 7 lies beyond the last
    // choice.
    const tarnwell::FactoryPreset record { "odd", "", { { "decay", 99.0f }, { "lowCut", -5.0f }, { "preDelay", 33.34f },
                                                        { "Decay", 1.0f }, { "reverbTime", 1.0f }, { "type", 7.0f } } };
    processor.getPresetManager().applyPreset (record);

    EXPECT_EQ (valueOf (processor, "decay"), 20.0f);
    EXPECT_EQ (valueOf (processor, "lowCut"), 20.0f);
    EXPECT_EQ (valueOf (processor, "type"), 2.0f);
    // Snapped to the 0.1 ms interval of the pre-delay.
    EXPECT_NEAR (valueOf (processor, "preDelay"), 33.3f, 1.0e-4f);
    // mix is not in the record, so it lands on its default of 0.3 like every unlisted parameter.
    EXPECT_EQ (valueOf (processor, "mix"), 0.3f);
}

TEST (ApplyPreset, TellsTheHostOnceAboutEachParameterThatMovesWithoutGestures)
{
    TarnwellAudioProcessor processor;
    // The load of Dub Spring and the outputGain of -6 give a start where outputGain differs from
    // its default, so the next load has to notify for it too.
    processor.getPresetManager().applyPreset (findRow (processor, "Dub Spring"));
    setValue (processor, "outputGain", -6.0f);
    // Normalised values, the same form the listener receives, so the comparison below uses no
    // conversion.
    std::vector<float> before;
    for (auto* parameter : processor.getParameters())
        before.push_back (parameter->getValue());

    HostListener host;
    processor.addListener (&host);
    processor.getPresetManager().applyPreset (findRow (processor, "Deep Space"));
    processor.removeListener (&host);
    // A preset load is one programmatic change, reported without begin or end gestures.
    EXPECT_EQ (host.gestures, 0);

    // A host in write mode records what it is told: each parameter that moved once, straight to
    // its new value (the preset's, or the default where the row leaves it out), and nothing else.
    std::map<int, int> notifications;
    for (const auto& [index, value] : host.changes)
    {
        ++notifications[index];
        // Each value sent must already be the final one, so no intermediate value reaches the
        // host.
        EXPECT_EQ (value, processor.getParameters()[index]->getValue()) << index;
    }
    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        // Exact comparison of normalised values. A parameter equal in both rows must get zero
        // notifications, and a moved one exactly one.
        const bool moved = processor.getParameters()[i]->getValue() != before[static_cast<size_t> (i)];
        EXPECT_EQ (notifications[i], moved ? 1 : 0) << processor.getParameters()[i]->getName (40);
    }
    EXPECT_EQ (valueOf (processor, "outputGain"), 0.0f);
}

TEST (ApplyPreset, AnAudioBlockSeesEachValueOfTheOldPresetOrOfTheNew)
{
    // Presets of different types whose mix and decay also differ from each other and from the
    // defaults (PLATE, mix 30 %, decay 2.2 s), so that a block run on a default shows.
    TarnwellAudioProcessor processor;
    // Pointers into the manager's table, which outlives the test body.
    const tarnwell::FactoryPreset* rows[] { &findRow (processor, "Dub Spring"), &findRow (processor, "Live Drum Room") };
    struct Seen
    {
        int type;
        float mix, decay;
    };
    std::vector<Seen> expected;
    for (const auto* row : rows)
    {
        processor.getPresetManager().applyPreset (*row);
        // The expected values are read back after a real load instead of from the rows, so they
        // already carry whatever conversion the load applies.
        const auto snapshot = processor.snapshotParameters();
        expected.push_back ({ snapshot.type, snapshot.mix, snapshot.decay });
    }
    // With equal types the type check could not tell the old preset from the new.
    ASSERT_NE (expected[0].type, expected[1].type);

    // A host takes its time over each notification, as a real one records and redraws; the
    // audio thread runs many blocks during one load.
    struct SlowHost : HostListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // The sleep widens the window during a load, letting the audio thread run blocks
            // between notifications.
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    } host;
    processor.addListener (&host);

    // processBlock runs only after prepareToPlay; the 32-sample blocks stay within the prepared
    // 64.
    processor.prepareToPlay (48000.0, 64);
    std::atomic<bool> loading { true };
    std::vector<Seen> seen;
    // Only this thread touches seen until the join, so the vector needs no lock.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        while (loading.load())
        {
            const auto snapshot = processor.snapshotParameters();
            seen.push_back ({ snapshot.type, snapshot.mix, snapshot.decay });
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });
    // 200 loads alternate between the two rows. Yielding gives the audio thread a turn between
    // loads.
    for (int load = 0; load < 200; ++load)
    {
        processor.getPresetManager().applyPreset (*rows[load % 2]);
        std::this_thread::yield();
    }
    loading.store (false);
    // seen is read only after the join, once the audio thread has stopped writing it.
    audio.join();
    processor.removeListener (&host);

    ASSERT_FALSE (seen.empty());
    for (const auto& block : seen)
    {
        EXPECT_TRUE (block.type == expected[0].type || block.type == expected[1].type) << block.type;
        EXPECT_TRUE (block.mix == expected[0].mix || block.mix == expected[1].mix) << block.mix;
        EXPECT_TRUE (block.decay == expected[0].decay || block.decay == expected[1].decay) << block.decay;
    }
}
