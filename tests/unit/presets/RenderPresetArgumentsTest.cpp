// The renderer's preset options, run as a user would run the program. The user preset folder
// is the fixture's temporary one: the child process inherits XDG_CONFIG_HOME and HOME.

#include "PresetTestSupport.h"
#include "RenderToolRunner.h"
#include "presets/FactoryPresets.h"

using presettest::PresetFolderTest;
using tarnwell::PresetStore;

namespace
{
// Forwards to rendertool::run, whose result carries the exit code and the captured output that
// each test checks.
rendertool::RunResult runRenderer (juce::StringArray arguments) { return rendertool::run (std::move (arguments)); }
} // namespace

// Adds a check that the built renderer exists, so each test stops at once with a build hint.
class RenderPresetArguments : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, keeping its check that the user folder lies inside the
        // temporary root.
        PresetFolderTest::SetUp();
        ASSERT_TRUE (juce::File (TARNWELL_RENDER_TOOL).existsAsFile()) << "build the tarnwell-render target first";
    }

    /** Loads a user preset into the test's own processor, to see what the renderer saved. */
    void loadSaved (const juce::String& name)
    {
        // Moving everything away from its defaults first means any value the renderer did not save
        // shows as a default reset by the load, not as a leftover from the test.
        setEverythingAwayFromDefaults();
        ASSERT_TRUE (processor.getPresetManager().loadUserPreset (name)) << name;
    }
};

TEST_F (RenderPresetArguments, ListShowsBanksInOrderAndUserPresetsLast)
{
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("mine 10"));
    // Saved in the reverse of the order the listing must show: Mine 9 before mine 10.
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Mine 9"));

    const auto result = runRenderer ({ "--list-presets" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Every bank heading and every name, in the order the preset bar steps through them.
    juce::StringArray expected;
    for (const auto& bank : tarnwell::getFactoryBankNames())
    {
        expected.add (bank);
        for (const auto& row : processor.getPresetManager().getFactoryPresets())
            if (row.bank == bank)
                expected.add ("  " + juce::String (row.name));
    }
    expected.add ("User (" + userFolder().getFullPathName() + ")");
    expected.addArray ({ "  Mine 9", "  mine 10" });

    // trimEnd drops the trailing newline, so fromLines gives no empty last line to compare.
    auto lines = juce::StringArray::fromLines (result.output.trimEnd());
    EXPECT_EQ (lines, expected) << result.output;
}

TEST_F (RenderPresetArguments, PresetFirstThenSetValuesOnTop)
{
    // --set appears both before and after --preset. The preset is applied first and every --set on
    // top of it, whatever its position.
    const auto result = runRenderer ({ "--set", "mix=0.2", "--preset", "Cathedral", "--set", "outputGain=-3", "--save-preset", "From CLI" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    loadSaved ("From CLI");
    EXPECT_FLOAT_EQ (valueOf ("decay"), 7.0f);   // from the preset
    EXPECT_FLOAT_EQ (valueOf ("damping"), 4500.0f);
    EXPECT_FLOAT_EQ (valueOf ("mix"), 0.2f);     // the preset lists 0.45; --set wins wherever it stands
    EXPECT_FLOAT_EQ (valueOf ("outputGain"), -3.0f);
    EXPECT_FLOAT_EQ (valueOf ("width"), 1.0f);   // unlisted: default
}

TEST_F (RenderPresetArguments, UserPresetsAreFoundByName)
{
    setValue ("decay", 13.0f);
    setValue ("type", 2.0f);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("My Spring"));

    // The name to save has spaces at both ends, which must be trimmed away.
    const auto result = runRenderer ({ "--preset", "My Spring", "--save-preset", "  Copy  " });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Trimmed like the editor's Save dialog trims.
    EXPECT_EQ (PresetStore::listUserPresets(), (juce::StringArray { "Copy", "My Spring" }));
    loadSaved ("Copy");
    EXPECT_FLOAT_EQ (valueOf ("decay"), 13.0f);
    EXPECT_FLOAT_EQ (valueOf ("type"), 2.0f);
}

TEST_F (RenderPresetArguments, PresetFileIsAppliedWithoutImportingIt)
{
    // The file lies outside the user folder, so it can be applied without becoming a user preset.
    const auto shared = writeOutsideFile ("Shared.twpreset", "<TarnwellPreset name=\"Shared\"><P id=\"size\" v=\"0.1\"/></TarnwellPreset>");
    const auto result = runRenderer ({ "--preset-file", shared.getFullPathName(), "--save-preset", "Result" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Only the saved result is listed; the shared file was not copied in.
    EXPECT_EQ (PresetStore::listUserPresets(), juce::StringArray { "Result" });
    loadSaved ("Result");
    EXPECT_FLOAT_EQ (valueOf ("size"), 0.1f);
    EXPECT_FLOAT_EQ (valueOf ("decay"), defaultOf ("decay"));
}

TEST_F (RenderPresetArguments, MistypedNamesFailWithCloseMatches)
{
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Cathedral Mine"));
    const auto before = everythingUnderRoot();

    struct Case
    {
        const char* typed;
        std::vector<const char*> suggested;
    };
    // A suggestion is a quoted close name. A typo finds the exact-case name, and a partial word
    // can find several rows.
    const Case cases[] {
        { "Cathedrall", { "'Cathedral'" } },
        { "cathedral", { "'Cathedral'" } }, // names are exact, letter case included
        { "Spring", { "'Dub Spring'", "'Amp Spring'" } },
        { "Zzzzzzzz", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto result = runRenderer ({ "--preset", c.typed, "--save-preset", "Never" });
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.output.contains ("unknown preset '" + juce::String (c.typed) + "'")) << result.output;
        EXPECT_TRUE (result.output.contains ("--list-presets")) << result.output;
        for (const auto* name : c.suggested)
            EXPECT_TRUE (result.output.contains (name)) << result.output;
        // With no close name, the hint line is left out entirely.
        if (c.suggested.empty())
        {
            EXPECT_FALSE (result.output.contains ("did you mean")) << result.output;
        }
    }
    // Failed runs write nothing under the temporary root, not even the Never preset.
    EXPECT_EQ (everythingUnderRoot(), before);
}

TEST_F (RenderPresetArguments, BadFilesAndNamesFailWithoutWriting)
{
    const auto damaged = juce::File (TARNWELL_TEST_FIXTURES).getChildFile ("presets/damaged/other-root.twpreset");
    const auto before = everythingUnderRoot();

    // In order: a damaged file, a missing file, a name that leaves the folder, a blank name, and a
    // valid preset with a damaged file, which must fail even though --preset alone would work.
    const juce::StringArray failing[] {
        { "--preset-file", damaged.getFullPathName(), "--save-preset", "Never" },
        { "--preset-file", tempRoot.getChildFile ("missing.twpreset").getFullPathName(), "--save-preset", "Never" },
        { "--save-preset", "../Escaped" },
        { "--save-preset", "   " },
        { "--preset", "Cathedral", "--preset-file", damaged.getFullPathName() },
    };
    for (const auto& arguments : failing)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto result = runRenderer (arguments);
        EXPECT_NE (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("error")) << result.output;
    }
    EXPECT_EQ (everythingUnderRoot(), before);
}

TEST_F (RenderPresetArguments, RendersWithAPreset)
{
    const auto output = tempRoot.getChildFile ("out.wav");
    const auto result = runRenderer ({ "--demo", output.getFullPathName(), "--preset", "Tiny Box", "--tail", "0.1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (output.existsAsFile());
    // More than 44 bytes, the size of a canonical WAV header alone, so some audio followed the
    // header.
    EXPECT_GT (output.getSize(), 44);
}
