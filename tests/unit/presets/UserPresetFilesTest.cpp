/*
 * Tests how user preset files are written, read and imported through the preset manager and
 * PresetStore, always inside the fixture's temporary folder. Saving writes every parameter in
 * plain units and in parameterIds order. Loading resets whatever a file leaves out to its default,
 * skips unknown ids and uses the default for values that are missing or not numbers. Importing
 * applies a file and, when it lies outside the user folder, copies it in under its base name.
 * Files that pull in outside content or are oversized are neither applied nor copied.
 */
#include "PresetTestSupport.h"

using presettest::PresetFolderTest;
using tarnwell::PresetStore;

namespace
{
// Builds a hand-written document around body with the name "x". root can be changed to test letter
// case, and tests replace the name attribute to show that it is not what names a preset.
juce::String presetText (const juce::String& body, const juce::String& root = "TarnwellPreset")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " name=\"x\" version=\"1.0.1\">" + body + "</" + root + ">\n";
}

// Plain values go through a skewed normalisation and back: float rounding of that round trip,
// relative to the parameter's span.
constexpr float roundTripTolerance = 1.0e-6f;
} // namespace

using UserPresetFiles = PresetFolderTest;

TEST_F (UserPresetFiles, SaveThenLoadRestoresEveryParameter)
{
    // Every parameter away from its default, so the round trip checks real values and not
    // defaults.
    setEverythingAwayFromDefaults();
    const auto saved = allValues();
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Round Trip"));

    // Loading the last factory row and raising outputGain change the state, so everything checked
    // afterwards must come from the file.
    processor.getPresetManager().applyPreset (processor.getPresetManager().getFactoryPresets().back());
    setValue ("outputGain", 6.0f);
    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Round Trip"));

    const auto loaded = allValues();
    for (size_t i = 0; i < saved.size(); ++i)
    {
        const auto& range = processor.getParameterTree().getParameter (tarnwell::parameterIds[i])->getNormalisableRange();
        // The tolerance scales with each parameter's span: a span of 1000 allows an error of
        // 0.001.
        EXPECT_NEAR (loaded[i], saved[i], roundTripTolerance * (range.end - range.start)) << tarnwell::parameterIds[i];
    }
}

TEST_F (UserPresetFiles, FileListsEveryParameterInOrderInJucesDefaultFormat)
{
    // Saved straight after construction, so every value in the file is a default.
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Defaults"));
    const auto file = userFolder().getChildFile ("Defaults.twpreset");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    // The declaration ends with CRLF, as JUCE's default XML output writes it.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "TarnwellPreset");
    EXPECT_EQ (root->getStringAttribute ("name"), "Defaults");
    EXPECT_EQ (root->getStringAttribute ("version"), "1.0.1");
    // name must come before version in the root's attributes.
    EXPECT_EQ (root->getAttributeName (0), "name");
    EXPECT_EQ (root->getAttributeName (1), "version");

    // One P child for each parameter, in parameterIds order, with nothing else among the children.
    ASSERT_EQ (root->getNumChildElements(), tarnwell::numParameters);
    for (int i = 0; i < tarnwell::numParameters; ++i)
    {
        const auto* element = root->getChildElement (i);
        EXPECT_EQ (element->getTagName(), "P");
        EXPECT_EQ (element->getStringAttribute ("id"), tarnwell::parameterIds[static_cast<size_t> (i)]);
    }
    // Plain units, not normalised values: the choice as its index, whole numbers with one decimal.
    EXPECT_EQ (root->getChildByAttribute ("id", "type")->getStringAttribute ("v"), "1.0");
    EXPECT_EQ (root->getChildByAttribute ("id", "preDelay")->getStringAttribute ("v"), "30.0");
    EXPECT_EQ (root->getChildByAttribute ("id", "smart")->getStringAttribute ("v"), "1.0");
    EXPECT_EQ (root->getChildByAttribute ("id", "size")->getStringAttribute ("v"), "0.5");
}

TEST_F (UserPresetFiles, ReadingToleratesLetterCaseOfTagsButNotOfIds)
{
    // Lower-case root and p tags are accepted, but the id "Mix" matches no parameter.
    writeUserFile ("Lower.twpreset", presetText ("<p id=\"decay\" v=\"5\"/><P id=\"Mix\" v=\"0.9\"/>", "tarnwellpreset"));
    setEverythingAwayFromDefaults();

    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Lower"));
    EXPECT_FLOAT_EQ (valueOf ("decay"), 5.0f);
    // "Mix" is no parameter, so mix falls back to its default like everything unlisted.
    EXPECT_EQ (valueOf ("mix"), defaultOf ("mix"));
    // Both are unlisted, so they return to their defaults: 0 for outputGain and the type index 1.
    EXPECT_EQ (valueOf ("outputGain"), 0.0f);
    EXPECT_EQ (valueOf ("type"), 1.0f);
}

TEST_F (UserPresetFiles, ValuesThatAreMissingOrNotNumbersTakeTheDefault)
{
    struct Case
    {
        const char* element;
        const char* id;
        float expected;   // NaN: the parameter's default
    };
    const float takesDefault = std::numeric_limits<float>::quiet_NaN();
    // Text and nan take the default. inf and 1e400, which is beyond float range, clamp to the top
    // of preDelay's range, while -1e30 clamps to the bottom of outputGain's range.
    const Case cases[] {
        { "<P id=\"decay\"/>", "decay", takesDefault },
        { "<P id=\"size\"/>", "size", takesDefault },
        { "<P id=\"size\" v=\"lots\"/>", "size", takesDefault },
        { "<P id=\"size\" v=\"nan\"/>", "size", takesDefault },
        { "<P id=\"preDelay\" v=\"inf\"/>", "preDelay", 250.0f },
        { "<P id=\"preDelay\" v=\"1e400\"/>", "preDelay", 250.0f },
        { "<P id=\"outputGain\" v=\"-1e30\"/>", "outputGain", -24.0f },
        { "<P id=\"decay\" v=\"2.2\"/>", "decay", 2.2f }, // short hand-written numbers read like saved ones
        { "<P id=\"mix\" v=\"0.1\"/><P id=\"mix\" v=\"0.7\"/>", "mix", 0.7f }, // the later one wins
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        setEverythingAwayFromDefaults();
        writeUserFile ("Case.twpreset", presetText (c.element));
        ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Case"));
        // A NaN in expected stands for the parameter's own default, read from the live parameter.
        EXPECT_FLOAT_EQ (valueOf (c.id), std::isnan (c.expected) ? defaultOf (c.id) : c.expected);
    }
}

TEST_F (UserPresetFiles, OneKnownValueIsEnoughAndResetsTheRest)
{
    // The Comment element and the unknown id reverbTime are ignored. width alone is enough to
    // load, and everything else resets.
    writeUserFile ("One.twpreset", presetText ("<Comment>hello</Comment><P id=\"reverbTime\" v=\"3\"/><P id=\"width\" v=\"0.25\"/>"));
    setEverythingAwayFromDefaults();

    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("One"));
    for (const auto* id : tarnwell::parameterIds)
        EXPECT_FLOAT_EQ (valueOf (id), std::string (id) == "width" ? 0.25f : defaultOf (id)) << id;
}

TEST_F (UserPresetFiles, TheBaseNameNamesThePresetNotTheNameAttribute)
{
    // The file name says "Base Name" while the name attribute inside says "Inner Name".
    writeUserFile ("Base Name.twpreset", presetText ("<P id=\"decay\" v=\"4\"/>").replace ("name=\"x\"", "name=\"Inner Name\""));

    EXPECT_EQ (PresetStore::listUserPresets(), juce::StringArray { "Base Name" });
    // Lookup goes by file base name only, so the inner name finds nothing.
    EXPECT_FALSE (processor.getPresetManager().loadUserPreset ("Inner Name"));
    EXPECT_TRUE (processor.getPresetManager().loadUserPreset ("Base Name"));

    const auto outside = writeOutsideFile ("Shared.twpreset", presetText ("<P id=\"decay\" v=\"6\"/>").replace ("name=\"x\"", "name=\"Inner Name\""));
    // The import names the preset after the file, Shared, not after its inner name.
    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "Shared");
    EXPECT_EQ (PresetStore::listUserPresets(), (juce::StringArray { "Base Name", "Shared" }));
    // The copy carries its new name inside as well.
    EXPECT_EQ (juce::parseXML (userFolder().getChildFile ("Shared.twpreset"))->getStringAttribute ("name"), "Shared");
}

TEST_F (UserPresetFiles, ImportingFromTheUserFolderAppliesWithoutRewriting)
{
    const auto file = writeUserFile ("Already Here.twpreset", presetText ("<P id=\"decay\" v=\"9\"/>"));
    const auto text = file.loadFileAsString();
    const auto before = everythingUnderRoot();

    EXPECT_EQ (processor.getPresetManager().importPresetFile (file), "Already Here");
    EXPECT_FLOAT_EQ (valueOf ("decay"), 9.0f);
    // Still the hand-written file, with its own name inside, not one written by JUCE.
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (everythingUnderRoot(), before);
}

TEST_F (UserPresetFiles, ImportingFromElsewhereReplacesAPresetOfTheSameNameSilently)
{
    // An existing Shared preset with decay 1 is there for the import to replace.
    setValue ("decay", 1.0f);
    ASSERT_TRUE (processor.getPresetManager().saveUserPreset ("Shared"));

    const auto outside = writeOutsideFile ("Shared.twpreset",
                                           "<TarnwellPreset name=\"Theirs\" version=\"0.9\" author=\"someone\">"
                                           "<P id=\"decay\" v=\"12\"/><Notes>keep me</Notes></TarnwellPreset>");
    setValue ("decay", 3.0f);
    // The import returns the preset's name and applies the imported decay of 12 without asking
    // about the existing preset.
    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "Shared");
    EXPECT_FLOAT_EQ (valueOf ("decay"), 12.0f);

    // The copy is the imported document as parsed, renamed; the original stays where it was.
    const auto copy = juce::parseXML (userFolder().getChildFile ("Shared.twpreset"));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getStringAttribute ("name"), "Shared");
    // The imported document's other attributes and its unknown Notes element are kept in the copy.
    EXPECT_EQ (copy->getStringAttribute ("version"), "0.9");
    EXPECT_EQ (copy->getStringAttribute ("author"), "someone");
    EXPECT_NE (copy->getChildByName ("Notes"), nullptr);
    EXPECT_TRUE (outside.existsAsFile());

    setValue ("decay", 3.0f);
    ASSERT_TRUE (processor.getPresetManager().loadUserPreset ("Shared"));
    // Reloading by name gives 12, so the stored file is the import and not the earlier save.
    EXPECT_FLOAT_EQ (valueOf ("decay"), 12.0f);
}

TEST_F (UserPresetFiles, ImportKeepsTheNameUpToTheLastDot)
{
    // Only the text after the last dot is dropped, so "v1.2" stays in the name and the copy gets
    // the twpreset extension.
    const auto outside = writeOutsideFile ("Vocal v1.2.xml", presetText ("<P id=\"mix\" v=\"0.4\"/>"));
    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "Vocal v1.2");
    EXPECT_TRUE (userFolder().getChildFile ("Vocal v1.2.twpreset").existsAsFile());
}

TEST_F (UserPresetFiles, DocumentsCannotPullInOtherFiles)
{
    // The document names a DTD next to it that would turn &known; into "decay". Reading it
    // would let any preset file quote other files on the disk into the user folder.
    const auto fixture = juce::File (TARNWELL_TEST_FIXTURES).getChildFile ("presets/external-dtd/Uses External DTD.twpreset");
    ASSERT_TRUE (fixture.existsAsFile());
    // Parsing the fixture directly must resolve the DTD, or the import check below would prove
    // nothing.
    const auto probe = juce::XmlDocument::parse (fixture);
    ASSERT_NE (probe, nullptr);
    ASSERT_EQ (probe->getChildElement (0)->getStringAttribute ("id"), "decay") << "fixture no longer uses the DTD";

    setEverythingAwayFromDefaults();
    const auto before = allValues();
    // An empty name means the import failed. The values stay untouched and nothing is copied in.
    EXPECT_EQ (processor.getPresetManager().importPresetFile (fixture), "");
    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (PresetStore::listUserPresets().isEmpty());
}

TEST_F (UserPresetFiles, OversizedFilesAreNotRead)
{
    // A valid preset padded far beyond any real one, as when a large file is picked by mistake.
    const auto padding = juce::String::repeatedString ("x", 2 * 1024 * 1024);
    const auto outside = writeOutsideFile ("Huge.twpreset", presetText ("<P id=\"decay\" v=\"5\"/><!--" + padding + "-->"));
    setEverythingAwayFromDefaults();
    const auto before = allValues();

    // The oversized file is rejected as a whole: no values change and no copy is made.
    EXPECT_EQ (processor.getPresetManager().importPresetFile (outside), "");
    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (PresetStore::listUserPresets().isEmpty());
}
