#pragma once

// Helpers for the preset tests: a processor whose user preset folder lives in a fresh
// temporary directory, never in the real per-user one.

#include "plugin/PluginProcessor.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace presettest
{

/** Sets an environment variable for the lifetime of the object and puts the old value back. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const juce::String& value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

inline juce::File makeTemporaryRoot()
{
    // A random name, so that test processes running side by side never share a folder.
    const auto name = "tarnwell-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}, false);
    root.createDirectory();
    return root;
}

/** A temporary config home (both XDG_CONFIG_HOME and HOME point into it) and a processor. */
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real folder must never be reached, whatever the platform layer does.
        ASSERT_TRUE (userFolder().isAChildOf (tempRoot)) << userFolder().getFullPathName();
    }

    void TearDown() override { tempRoot.deleteRecursively(); }

    juce::File userFolder() const { return tarnwell::PresetStore::getUserPresetFolder(); }

    /** The file of that name in the folder. Joined by hand: getChildFile reads a leading "~" as a home folder. */
    static juce::File fileIn (const juce::File& folder, const juce::String& fileName)
    {
        return juce::File (folder.getFullPathName() + "/" + fileName);
    }

    static juce::File writeFile (const juce::File& folder, const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        const auto file = fileIn (folder, fileName);
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk()) << file.getFullPathName();
        out << text;
        return file;
    }

    juce::File writeUserFile (const juce::String& fileName, const juce::String& text) const
    {
        return writeFile (userFolder(), fileName, text);
    }

    juce::File writeOutsideFile (const juce::String& fileName, const juce::String& text) const
    {
        return writeFile (tempRoot.getChildFile ("elsewhere"), fileName, text);
    }

    /** Every file and folder under the temporary root, to show that nothing was written. */
    std::vector<juce::String> everythingUnderRoot() const
    {
        std::vector<juce::String> paths;
        for (const auto& entry : juce::RangedDirectoryIterator (tempRoot, true, "*", juce::File::findFilesAndDirectories))
            paths.push_back (entry.getFile().getFullPathName() + " " + juce::String (entry.getFileSize()));
        std::sort (paths.begin(), paths.end());
        return paths;
    }

    float valueOf (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }

    void setValue (const char* id, float value)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (const auto* id : tarnwell::parameterIds)
            values.push_back (valueOf (id));
        return values;
    }

    float defaultOf (const char* id)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    /** Moves every parameter away from its default, so that "changed nothing" means something. */
    void setEverythingAwayFromDefaults()
    {
        const std::pair<const char*, float> values[] {
            { "type", 2.0f }, { "preDelay", 80.0f }, { "size", 0.8f }, { "decay", 7.5f }, { "damping", 20000.0f },
            { "character", 0.1f }, { "modulation", 0.9f }, { "width", 1.4f }, { "lowCut", 20.0f }, { "highCut", 3000.0f },
            { "smart", 0.0f }, { "strength", 0.25f }, { "duck", 0.5f }, { "mix", 0.75f }, { "outputGain", -7.5f },
        };
        for (const auto& [id, value] : values)
            setValue (id, value);
    }

    const juce::File tempRoot = makeTemporaryRoot();
    ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", tempRoot.getChildFile ("config").getFullPathName() };
    ScopedEnvironmentVariable home { "HOME", tempRoot.getChildFile ("home").getFullPathName() };
    TarnwellAudioProcessor processor;
};

} // namespace presettest
