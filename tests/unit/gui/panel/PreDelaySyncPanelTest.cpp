// The pre-delay's sync chip on the real panel: the click that opens its menu, the pick that sets
// the mode, and what the value box says about the pre-delay the wet really gets.

#include "gui/panel/EditorLayout.h"
#include "plugin/PreDelaySync.h"

#include "unit/gui/BareDisplay.h"
#include "unit/gui/EditorTestSupport.h"
#include "unit/plugin/TestPlayHead.h"

using namespace tarnwell;
using guitest::openEditor;
using guitest::panelOf;
using guitest::setParameter;

namespace
{
class PreDelaySyncPanel : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (44100.0, 512);
    }
    void TearDown() override { processor.setPlayHead (nullptr); }

    /** One block, so that the processor sees the play head's tempo as a host would show it. */
    void playOneBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    static void click (juce::Component& component)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent event (source, centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
                                      centre, now, 1, false);
        component.mouseDown (event);
    }

    static int itemIdOf (const char* shortName) { return *PreDelaySync::modeFromShortName (shortName) + 1; }

    plugintest::TestPlayHead playHead;
    TarnwellAudioProcessor processor;
};

juce::String shownValue (juce::Slider& slider) { return slider.getTextFromValue (slider.getValue()); }
} // namespace

TEST_F (PreDelaySyncPanel, AClickOpensTheMenuAndAPickSetsTheMode)
{
    // The menu is a window of its own: it opens only on a display.
    if (! guitest::prepareDesktopWindows())
        GTEST_SKIP() << "no display: run under xvfb-run";
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    auto& badge = panel.getPreDelaySyncBadge();

    click (badge);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the click opened no menu";

    // The menu offers milliseconds and every note, the shown mode ticked.
    int items = 0;
    const auto menu = badge.createMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
        {
            ++items;
            EXPECT_EQ (item.isTicked, item.itemID == 1) << item.text;
        }
    EXPECT_EQ (items, PreDelaySync::numModes);

    badge.menuItemChosen (itemIdOf ("1/8d"));
    EXPECT_EQ (processor.getPreDelaySyncMode(), *PreDelaySync::modeFromShortName ("1/8d"));
    EXPECT_EQ (processor.getParameterTree().state.getProperty ("preDelaySync").toString(), "1/8d");

    // A dismissed menu changes nothing.
    badge.menuItemChosen (0);
    EXPECT_EQ (processor.getPreDelaySyncMode(), *PreDelaySync::modeFromShortName ("1/8d"));
}

TEST_F (PreDelaySyncPanel, TheValueBoxSaysWhatTheWetGets)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    auto& slider = panel.getKnob (layout::preDelayKnob)->slider;
    const auto knobText = [&] { return processor.getParameterTree().getParameter ("preDelay")->getCurrentValueAsText(); };

    struct Case { const char* mode; double bpm; bool smart; float knobMs; const char* shown; };
    const Case cases[] {
        { "ms", 120.0, false, 80.0f, nullptr },
        { "1/16", 120.0, false, 80.0f, "125 ms" },
        { "1/8t", 120.0, false, 80.0f, "167 ms" },
        { "1/8d", 120.0, false, 80.0f, "250 ms max" },   // 375 ms held to the knob's 250
        { "1/16", 0.0, false, 80.0f, "80 ms no bpm" },   // no tempo from the host: the knob, and the note waits
        { "1/16", 0.0, true, 30.0f, "46 ms no bpm" },    // ...with SMART's frame as the least the wet gets
        { "1/64", 120.0, true, 80.0f, "46 ms min" },     // 31 ms, below SMART's frame at 44.1 kHz
        { "ms", 120.0, true, 30.0f, "46 ms min" },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, "smart", c.smart ? 1.0f : 0.0f);
        setParameter (processor, "preDelay", c.knobMs);
        panel.getPreDelaySyncBadge().menuItemChosen (itemIdOf (c.mode));
        playHead.bpm = c.bpm;
        playOneBlock();
        panel.pollProcessor();
        EXPECT_EQ (shownValue (slider), c.shown != nullptr ? juce::String (c.shown) : knobText())
            << c.mode << " at " << c.bpm << " bpm, SMART " << c.smart;
        // ...whole, in the box beside the chip.
        for (auto* child : slider.getChildren())
        {
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_LE (box->getLookAndFeel().getLabelFont (*box).getStringWidthFloat (shownValue (slider)),
                           static_cast<float> (box->getWidth() - box->getBorderSize().getLeftAndRight()))
                    << shownValue (slider);
            }
        }
        EXPECT_EQ (panel.getPreDelaySyncBadge().getMode(), *PreDelaySync::modeFromShortName (c.mode));
    }
}

TEST_F (PreDelaySyncPanel, TheChipFollowsAModeSetElsewhereAndSitsBesideTheValue)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    auto& badge = panel.getPreDelaySyncBadge();
    const auto msChip = guitest::paintToImage (badge);

    // A restored session or a recalled sound sets the mode behind the panel's back.
    processor.setPreDelaySyncMode (*PreDelaySync::modeFromShortName ("1/32t"));
    panel.pollProcessor();
    EXPECT_EQ (badge.getMode(), *PreDelaySync::modeFromShortName ("1/32t"));
    EXPECT_FALSE (guitest::sameImages (msChip, guitest::paintToImage (badge)));

    // The chip ends where the knob ends, and the value box ends where the chip begins.
    EXPECT_EQ (badge.getBounds(), layout::preDelaySyncBadge);
    EXPECT_EQ (badge.getRight(), layout::knobs[layout::preDelayKnob].getRight());
    auto& knob = *panel.getKnob (layout::preDelayKnob);
    juce::Rectangle<int> valueBox;
    for (auto* child : knob.slider.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            valueBox = panel.getLocalArea (&knob.slider, child->getBounds());
    EXPECT_EQ (valueBox.getRight(), badge.getX());
    EXPECT_EQ (valueBox.getY(), badge.getY());
    EXPECT_TRUE (badge.getTooltip().contains ("tempo"));
}
