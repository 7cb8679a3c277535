// The preset bar inside the real panel: where its controls sit, what they show, and that the
// panel's controls drive it and the remembered choice comes back with a new editor.

#include "gui/panel/EditorLayout.h"
#include "gui/look/Palette.h"

#include "unit/gui/EditorTestSupport.h"
#include "unit/gui/PresetBarTestSupport.h"

using namespace tarnwell;
using presetbartest::DialogRequest;

namespace
{
class PresetBarInEditor : protected presetbartest::GuiSession, public presettest::PresetFolderTest
{
protected:
    void openWindow()
    {
        window = guitest::openEditor (processor);
        panel().getPresetBar().setDialogs (std::make_unique<presetbartest::ScriptedDialogs> (requests));
    }

    TarnwellAudioProcessorEditor& panel() { return guitest::panelOf (*window); }

    /** The visible child of the panel whose bounds are these. */
    template <typename ComponentType>
    ComponentType* childAt (juce::Rectangle<int> bounds)
    {
        for (auto* child : panel().getChildren())
            if (child->isVisible() && child->getBounds() == bounds)
                if (auto* typed = dynamic_cast<ComponentType*> (child))
                    return typed;
        return nullptr;
    }

    template <typename ComponentType>
    ComponentType& existingChildAt (juce::Rectangle<int> bounds)
    {
        if (auto* child = childAt<ComponentType> (bounds))
            return *child;
        throw std::runtime_error ("nothing at " + bounds.toString().toStdString());
    }

    juce::ComboBox& bankBox() { return existingChildAt<juce::ComboBox> (layout::bankBox); }
    juce::ComboBox& presetBox() { return existingChildAt<juce::ComboBox> (layout::presetBox); }
    juce::Button& button (juce::Rectangle<int> bounds) { return existingChildAt<juce::Button> (bounds); }

    std::shared_ptr<std::vector<DialogRequest>> requests = std::make_shared<std::vector<DialogRequest>>();
    std::unique_ptr<ZoomableEditor> window;
};
} // namespace

TEST_F (PresetBarInEditor, ControlsSitInTheHeaderWithTheirTexts)
{
    openWindow();
    struct Case
    {
        juce::Rectangle<int> bounds;
        const char* text;
    };
    const Case buttons[] {
        { layout::previousButton, "<" }, { layout::nextButton, ">" }, { layout::saveButton, "Save" },
        { layout::loadButton, "Load" }, { layout::deleteButton, "Delete" },
    };
    for (const auto& c : buttons)
    {
        auto* found = childAt<juce::TextButton> (c.bounds);
        ASSERT_NE (found, nullptr) << c.text;
        EXPECT_EQ (found->getButtonText(), c.text);
    }

    auto* label = childAt<juce::Label> (layout::presetLabel);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "PRESET");
    EXPECT_EQ (label->findColour (juce::Label::textColourId), Palette::accent);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);

    ASSERT_NE (childAt<juce::ComboBox> (layout::bankBox), nullptr);
    ASSERT_NE (childAt<juce::ComboBox> (layout::presetBox), nullptr);
    EXPECT_EQ (bankBox().getText(), "Vocals");
    EXPECT_EQ (presetBox().getTextWhenNothingSelected(), "- select a preset -");
    EXPECT_FALSE (button (layout::deleteButton).isEnabled());
}

TEST_F (PresetBarInEditor, PanelShowsTheBarsTexts)
{
    openWindow();
    const auto image = guitest::paintToImage (panel());

    // The label is drawn in the accent colour; the empty preset box shows its prompt in some ink.
    const auto hasPixelNear = [&image] (juce::Rectangle<int> area, juce::Colour colour, int tolerance) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (guitest::channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    return true;
        return false;
    };
    // The wear texture over the panel shifts flat colours by up to this much.
    constexpr int textureTolerance = 14;
    EXPECT_TRUE (hasPixelNear (layout::presetLabel, Palette::accent, textureTolerance));

    // Choosing a preset changes what the preset box shows.
    const auto before = image.getClippedImage (layout::presetBox);
    button (layout::nextButton).onClick();
    const auto after = guitest::paintToImage (panel()).getClippedImage (layout::presetBox);
    EXPECT_FALSE (guitest::sameImages (before, after));
}

TEST_F (PresetBarInEditor, PanelControlsDriveTheBarAndAReopenedEditorShowsTheChoice)
{
    openWindow();
    button (layout::nextButton).onClick();
    EXPECT_EQ (presetBox().getText(), "Silk Vocal Plate");
    EXPECT_NEAR (processor.getParameterTree().getRawParameterValue ("mix")->load(), 0.28f, presetbartest::snapTolerance);

    bankBox().setSelectedItemIndex (3, juce::sendNotificationSync);
    presetBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (presetBox().getText(), "Frozen Lake");

    window.reset();
    openWindow();
    EXPECT_EQ (bankBox().getText(), "Ambient");
    EXPECT_EQ (presetBox().getText(), "Frozen Lake");

    button (layout::saveButton).onClick();
    ASSERT_EQ (requests->size(), 1u);
    EXPECT_EQ (requests->front().title, "Save Preset");
}

TEST_F (PresetBarInEditor, DialogAnsweredAfterTheEditorClosedDoesNothing)
{
    openWindow();
    button (layout::saveButton).onClick();
    ASSERT_EQ (requests->size(), 1u);
    const auto files = everythingUnderRoot();

    window.reset();
    requests->front().answerText (juce::String ("After Close"));

    EXPECT_EQ (everythingUnderRoot(), files);
    EXPECT_TRUE (processor.getPresetManager().currentPresetName.isEmpty());
}
