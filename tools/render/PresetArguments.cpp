/*
 * Handles the preset command-line options: applying a factory or user preset by name, or a preset
 * file by path; saving the current state as a user preset; and listing every preset. Unknown names
 * get suggestions from findCloseNames, which ranks factory and user names by case-insensitive edit
 * distance or containment. applyPresetArguments checks presetName before presetFile, so at most
 * one of them is applied.
 */
#include "PresetArguments.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetStore.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
using tarnwell::PresetStore;

// Caps the "did you mean" list.
constexpr int maxSuggestions = 5;

/** Edits (insert, delete, replace) between two names, ignoring letter case. */
int editDistance (const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase();
    const auto y = b.toLowerCase();
    // Only two rows of the distance table are kept. The first row holds each prefix of y's
    // distance from an empty string.
    std::vector<int> previous (static_cast<size_t> (y.length()) + 1), current (previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<int> (j);

    for (int i = 1; i <= x.length(); ++i)
    {
        current[0] = i;
        for (int j = 1; j <= y.length(); ++j)
        {
            const int replace = previous[static_cast<size_t> (j - 1)] + (x[i - 1] == y[j - 1] ? 0 : 1);
            // The three options are deleting from x, inserting from y, and replacing or keeping.
            // For example, "hal" against "Hall" gives 1.
            current[static_cast<size_t> (j)] = std::min ({ previous[static_cast<size_t> (j)] + 1, current[static_cast<size_t> (j - 1)] + 1, replace });
        }
        // After the swap, previous holds the row just finished. If x is empty, the loop never runs
        // and the result is y's length.
        std::swap (previous, current);
    }
    return previous.back();
}

// The match is exact and case-sensitive. The pointer refers into the manager's own preset list.
const tarnwell::FactoryPreset* findFactoryRow (const tarnwell::PresetManager& presets, const juce::String& name)
{
    for (const auto& row : presets.getFactoryPresets())
        if (juce::String (row.name) == name)
            return &row;
    return nullptr;
}

juce::String unknownPresetMessage (const tarnwell::PresetManager& presets, const juce::String& name)
{
    juce::StringArray candidates;
    for (const auto& row : presets.getFactoryPresets())
        candidates.add (juce::String (row.name));
    // User names come after factory names, so with the stable sort a factory name is listed first
    // on a tied score.
    candidates.addArray (PresetStore::listUserPresets());

    auto message = "unknown preset '" + name + "'";
    if (const auto close = findCloseNames (name, candidates); ! close.isEmpty())
    {
        juce::StringArray quoted;
        for (const auto& candidate : close)
            quoted.add ("'" + candidate + "'");
        message << "; did you mean " << quoted.joinIntoString (", ") << "?";
    }
    return message + " (--list-presets shows them all; names are exact, letter case included)";
}

juce::String applyNamedPreset (tarnwell::PresetManager& presets, const juce::String& name)
{
    // Checked first, so the note below can mention a user preset that shares a factory name.
    const bool isUserPreset = PresetStore::listUserPresets().contains (name);

    // A factory name wins; a user preset of the same name stays reachable through its file.
    if (const auto* row = findFactoryRow (presets, name))
    {
        if (isUserPreset)
            std::cerr << "tarnwell-render: note: using the factory preset '" << name << "'; for the user preset use --preset-file "
                      << PresetStore::getUserPresetFile (name).getFullPathName().quoted() << std::endl;
        presets.applyPreset (*row);
        return {};
    }

    // A user name whose file fails to load is reported as damaged, with its path.
    if (isUserPreset)
        return presets.loadUserPreset (name) ? juce::String()
                                             : "the user preset '" + name + "' is damaged: "
                                                   + PresetStore::getUserPresetFile (name).getFullPathName();

    return unknownPresetMessage (presets, name);
}

juce::String applyPresetFile (tarnwell::PresetManager& presets, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
        return "no preset file '" + path + "'";

    // Read and applied in place: unlike the editor's Load, nothing is copied to the user folder.
    const auto document = PresetStore::parsePresetFile (file);
    tarnwell::FactoryPreset record;
    if (document == nullptr || ! presets.readPresetXml (*document, record))
        return "'" + path + "' isn't a TARNWELL preset";

    presets.applyPreset (record);
    return {};
}
} // namespace

juce::StringArray findCloseNames (const juce::String& name, const juce::StringArray& candidates)
{
    const auto wanted = name.trim();
    std::vector<std::pair<int, juce::String>> scored;
    for (const auto& candidate : candidates)
    {
        // Allow about one slip per three letters, and take any name the text is part of.
        const int distance = editDistance (wanted, candidate);
        // Containment counts only for 3 or more letters, so a one- or two-letter input does not
        // match every name.
        const bool contains = wanted.length() >= 3 && candidate.containsIgnoreCase (wanted);
        // For example, "Cathedral" (9 letters) allows max(2, 3) = 3 edits, so "Cathedrl", at
        // distance 1, qualifies.
        if (distance <= std::max (2, candidate.length() / 3) || contains)
            scored.emplace_back (contains ? std::min (distance, 1) : distance, candidate);
    }

    // The stable sort keeps the candidates' order among equal scores.
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray close;
    for (const auto& entry : scored)
        if (close.size() < maxSuggestions)
            close.addIfNotAlreadyThere (entry.second);
    return close;
}

juce::String applyPresetArguments (TarnwellAudioProcessor& processor, const RenderOptions& options)
{
    if (options.presetName.isNotEmpty())
        return applyNamedPreset (processor.getPresetManager(), options.presetName);
    if (options.presetFile.isNotEmpty())
        return applyPresetFile (processor.getPresetManager(), options.presetFile);
    return {};
}

juce::String savePresetArgument (TarnwellAudioProcessor& processor, const RenderOptions& options)
{
    if (options.savePresetName.isEmpty())
        return {};

    // Trimmed as the editor's Save dialog does.
    const auto name = options.savePresetName.trim();
    // The trimmed name is the one validated and saved, while the error quotes the text as given.
    if (! PresetStore::isSafePresetName (name))
        return "cannot save a preset as '" + options.savePresetName
               + "': a name must not be empty, \".\" or \"..\", or contain / \\ or control characters";

    if (! processor.getPresetManager().saveUserPreset (name))
        return "couldn't write the preset file to " + PresetStore::getUserPresetFolder().getFullPathName();

    std::cout << "saved user preset '" << name << "' to " << PresetStore::getUserPresetFile (name).getFullPathName() << std::endl;
    return {};
}

juce::String describePresets (const TarnwellAudioProcessor& processor)
{
    juce::String text;
    // Banks follow the order of getFactoryBankNames, and presets follow the list order within each
    // bank.
    for (const auto& bank : tarnwell::getFactoryBankNames())
    {
        text << juce::String (bank) << "\n";
        for (const auto& row : processor.getPresetManager().getFactoryPresets())
            if (row.bank == bank)
                text << "  " << juce::String (row.name) << "\n";
    }

    const auto userPresets = PresetStore::listUserPresets();
    text << "User (" << PresetStore::getUserPresetFolder().getFullPathName() << ")\n";
    for (const auto& name : userPresets)
        text << "  " << name << "\n";
    // An empty user folder still prints a line, telling how to add a preset.
    if (userPresets.isEmpty())
        text << "  (none yet: --save-preset NAME adds one)\n";
    return text;
}
