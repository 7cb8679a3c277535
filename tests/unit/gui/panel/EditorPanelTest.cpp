// The panel as a user sees it: where every child sits, the painted surface, and what the
// 33 ms poll shows.

#include "gui/panel/EditorLayout.h"
#include "gui/look/Palette.h"

#include "unit/gui/EditorTestSupport.h"

using namespace tarnwell;
using guitest::channelDistance;
using guitest::describe;
using guitest::openEditor;
using guitest::panelOf;
using guitest::setParameter;

namespace
{
// Fixture whose processor outlives the windows opened in each test.
class Panel : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;
};

// The wear texture lies over everything at 0.8 opacity: a flat colour moves by this much.
constexpr int textureTolerance = 14;
} // namespace

TEST_F (Panel, EveryChildSitsWhereTheLayoutPutsIt)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // The panel keeps its native 1100 × 690 bounds at the window's origin.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1100, 690));

    // Captions for failure messages only, in the order of the layout's knob indices.
    const char* names[] { "decay", "size", "preDelay", "character", "damping", "modulation", "width",
                          "strength", "duck", "lowCut", "highCut", "mix", "outputGain" };
    for (int i = 0; i < layout::numKnobs; ++i)
    {
        const auto* knob = panel.getKnob (static_cast<layout::KnobIndex> (i));
        ASSERT_NE (knob, nullptr) << names[i];
        EXPECT_EQ (knob->getBounds(), layout::knobs[static_cast<size_t> (i)]) << names[i];
        // The slider fills the knob below a caption strip of up to 15 pixels. The min keeps a knob
        // shorter than 15 pixels from being trimmed past its height.
        EXPECT_EQ (knob->slider.getBounds(), knob->getLocalBounds().withTrimmedTop (std::min (knob->getHeight(), 15)))
            << names[i];
        // The slider's text box is exactly 15 pixels high on every knob.
        EXPECT_EQ (knob->slider.getTextBoxHeight(), 15) << names[i];
    }
    EXPECT_EQ (panel.getZoomBox().getBounds(), layout::zoomBox);
    // The zoom label has no getter, so it is found by its text. If several labels read "ZOOM", the
    // last one wins.
    const juce::Label* zoomLabel = nullptr;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == "ZOOM")
            zoomLabel = label;
    ASSERT_NE (zoomLabel, nullptr);
    EXPECT_EQ (zoomLabel->getBounds(), layout::zoomLabel);
    EXPECT_EQ (panel.getDonateButton().getBounds(), layout::donateButton);
    EXPECT_EQ (panel.getTypeSelector().getBounds(), layout::typeSelector);
    EXPECT_EQ (panel.getSmartSwitch().getBounds(), layout::smartSwitch);
    EXPECT_EQ (panel.getTailView().getBounds(), layout::tailView);
    EXPECT_EQ (panel.getHarmonicScope().getBounds(), layout::harmonicScope);
    EXPECT_EQ (panel.getNoteReadout().getBounds(), layout::noteReadout);
    EXPECT_EQ (panel.getEqView().getBounds(), layout::eqView);
    EXPECT_EQ (panel.getMeter().getBounds(), layout::meter);

    EXPECT_EQ (panel.getPreDelaySyncBadge().getBounds(), layout::preDelaySyncBadge);

    // Besides the knobs: the zoom label and box, the donate button, the selector, the SMART
    // switch, the pre-delay's sync chip, the five displays, the preset bar's eight controls, the
    // A/B pair with its copy button, undo and redo, and the mix lock; the tooltip window stays hidden.
    int visibleChildren = 0;
    for (auto* child : panel.getChildren())
        visibleChildren += child->isVisible() ? 1 : 0;
    // The added 2 + 3 + 1 + 5 + 8 + 5 + 1 = 25 follows the groups listed above in order. Any extra
    // or hidden child breaks the count.
    EXPECT_EQ (visibleChildren, layout::numKnobs + 2 + 3 + 1 + 5 + 8 + 5 + 1);
}

TEST_F (Panel, KnobsShowTheirCaptionsAndTooltips)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // Height is the caption font's height. PRE-DELAY and LOW CUT use 11.5 where the others use
    // 12.5.
    struct Case { layout::KnobIndex knob; const char* caption; float height; const char* tooltipStart; };
    const Case cases[] {
        { layout::decayKnob, "DECAY", 12.5f, "Reverb time (RT60)" },
        { layout::preDelayKnob, "PRE-DELAY", 11.5f, "Gap between the dry sound" },
        { layout::mixKnob, "DRY / WET", 12.5f, "Balance between the dry signal" },
        { layout::outputGainKnob, "OUTPUT", 12.5f, "Output gain." },
        { layout::lowCutKnob, "LOW CUT", 11.5f, "High-pass on the reverb" },
    };
    for (const auto& c : cases)
    {
        auto* knob = panel.getKnob (c.knob);
        EXPECT_EQ (knob->label.getText(), c.caption);
        EXPECT_FLOAT_EQ (knob->label.getFont().getHeight(), c.height) << c.caption;
        // Only each tooltip's opening is fixed, so wording after it can change without failing the
        // test.
        EXPECT_TRUE (knob->slider.getTooltip().startsWith (c.tooltipStart)) << c.caption;
    }
}

TEST_F (Panel, SurfaceShowsBackgroundPlatesAndVioletBorders)
{
    auto window = openEditor (processor);
    const auto image = guitest::paintToImage (panelOf (*window));

    struct Probe { const char* what; int x, y; juce::Colour expected; int tolerance; };
    // Plate and panel probes allow 14 + 6 = 20 per channel. The background probe allows only the
    // texture's 14.
    const Probe probes[] {
        { "background outside the outer plate", 4, 345, Palette::background, textureTolerance },
        { "outer plate between the panels", 265, 300, Palette::plate, textureTolerance + 6 },
        { "inside the SPACE panel, below its header", 380, 260, Palette::panel, textureTolerance + 6 },
        { "inside the TAIL panel, between its header and the tail view", 950, 157, Palette::panel, textureTolerance + 6 },
    };
    for (const auto& p : probes)
    {
        const auto c = image.getPixelAt (p.x, p.y);
        // channelDistance must stay within the probe's tolerance. describe prints the actual
        // colour when it fails.
        EXPECT_LE (channelDistance (c, p.expected), p.tolerance) << p.what << ": " << describe (c);
    }

    // The border of the ALGORITHM panel (one pixel inside its left edge) is violet against the
    // panel beside the selector.
    const auto border = image.getPixelAt (21, 240), plate = image.getPixelAt (27, 240);
    // The border pixel must be at least 50 bluer than the panel pixel six to the right. It must
    // also be over 30 bluer than its own red.
    EXPECT_GT (border.getBlue(), plate.getBlue() + 50) << describe (border);
    EXPECT_GT (border.getBlue(), border.getRed() + 30) << describe (border);

    // The hazard band's stripes alternate deep violet and near black along its middle row.
    int violet = 0, dark = 0;
    // This samples 1040 pixels along row 112. A pixel counts as violet when blue exceeds 120 and
    // beats green by 60; every other pixel counts as dark.
    for (int x = 30; x < 1070; ++x)
    {
        const auto c = image.getPixelAt (x, 112);
        (c.getBlue() > 120 && c.getBlue() > c.getGreen() + 60 ? violet : dark)++;
    }
    // Over 300 of each kind means both stripe colours fill a real share of the band.
    EXPECT_GT (violet, 300);
    EXPECT_GT (dark, 300);
}

TEST_F (Panel, ScrewsKeepTheirSlotsAcrossPaintsAndEditors)
{
    auto first = openEditor (processor);
    auto second = openEditor (processor);
    // The screw at the top left of the SMART panel and the outer plate's bottom right one.
    const juce::Rectangle<int> screws[] { { 20 + 9 - 6, 370 + 9 - 6, 12, 12 }, { 1087 - 9 - 6, 677 - 9 - 6, 12, 12 } };
    const auto a = guitest::paintToImage (panelOf (*first));
    const auto b = guitest::paintToImage (panelOf (*first));
    const auto c = guitest::paintToImage (panelOf (*second));
    for (const auto& area : screws)
    {
        // Two paints of one panel and a paint of a second editor must give the same screw pixels.
        // Screw drawing depends on neither the paint nor the instance.
        EXPECT_TRUE (guitest::sameImages (a.getClippedImage (area), b.getClippedImage (area)));
        EXPECT_TRUE (guitest::sameImages (a.getClippedImage (area), c.getClippedImage (area)));
    }
}

TEST_F (Panel, CharacterKnobFollowsTheAlgorithmWithinOneTick)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    auto* character = panel.getKnob (layout::characterKnob);
    struct Case { float type; const char* caption; const char* tooltipStart; };
    // The order 2, 0, 1 makes every case change the type from the one before, so each poll must
    // update both caption and tooltip.
    const Case cases[] {
        { 2.0f, "DRIP", "Spring: the dispersive 'drip'" },
        { 0.0f, "EARLY REFL.", "Room: level of the early reflections" },
        { 1.0f, "DIFFUSION", "Plate: how quickly the plate smears" },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, "type", c.type);
        panel.pollProcessor();
        EXPECT_EQ (character->label.getText(), c.caption);
        EXPECT_TRUE (character->slider.getTooltip().startsWith (c.tooltipStart)) << c.caption;
    }
}

TEST_F (Panel, SpaceHeaderNoteNamesTheAlgorithm)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // The header note's strip in the SPACE panel. It must paint differently for type 0 and type 2.
    const juce::Rectangle<int> note (346, 132, 260, 14);
    setParameter (processor, "type", 0.0f);
    panel.pollProcessor();
    const auto room = guitest::paintToImage (panel).getClippedImage (note).createCopy();
    setParameter (processor, "type", 2.0f);
    panel.pollProcessor();
    const auto spring = guitest::paintToImage (panel).getClippedImage (note).createCopy();
    EXPECT_FALSE (guitest::sameImages (room, spring));
}

TEST_F (Panel, PreDelayBoxShowsSmartsMinimum)
{
    // 44.1 kHz: SMART's frame is 2048 samples, 46.4 ms.
    processor.prepareToPlay (44100.0, 512);
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    auto& slider = panel.getKnob (layout::preDelayKnob)->slider;

    struct Case { bool smart; float preDelayMs; const char* shown; };
    // With SMART on, 30, 45 and 0 ms show the minimum. At 46 and 120 ms, and with SMART off, the
    // box shows the parameter's own text.
    const Case cases[] {
        { true, 30.0f, "46 ms min" },
        { true, 45.0f, "46 ms min" },
        { true, 46.0f, nullptr },
        { true, 120.0f, nullptr },
        { false, 30.0f, nullptr },
        { true, 0.0f, "46 ms min" },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, "smart", c.smart ? 1.0f : 0.0f);
        setParameter (processor, "preDelay", c.preDelayMs);
        panel.pollProcessor();
        const auto expected = c.shown != nullptr ? juce::String (c.shown)
                                                 : processor.getParameterTree().getParameter ("preDelay")->getCurrentValueAsText();
        // The text is read through the slider's formatter at its current value, as the value box
        // shows it.
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), expected) << c.preDelayMs << " ms, SMART " << c.smart;
    }
}

TEST_F (Panel, StrengthDimsWhileSmartIsOff)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // Off, on, off checks that STRENGTH dims and recovers in both directions.
    for (const bool smart : { false, true, false })
    {
        setParameter (processor, "smart", smart ? 1.0f : 0.0f);
        panel.pollProcessor();
        // Components keep their alpha as a byte.
        EXPECT_NEAR (panel.getKnob (layout::strengthKnob)->getAlpha(), smart ? 1.0f : 0.5f, 0.01f);
        // DUCK stays at full alpha whether SMART is on or off, so only STRENGTH follows the
        // switch.
        EXPECT_NEAR (panel.getKnob (layout::duckKnob)->getAlpha(), 1.0f, 0.01f);
    }
}
