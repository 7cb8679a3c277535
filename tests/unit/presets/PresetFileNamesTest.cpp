// Which files in the user folder are presets, and that every name the list shows also loads,
// through the store and through the renderer a user runs. The extension matches in any letter
// case, as it does on a file system that ignores case.

#include "PresetTestSupport.h"
#include "RenderToolRunner.h"

using presettest::PresetFolderTest;
using tarnwell::PresetStore;

namespace
{
struct FileNameCase
{
    const char* fileName;
    const char* listedAs;   // nullptr: not a preset, never listed
    bool isFolder = false;
};

const FileNameCase fileNameCases[] {
    { "lower.twpreset", "lower" },
    { "upper.TWPRESET", "upper" },
    { "Mixed.TwPreset", "Mixed" },
    { "Vocal v1.2.twpreset", "Vocal v1.2" },
    { "...twpreset", nullptr },   // the name ".." would leave the folder
    { ".twpreset", nullptr },
    { ".TWPRESET", nullptr },
    { "Folder.twpreset", nullptr, true },
    { "Backup.twpreset.bak", nullptr },
    { "back\\slash.twpreset", nullptr },
};

// The decay each listed file stores, so a load shows that this very file was read.
float decayFor (int caseIndex) { return 2.0f + static_cast<float> (caseIndex); }

juce::String presetText (float decay)
{
    return "<TarnwellPreset name=\"x\"><P id=\"decay\" v=\"" + juce::String (decay) + "\"/></TarnwellPreset>";
}
} // namespace

using PresetFileNames = PresetFolderTest;

TEST_F (PresetFileNames, TheListShowsExactlyTheNamesThatLoad)
{
    for (int i = 0; i < static_cast<int> (std::size (fileNameCases)); ++i)
    {
        const auto& c = fileNameCases[i];
        if (c.isFolder)
            fileIn (userFolder(), c.fileName).createDirectory();
        else
            writeUserFile (c.fileName, presetText (decayFor (i)));
    }

    const auto listed = PresetStore::listUserPresets();
    EXPECT_EQ (listed, (juce::StringArray { "lower", "Mixed", "upper", "Vocal v1.2" })) << listed.joinIntoString (" | ");

    for (int i = 0; i < static_cast<int> (std::size (fileNameCases)); ++i)
    {
        const auto& c = fileNameCases[i];
        if (c.listedAs == nullptr)
            continue;
        SCOPED_TRACE (c.fileName);
        setValue ("decay", 1.0f);
        ASSERT_TRUE (processor.getPresetManager().loadUserPreset (c.listedAs));
        EXPECT_FLOAT_EQ (valueOf ("decay"), decayFor (i));
    }

    // The renderer lists and loads the same names.
    ASSERT_TRUE (juce::File (TARNWELL_RENDER_TOOL).existsAsFile()) << "build the tarnwell-render target first";
    const auto listing = rendertool::run ({ "--list-presets" });
    ASSERT_EQ (listing.exitCode, 0) << listing.output;
    const auto lines = juce::StringArray::fromLines (listing.output);
    const auto userHeading = lines.indexOf ("User (" + userFolder().getFullPathName() + ")");
    ASSERT_GE (userHeading, 0) << listing.output;
    juce::StringArray renderNames;
    for (int line = userHeading + 1; line < lines.size(); ++line)
        if (lines[line].startsWith ("  "))
            renderNames.add (lines[line].substring (2));
    EXPECT_EQ (renderNames, listed) << listing.output;

    for (const auto& name : { "upper", "Mixed" })
    {
        SCOPED_TRACE (name);
        const auto result = rendertool::run ({ "--preset", name, "--save-preset", juce::String ("Copy of ") + name });
        EXPECT_EQ (result.exitCode, 0) << result.output;
    }
    setValue ("decay", 1.0f);
    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Copy of upper"));
    EXPECT_FLOAT_EQ (valueOf ("decay"), decayFor (1));
}

TEST_F (PresetFileNames, SaveDeleteAndImportFindTheFileWhateverTheCaseOfItsExtension)
{
    const auto upper = writeUserFile ("Shouted.TWPRESET", presetText (3.0f));

    // Saving under that name replaces the file instead of adding a second one beside it.
    setValue ("decay", 6.0f);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Shouted"));
    EXPECT_EQ (userFolder().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    setValue ("decay", 1.0f);
    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Shouted"));
    EXPECT_FLOAT_EQ (valueOf ("decay"), 6.0f);

    // Importing the file from inside the folder applies it and writes nothing.
    const auto before = everythingUnderRoot();
    EXPECT_EQ (processor.getPresetManager().importPresetFile (upper), "Shouted");
    EXPECT_EQ (everythingUnderRoot(), before);

    // A file from elsewhere with a capital extension becomes an ordinary user preset.
    const auto outside = writeOutsideFile ("Visitor.TwPreset", presetText (4.0f));
    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "Visitor");
    EXPECT_EQ (PresetStore::listUserPresets(), (juce::StringArray { "Shouted", "Visitor" }));

    // Delete removes the preset, in whatever case its extension was written, even twice over.
    writeUserFile ("Shouted.twpreset", presetText (5.0f));
    EXPECT_EQ (PresetStore::listUserPresets(), (juce::StringArray { "Shouted", "Visitor" }));
    EXPECT_TRUE (PresetStore::deleteUserPreset ("Shouted"));
    EXPECT_EQ (PresetStore::listUserPresets(), juce::StringArray { "Visitor" });
    EXPECT_FALSE (processor.getPresetManager().loadUserPreset ("Shouted"));
}
