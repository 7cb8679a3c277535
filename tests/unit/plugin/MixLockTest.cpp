// The mix lock: while on, every way of loading a preset keeps the mix the engineer set and
// applies the preset's other values; the lock itself is kept with the session.

#include "unit/presets/PresetTestSupport.h"
#include "unit/gui/PresetBarTestSupport.h"

#include <functional>

using presettest::PresetFolderTest;

namespace
{
class MixLock : public PresetFolderTest
{
protected:
    const tarnwell::FactoryPreset& factoryRowWithMixAbove (float mix)
    {
        for (const auto& row : processor.getPresetManager().getFactoryPresets())
            if (const auto found = row.values.find ("mix"); found != row.values.end() && found->second > mix)
                return row;
        throw std::runtime_error ("no factory preset with a mix above " + std::to_string (mix));
    }

    float valueIn (const tarnwell::FactoryPreset& row, const char* id) { return row.values.at (id); }
};

// Values land on a parameter's step after a float multiply, one rounding away from the literal.
constexpr float snapTolerance = 1.0e-6f;
} // namespace

TEST_F (MixLock, EveryKindOfPresetLoadKeepsTheMixOnlyWhileLocked)
{
    const auto& row = factoryRowWithMixAbove (0.5f);
    // A user preset and a file from elsewhere holding the same values as the factory row.
    setEverythingAwayFromDefaults();
    processor.getPresetManager().applyPreset (row);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Stored"));
    const auto outside = writeOutsideFile ("Elsewhere.twpreset",
                                           processor.getPresetManager().createPresetXml ("Elsewhere")->toString());

    struct Case
    {
        const char* load;
        std::function<void()> run;
    };
    const Case loads[] {
        { "factory preset", [&] { processor.getPresetManager().applyPreset (row); } },
        { "user preset", [&] { ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Stored")); } },
        { "imported file", [&] { ASSERT_EQ (processor.getPresetManager().importPresetFile (outside), "Elsewhere"); } },
    };

    for (const bool locked : { true, false })
    {
        for (const auto& c : loads)
        {
            SCOPED_TRACE (std::string (c.load) + (locked ? ", locked" : ", unlocked"));
            setEverythingAwayFromDefaults();
            setValue ("mix", 0.2f);
            processor.getPresetManager().setMixLocked (locked);
            presetbartest::NotificationCounter mixNotifications (processor, "mix");

            c.run();

            EXPECT_NEAR (valueOf ("mix"), locked ? 0.2f : valueIn (row, "mix"), snapTolerance);
            // A locked mix is not even passed through its default on the way.
            if (locked)
            {
                EXPECT_EQ (mixNotifications.count, 0);
            }
            EXPECT_NEAR (valueOf ("decay"), valueIn (row, "decay"), 1.0e-4f);
            EXPECT_NEAR (valueOf ("type"), valueIn (row, "type"), snapTolerance);
        }
    }
}

TEST_F (MixLock, IsKeptWithTheSessionAndIsNoParameter)
{
    for (const auto* parameter : processor.getParameters())
        EXPECT_FALSE (parameter->getName (64).containsIgnoreCase ("lock"));

    for (const bool locked : { true, false })
    {
        processor.getPresetManager().setMixLocked (locked);
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);

        TarnwellAudioProcessor restored;
        restored.getPresetManager().setMixLocked (! locked);
        restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        EXPECT_EQ (restored.getPresetManager().isMixLocked(), locked);
    }
}
