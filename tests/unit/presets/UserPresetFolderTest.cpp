#include "PresetTestSupport.h"

using presettest::PresetFolderTest;
using presettest::ScopedEnvironmentVariable;
using tarnwell::PresetStore;

using UserPresetFolder = PresetFolderTest;

TEST_F (UserPresetFolder, LivesUnderTheConfigHomeAndIsCreatedOnRequest)
{
    const auto expected = tempRoot.getChildFile ("config/Brindlewood/TARNWELL/UserPresets");
    EXPECT_EQ (userFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());

    expected.getParentDirectory().deleteRecursively();
    EXPECT_TRUE (userFolder().isDirectory());
}

TEST_F (UserPresetFolder, FallsBackToDotConfigInHomeWithoutAnAbsoluteConfigHome)
{
    const auto expected = tempRoot.getChildFile ("home/.config/Brindlewood/TARNWELL/UserPresets");
    for (const char* unusableValue : { "", "relative/config" })
    {
        SCOPED_TRACE (unusableValue);
        ScopedEnvironmentVariable unusable ("XDG_CONFIG_HOME", unusableValue);
        EXPECT_EQ (userFolder(), expected);
    }
}

TEST_F (UserPresetFolder, ListsPresetFilesInNaturalOrderIgnoringCase)
{
    for (const auto* name : { "Pad 10", "pad 2", "Pad 9", "Pad 1", "bass", "Bass", "Zed", "Take 2b", "Take 2a" })
        writeUserFile (juce::String (name) + ".twpreset", "<TarnwellPreset/>");
    writeUserFile ("notes.txt", "not a preset");
    writeUserFile ("Other.xml", "<TarnwellPreset/>");
    writeUserFile ("Backup.twpreset.bak", "<TarnwellPreset/>");
    userFolder().getChildFile ("Folder.twpreset").createDirectory();
    userFolder().getChildFile ("Sub").getChildFile ("Nested.twpreset").create();

    // Names that differ only in letter case sit together; digits compare by value. (Where JUCE puts
    // letters beyond ASCII depends on the C library's locale, so none are listed here.)
    const auto names = PresetStore::listUserPresets();
    EXPECT_EQ (names, (juce::StringArray { "Bass", "bass", "Pad 1", "pad 2", "Pad 9", "Pad 10", "Take 2a", "Take 2b", "Zed" }))
        << names.joinIntoString (" | ");
}

TEST_F (UserPresetFolder, UnusualButHarmlessNamesWork)
{
    for (const auto* name : { "My Verb", u8"Café Überhall", "50% wet (v2) [final]!", "~tilde", "...", ".hidden",
                              "a:b", "Name with trailing space ", u8"残響" })
    {
        const auto presetName = juce::String::fromUTF8 (name);
        SCOPED_TRACE (presetName);
        setValue ("decay", 4.0f);
        ASSERT_TRUE (processor.getPresetManager().saveUserPreset (presetName));
        EXPECT_TRUE (fileIn (userFolder(), presetName + ".twpreset").existsAsFile());
        EXPECT_TRUE (PresetStore::listUserPresets().contains (presetName));

        setValue ("decay", 1.0f);
        EXPECT_TRUE (processor.getPresetManager().loadUserPreset (presetName));
        EXPECT_FLOAT_EQ (valueOf ("decay"), 4.0f);

        EXPECT_TRUE (PresetStore::deleteUserPreset (presetName));
        EXPECT_FALSE (PresetStore::listUserPresets().contains (presetName));
    }
    // Every file was saved where it was then deleted from: none is left anywhere, and a leading
    // "~" did not send the preset to the working directory.
    for (const auto& entry : juce::RangedDirectoryIterator (tempRoot, true, "*", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("~tilde.twpreset").exists());
}

TEST_F (UserPresetFolder, SavingAndImportingNeverWriteToTheWorkingDirectory)
{
    // JUCE reads a file name that starts with "~" as a user's home folder and, failing that, as
    // relative to the working directory. With the working directory removed, any write there fails.
    const auto outside = writeOutsideFile ("~shared.twpreset", "<TarnwellPreset><P id=\"decay\" v=\"3\"/></TarnwellPreset>");
    const auto previous = juce::File::getCurrentWorkingDirectory();
    const auto removed = tempRoot.getChildFile ("removed");
    removed.createDirectory();
    removed.setAsCurrentWorkingDirectory();
    removed.deleteRecursively();

    const bool saved = processor.getPresetManager().saveUserPreset ("~tilde");
    const auto imported = processor.getPresetManager().importPresetFile (outside);
    previous.setAsCurrentWorkingDirectory();

    EXPECT_TRUE (saved);
    EXPECT_EQ (imported, "~shared");
    EXPECT_EQ (PresetStore::listUserPresets(), (juce::StringArray { "~shared", "~tilde" }));
}

TEST_F (UserPresetFolder, UnsafeNamesAreRefusedAndTouchNothing)
{
    // Files that a name escaping the folder would reach.
    const auto outsideVictim = userFolder().getParentDirectory().getChildFile ("victim.twpreset");
    outsideVictim.replaceWithText ("<TarnwellPreset><P id=\"decay\" v=\"9\"/></TarnwellPreset>");
    const auto insideVictim = writeUserFile ("victim.twpreset", "<TarnwellPreset><P id=\"decay\" v=\"9\"/></TarnwellPreset>");
    const auto before = everythingUnderRoot();
    setEverythingAwayFromDefaults();
    const auto valuesBefore = allValues();

    const juce::String names[] { "",
                                 ".",
                                 "..",
                                 "../victim",
                                 "sub/victim",
                                 "sub\\victim",
                                 tempRoot.getChildFile ("absolute").getFullPathName(),
                                 outsideVictim.getFullPathName().dropLastCharacters (9),
                                 "line\nbreak",
                                 "tab\there",
                                 juce::String::charToString (0x01) + "victim",
                                 "victim" + juce::String::charToString (0x7f) };
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.quoted());
        EXPECT_FALSE (processor.getPresetManager().saveUserPreset (name));
        EXPECT_FALSE (processor.getPresetManager().loadUserPreset (name));
        EXPECT_FALSE (PresetStore::deleteUserPreset (name));
    }

    EXPECT_EQ (everythingUnderRoot(), before);
    EXPECT_EQ (allValues(), valuesBefore);
    EXPECT_TRUE (outsideVictim.existsAsFile());
    EXPECT_TRUE (insideVictim.existsAsFile());
}

TEST_F (UserPresetFolder, DeleteRemovesOnlyThePresetFile)
{
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Gone"));
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("gone 2"));
    EXPECT_TRUE (PresetStore::deleteUserPreset ("Gone"));
    EXPECT_EQ (PresetStore::listUserPresets(), juce::StringArray { "gone 2" });

    // Deleting what is not there succeeds, as the preset is gone either way.
    EXPECT_TRUE (PresetStore::deleteUserPreset ("Never Saved"));

    // A folder that happens to carry a preset's file name is neither a preset nor deleted.
    const auto folder = userFolder().getChildFile ("Folder.twpreset");
    folder.createDirectory();
    EXPECT_FALSE (processor.getPresetManager().loadUserPreset ("Folder"));
    EXPECT_FALSE (PresetStore::deleteUserPreset ("Folder"));
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (UserPresetFolder, SavingReplacesAnExistingPreset)
{
    setValue ("mix", 0.2f);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Twice"));
    setValue ("mix", 0.8f);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Twice"));
    setValue ("mix", 0.5f);

    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Twice"));
    EXPECT_FLOAT_EQ (valueOf ("mix"), 0.8f);
    EXPECT_EQ (PresetStore::listUserPresets(), juce::StringArray { "Twice" });
}

TEST_F (UserPresetFolder, SaveReportsAFolderThatCannotBeWritten)
{
    // A file where the folder should be: the folder cannot be created, so nothing can be saved.
    const auto folder = userFolder();
    folder.deleteRecursively();
    folder.replaceWithText ("in the way");

    EXPECT_FALSE (processor.getPresetManager().saveUserPreset ("Nowhere"));
    EXPECT_TRUE (PresetStore::listUserPresets().isEmpty());
}
