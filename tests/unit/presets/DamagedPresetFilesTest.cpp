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
        EXPECT_EQ (processor.getPresetManager().importPresetFile (fixture), "");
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

        EXPECT_FALSE (processor.getPresetManager().loadUserPreset ("Damaged"));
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

    EXPECT_FALSE (processor.getPresetManager().loadUserPreset ("Never Saved"));
    EXPECT_EQ (processor.getPresetManager().importPresetFile (tempRoot.getChildFile ("gone.twpreset")), "");
    EXPECT_EQ (processor.getPresetManager().importPresetFile (tempRoot), "");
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

    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "");
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (everythingUnderRoot(), files);
}

TEST_F (DamagedPresetFiles, BrokenUtf8IsReadAroundNotPastTheEnd)
{
    // A name saved by an editor in a legacy code page, and a file cut off inside a multi-byte
    // character: the values still count, and the reader never steps past the end of the text.
    const juce::String start = "<?xml version=\"1.0\"?>\n<TarnwellPreset name=\"Caf";
    juce::MemoryOutputStream legacyName;
    legacyName << start;
    legacyName.writeByte (static_cast<char> (0xe9));   // Latin-1 e acute
    legacyName << "\"><P id=\"decay\" v=\"5\"/></TarnwellPreset>";
    juce::MemoryOutputStream cutOff;
    cutOff << "<?xml version=\"1.0\"?>\n<TarnwellPreset name=\"x\"><P id=\"decay\" v=\"5\"/></TarnwellPreset>";
    cutOff.writeByte (static_cast<char> (0xf0));

    for (const auto* bytes : { &legacyName, &cutOff })
    {
        const auto file = fileIn (tempRoot, "Broken.twpreset");
        ASSERT_TRUE (file.replaceWithData (bytes->getData(), bytes->getDataSize()));
        setEverythingAwayFromDefaults();
        EXPECT_EQ (processor.getPresetManager().importPresetFile (file), "Broken");
        EXPECT_FLOAT_EQ (valueOf ("decay"), 5.0f);
    }
}
