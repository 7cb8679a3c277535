// Undo/redo, the A/B pair and the mix lock on the real panel, used with the mouse and the keys as
// a user uses them: where they sit, what they show, and what a click or a key does.

#include "gui/look/Palette.h"
#include "gui/panel/EditorLayout.h"

#include "unit/gui/BareDisplay.h"
#include "unit/gui/EditorTestSupport.h"
#include "unit/gui/PaintProbe.h"
#include "UserClicks.h"

using namespace tarnwell;

namespace
{
class CompareAndUndoPanel : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        // The clicks and keys go through a window on screen, where JUCE hands out the focus.
        if (! guitest::prepareDesktopWindows())
            GTEST_SKIP() << "no display: run under xvfb-run";
        window = guitest::openEditor (processor);
        input = std::make_unique<guitest::UserInput> (*window);
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
    }

    TarnwellAudioProcessorEditor& panel() { return guitest::panelOf (*window); }
    float valueOf (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
    juce::Slider& slider (layout::KnobIndex knob) { return panel().getKnob (knob)->slider; }

    /** A drag upwards on a knob, as the user turns it. */
    void turnUp (layout::KnobIndex knob, int pixels)
    {
        auto& s = slider (knob);
        input->drag (s, s.getLocalBounds().getCentre().withY (s.getHeight() / 3), { 0, -pixels });
    }

    juce::Button& buttonAt (juce::Rectangle<int> bounds)
    {
        for (auto* child : panel().getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && child->getBounds() == bounds)
                return *button;
        throw std::runtime_error ("no button at " + bounds.toString().toStdString());
    }

    static juce::KeyPress commandZ (bool shift)
    {
        const auto modifiers = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        return juce::KeyPress ('z', juce::ModifierKeys (modifiers), 0);
    }

    TarnwellAudioProcessor processor;
    std::unique_ptr<ZoomableEditor> window;
    std::unique_ptr<guitest::UserInput> input;
};
} // namespace

TEST_F (CompareAndUndoPanel, NewControlsSitInTheHeadersFreeSpaceAndAtTheMixCaption)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        juce::Component* control;
    };
    auto& slots = panel().getSoundSlotButtons();
    auto& history = panel().getUndoRedoButtons();
    const Case cases[] {
        { "A", layout::soundAButton, &slots.aButton },         { "B", layout::soundBButton, &slots.bButton },
        { "copy", layout::soundCopyButton, &slots.copyButton }, { "undo", layout::undoButton, &history.undoButton },
        { "redo", layout::redoButton, &history.redoButton },   { "mix lock", layout::mixLockButton, &panel().getMixLockButton() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.control->getBounds(), c.bounds);
        EXPECT_TRUE (c.control->isVisible());
        EXPECT_TRUE (dynamic_cast<juce::SettableTooltipClient*> (c.control)->getTooltip().isNotEmpty());

        // Clear of every other control, apart from the lock, which sits in the mix knob's top corner.
        for (auto* other : panel().getChildren())
        {
            if (other == c.control || ! other->isVisible() || other == panel().getKnob (layout::mixKnob))
                continue;
            EXPECT_FALSE (other->getBounds().intersects (c.bounds)) << other->getName() << " at " << other->getBounds().toString();
        }
    }

    // The header ones: right of the stepping buttons and Donate, left of the maker's logo (which starts at 960).
    for (const auto& c : cases)
    {
        if (c.bounds.getY() > layout::header.getBottom())
            continue;
        EXPECT_GT (c.bounds.getX(), std::min (layout::nextButton.getRight(), layout::donateButton.getRight()));
        EXPECT_LE (c.bounds.getRight(), 952);
    }
    // The lock: beside the caption, above the knob's ring.
    const auto mixKnob = layout::knobs[layout::mixKnob];
    EXPECT_TRUE (mixKnob.contains (layout::mixLockButton));
    EXPECT_LE (layout::mixLockButton.getBottom(), slider (layout::mixKnob).getBoundsInParent().getY() + mixKnob.getY() + 2);
}

TEST_F (CompareAndUndoPanel, AKnobDragIsOneStepThatTheArrowsAndTheKeysTakeBack)
{
    auto& arrows = panel().getUndoRedoButtons();
    EXPECT_FALSE (arrows.undoButton.isEnabled());

    const float before = valueOf (ids::decay);
    turnUp (layout::decayKnob, 60);
    const float after = valueOf (ids::decay);
    ASSERT_GT (after, before);
    panel().pollProcessor();
    EXPECT_TRUE (arrows.undoButton.isEnabled());
    EXPECT_FALSE (arrows.redoButton.isEnabled());

    // The drag gave the panel the focus, so the keys reach it.
    EXPECT_TRUE (panel().hasKeyboardFocus (true));
    EXPECT_TRUE (input->press (commandZ (false)));
    EXPECT_FLOAT_EQ (valueOf (ids::decay), before);
    EXPECT_TRUE (input->press (commandZ (true)));
    EXPECT_FLOAT_EQ (valueOf (ids::decay), after);

    input->clickCentre (arrows.undoButton);
    EXPECT_FLOAT_EQ (valueOf (ids::decay), before);
    EXPECT_FALSE (arrows.undoButton.isEnabled());
    input->clickCentre (arrows.redoButton);
    EXPECT_FLOAT_EQ (valueOf (ids::decay), after);

    // Other keys are left to the host.
    EXPECT_FALSE (input->press (juce::KeyPress ('z', 0, 0)));
    EXPECT_FALSE (input->press (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F (CompareAndUndoPanel, AScrollOverAKnobIsOneStep)
{
    // JUCE makes every wheel event a gesture: a trackpad flick must not fill the history.
    auto& s = slider (layout::decayKnob);
    const float before = valueOf (ids::decay);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = s.getLocalBounds().getCentre().toFloat();
    const auto start = juce::Time::getCurrentTime();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.05f;
    for (int notch = 0; notch < 12; ++notch)
    {
        // Events a few ms apart, each with its own time (JUCE drops a repeated one).
        const auto when = start + juce::RelativeTime::milliseconds (notch * 8);
        s.mouseWheelMove (juce::MouseEvent (source, centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &s, &s, when, centre, when, 0, false), wheel);
    }
    ASSERT_GT (valueOf (ids::decay), before);

    auto& history = processor.getEditHistory();
    history.undo();
    EXPECT_FLOAT_EQ (valueOf (ids::decay), before);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (CompareAndUndoPanel, HostAutomationAndLoadingNothingLeaveTheHistoryAlone)
{
    guitest::setParameter (processor, ids::decay, 7.0f);
    input->clickCentre (buttonAt (layout::nextButton));   // loads a preset: one step
    input->clickCentre (buttonAt (layout::previousButton));
    input->clickCentre (buttonAt (layout::nextButton));
    auto& history = processor.getEditHistory();
    int steps = 0;
    while (history.canUndo())
    {
        history.undo();
        ++steps;
    }
    EXPECT_EQ (steps, 3);
    EXPECT_FLOAT_EQ (valueOf (ids::decay), 7.0f);   // the host's value, from before the first load

    // A fresh editor shows the remembered preset without loading it.
    history.clear();
    input.reset();
    window.reset();
    window = guitest::openEditor (processor);
    input = std::make_unique<guitest::UserInput> (*window);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (CompareAndUndoPanel, TheABPairSwitchesCopiesAndShowsTheActiveSlot)
{
    auto& slots = panel().getSoundSlotButtons();
    EXPECT_TRUE (slots.aButton.getToggleState());
    EXPECT_EQ (slots.copyButton.getButtonText(), "A>B");

    guitest::setParameter (processor, ids::decay, 3.0f);
    input->clickCentre (slots.bButton);
    EXPECT_TRUE (slots.bButton.getToggleState());
    EXPECT_FALSE (slots.aButton.getToggleState());
    EXPECT_EQ (slots.copyButton.getButtonText(), "B>A");
    turnUp (layout::decayKnob, 60);
    const float soundB = valueOf (ids::decay);

    input->clickCentre (slots.aButton);
    EXPECT_FLOAT_EQ (valueOf (ids::decay), 3.0f);
    EXPECT_TRUE (input->press (commandZ (false)));   // the switch is one step
    EXPECT_NEAR (valueOf (ids::decay), soundB, 1.0e-5f);
    panel().pollProcessor();
    EXPECT_TRUE (slots.bButton.getToggleState());

    // B > A: both now hold B's sound.
    input->clickCentre (slots.copyButton);
    input->clickCentre (slots.aButton);
    EXPECT_NEAR (valueOf (ids::decay), soundB, 1.0e-5f);

    // The active slot's button is lit, the other one is not.
    const auto image = guitest::paintToImage (panel());
    const auto colourAt = [&] (juce::Rectangle<int> r) { return image.getPixelAt (r.getX() + 4, r.getCentreY()); };
    EXPECT_GT (colourAt (layout::soundAButton).getBrightness(), colourAt (layout::soundBButton).getBrightness() + 0.2f)
        << guitest::describe (colourAt (layout::soundAButton)) << " against " << guitest::describe (colourAt (layout::soundBButton));
}

TEST_F (CompareAndUndoPanel, TheMixLockKeepsTheMixWhenTheUserStepsThroughPresets)
{
    auto& lock = panel().getMixLockButton();
    EXPECT_TRUE (lock.getTooltip().containsIgnoreCase ("preset"));
    guitest::setParameter (processor, ids::mix, 0.15f);
    const auto unlockedImage = guitest::paintToImage (lock);

    input->clickCentre (lock);
    EXPECT_TRUE (processor.getPresetManager().isMixLocked());
    EXPECT_FALSE (guitest::sameImages (guitest::paintToImage (lock), unlockedImage));

    for (int step = 0; step < 3; ++step)
    {
        input->clickCentre (buttonAt (layout::nextButton));
        EXPECT_NEAR (valueOf (ids::mix), 0.15f, 1.0e-6f) << "step " << step;
    }

    input->clickCentre (lock);
    EXPECT_FALSE (processor.getPresetManager().isMixLocked());

    // A session restored while the editor is open shows its lock.
    processor.getPresetManager().setMixLocked (true);
    panel().pollProcessor();
    EXPECT_TRUE (lock.getToggleState());
}
