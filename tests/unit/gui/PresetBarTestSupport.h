#pragma once

// A preset bar on controls made here, with dialogs that the test answers, over a processor whose
// user preset folder is a fresh temporary one.

#include "GuiTestSupport.h"
#include "gui/presets/PresetBar.h"
#include "unit/presets/PresetTestSupport.h"

#include <memory>
#include <optional>
#include <vector>

namespace presetbartest
{

// Values land on a parameter's step after a float multiply, one rounding away from the literal.
constexpr float snapTolerance = 1.0e-6f;

/** One question the bar asked, with the means to answer it later. */
struct DialogRequest
{
    enum class Kind { text, confirm, warning, file };

    Kind kind;
    juce::String title, message, initialText, confirmButton, pattern;
    juce::File startFolder;
    std::function<void (std::optional<juce::String>)> answerText;
    std::function<void (bool)> answerConfirm;
    std::function<void (const juce::File&)> answerFile;
};

/** Records every request; the log is shared so that it outlives the bar that owns the dialogs. */
class ScriptedDialogs : public tarnwell::PresetDialogs
{
public:
    explicit ScriptedDialogs (std::shared_ptr<std::vector<DialogRequest>> requestLog) : log (std::move (requestLog)) {}

    void askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                     const juce::String& confirmButtonText, std::function<void (std::optional<juce::String>)> onAnswer) override
    {
        DialogRequest request { DialogRequest::Kind::text, title, message, initialText, confirmButtonText, {}, {}, {}, {}, {} };
        request.answerText = std::move (onAnswer);
        log->push_back (std::move (request));
    }

    void askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmButtonText,
                       std::function<void (bool)> onAnswer) override
    {
        DialogRequest request { DialogRequest::Kind::confirm, title, question, {}, confirmButtonText, {}, {}, {}, {}, {} };
        request.answerConfirm = std::move (onAnswer);
        log->push_back (std::move (request));
    }

    void showWarning (const juce::String& title, const juce::String& message) override
    {
        log->push_back ({ DialogRequest::Kind::warning, title, message, {}, {}, {}, {}, {}, {}, {} });
    }

    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                           std::function<void (const juce::File&)> onChosen) override
    {
        DialogRequest request { DialogRequest::Kind::file, title, {}, {}, {}, pattern, startFolder, {}, {}, {} };
        request.answerFile = std::move (onChosen);
        log->push_back (std::move (request));
    }

private:
    std::shared_ptr<std::vector<DialogRequest>> log;
};

/** Counts the host notifications of one parameter: applying a preset sends two for each
    parameter it lists (its default, then its value), so a preset applied twice shows. */
class NotificationCounter : private juce::AudioProcessorParameter::Listener
{
public:
    NotificationCounter (TarnwellAudioProcessor& processor, const char* id) : parameter (*processor.getParameterTree().getParameter (id))
    {
        parameter.addListener (this);
    }

    ~NotificationCounter() override { parameter.removeListener (this); }

    int count = 0;

private:
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
};

/** The editor's preset controls, standing alone. */
struct PresetBarWidgets
{
    juce::Label presetLabel;
    juce::ComboBox bankBox, presetBox;
    juce::TextButton prevButton, nextButton, saveButton, loadButton, deleteButton;

    tarnwell::PresetBarControls controls()
    {
        return { presetLabel, bankBox, presetBox, prevButton, nextButton, saveButton, loadButton, deleteButton };
    }
};

/** JUCE's GUI, up before anything of the fixture is made. */
struct GuiSession
{
    GuiSession() { guitest::ensureJuceGui(); }
    // Whether desktop windows can be opened (a display is there).
    const bool hasDesktop = guitest::prepareDesktopWindows();
};

class PresetBarTest : protected GuiSession, public presettest::PresetFolderTest
{
protected:
    /** Closes the editor: the bar and its controls are gone, the processor stays. */
    void closeEditor()
    {
        bar.reset();
        widgets.reset();
    }

    void reopenEditor()
    {
        closeEditor();
        widgets = std::make_unique<PresetBarWidgets>();
        bar = makeBar();
    }

    juce::String bankShown() const { return widgets->bankBox.getText(); }
    juce::String presetShown() const { return widgets->presetBox.getText(); }

    juce::StringArray presetItems() const
    {
        juce::StringArray items;
        for (int i = 0; i < widgets->presetBox.getNumItems(); ++i)
            items.add (widgets->presetBox.getItemText (i));
        return items;
    }

    /** As a user's pick in the open list: the box's handler runs. */
    static void pick (juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                return box.setSelectedItemIndex (i, juce::sendNotificationSync);
        ADD_FAILURE() << "no item " << text;
    }

    /** Picks the bank even when it is shown already (a repeated pick would not run its handler). */
    void pickBankAndPreset (const juce::String& bank, const juce::String& preset)
    {
        widgets->bankBox.setSelectedId (0, juce::dontSendNotification);
        pick (widgets->bankBox, bank);
        pick (widgets->presetBox, preset);
    }

    /** A user preset whose mix value tells it apart. */
    void addUserPreset (const juce::String& name, float mix)
    {
        processor.getPresetManager().applyPreset ({});
        setValue ("mix", mix);
        ASSERT_TRUE (processor.getPresetManager().saveUserPreset (name)) << name;
    }

    const tarnwell::FactoryPreset& factoryRow (const std::string& name) const
    {
        for (const auto& preset : processor.getPresetManager().getFactoryPresets())
            if (preset.name == name)
                return preset;
        throw std::runtime_error ("no factory row " + name);
    }

    /** True when every parameter holds what applying the row gives. */
    testing::AssertionResult holdsFactoryRow (const std::string& name)
    {
        const auto& row = factoryRow (name);
        for (const auto* id : tarnwell::parameterIds)
        {
            auto* parameter = processor.getParameterTree().getParameter (id);
            const auto listed = row.values.find (id);
            const auto expected = listed != row.values.end() ? parameter->convertFrom0to1 (parameter->convertTo0to1 (listed->second))
                                                             : defaultOf (id);
            // One normalise-and-back round trip through the parameter's skew.
            const auto& range = parameter->getNormalisableRange();
            if (std::abs (valueOf (id) - expected) > 1.0e-5f * (range.end - range.start))
                return testing::AssertionFailure() << id << " is " << valueOf (id) << ", \"" << name << "\" gives " << expected;
        }
        return testing::AssertionSuccess();
    }

    DialogRequest& onlyRequest()
    {
        if (requests->size() != 1)
            throw std::runtime_error ("expected one dialog, got " + std::to_string (requests->size()));
        return requests->front();
    }

    /** The one dialog open, taken off the log so that what its answer opens can be seen. */
    DialogRequest takeRequest()
    {
        auto request = onlyRequest();
        requests->clear();
        return request;
    }

    std::unique_ptr<tarnwell::PresetBar> makeBar()
    {
        return std::make_unique<tarnwell::PresetBar> (processor, widgets->controls(), std::make_unique<ScriptedDialogs> (requests));
    }

    std::shared_ptr<std::vector<DialogRequest>> requests = std::make_shared<std::vector<DialogRequest>>();
    std::unique_ptr<PresetBarWidgets> widgets = std::make_unique<PresetBarWidgets>();
    std::unique_ptr<tarnwell::PresetBar> bar = makeBar();
};

} // namespace presetbartest
