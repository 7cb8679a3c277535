#include "PresetTestSupport.h"

using presettest::PresetFolderTest;
using tarnwell::PresetStore;

namespace
{
juce::Array<juce::File> damagedFixtures()
{
    const auto folder = juce::File (TARNWELL_TEST_FIXTURES).getChildFile ("presets/damaged");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.twpreset");
    files.sort();
    return files;
}
} // namespace

using DamagedPresetFiles = PresetFolderTest;

// Each fixture is broken in one way: empty, truncated, not XML, another root, no known value,
// values where they do not count. None may change a parameter or leave a file behind.
TEST_F (DamagedPresetFiles, ImportRejectsEachAndWritesNothing)
{
    const auto fixtures = damagedFixtures();
    ASSERT_FALSE (fixtures.isEmpty()) << "fixture folder not found";

    setEverythingAwayFromDefaults();
    const auto values = allValues();
    const auto files = everythingUnderRoot();

    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE (fixture.getFileName());
        EXPECT_EQ (processor.importPresetFile (fixture), "");
        EXPECT_EQ (allValues(), values);
        EXPECT_EQ (everythingUnderRoot(), files);
    }
}

TEST_F (DamagedPresetFiles, LoadRejectsEachFromTheUserFolder)
{
    const auto fixtures = damagedFixtures();
    ASSERT_FALSE (fixtures.isEmpty()) << "fixture folder not found";

    setEverythingAwayFromDefaults();
    const auto values = allValues();

    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE (fixture.getFileName());
        const auto copy = userFolder().getChildFile ("Damaged.twpreset");
        ASSERT_TRUE (fixture.copyFileTo (copy));
        const auto files = everythingUnderRoot();

        EXPECT_FALSE (processor.loadUserPreset ("Damaged"));
        EXPECT_EQ (allValues(), values);
        EXPECT_EQ (everythingUnderRoot(), files);
        // A damaged preset is still a file in the folder: the list shows it, so it can be deleted.
        EXPECT_TRUE (PresetStore::listUserPresets().contains ("Damaged"));
    }
}

TEST_F (DamagedPresetFiles, MissingFilesAreRejected)
{
    setEverythingAwayFromDefaults();
    const auto values = allValues();

    EXPECT_FALSE (processor.loadUserPreset ("Never Saved"));
    EXPECT_EQ (processor.importPresetFile (tempRoot.getChildFile ("gone.twpreset")), "");
    EXPECT_EQ (processor.importPresetFile (tempRoot), "");
    EXPECT_EQ (allValues(), values);
    EXPECT_TRUE (PresetStore::listUserPresets().isEmpty());
}

TEST_F (DamagedPresetFiles, DeeplyNestedFileIsRefusedWithoutOverflowingTheStack)
{
    // Well under the size limit, yet deep enough to run JUCE's recursive XML reader off the end
    // of the stack.
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarnwellPreset name=\"Deep\"><P id=\"decay\" v=\"5\"/>"
                      + juce::String::repeatedString ("<P>", 300000);
    const auto outside = writeOutsideFile ("Deep.twpreset", text);
    setEverythingAwayFromDefaults();
    const auto before = allValues();
    const auto files = everythingUnderRoot();

    EXPECT_EQ (processor.importPresetFile (outside), "");
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (everythingUnderRoot(), files);
}
