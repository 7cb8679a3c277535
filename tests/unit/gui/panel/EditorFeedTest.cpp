// What the panel's 33 ms poll hands to the selector, the SMART switch and the displays, and
// the clicks that leave the panel.

#include "unit/gui/EditorTestSupport.h"

#include "gui/controls/DonationPage.h"

#include <cmath>

using guitest::openEditor;
using guitest::panelOf;
using guitest::setParameter;

namespace
{
// Fixture for the feed tests. The processor is a member, so it is built before each test body
// opens its window and outlives that window.
class EditorFeed : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;

    /** A held tone through the processor, long enough for SMART to name it. */
    void playTone (double hz, double seconds)
    {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 256;
        // Prepared at 48 kHz with 256-sample blocks before any block is processed. The loop below
        // feeds exactly that block size.
        processor.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        // A block always runs in full, so one second is 188 blocks: 187 × 256 = 47 872 is still
        // under 48 000. That makes 48 128 samples.
        for (int done = 0; done < static_cast<int> (seconds * rate); done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // A peak of 0.3 is about −10.5 dB. Both channels get the same sample, and every
                // sample of the reused buffer is overwritten each block.
                const auto sample = static_cast<float> (0.3 * std::sin (phase));
                // Phase is never wrapped. At 440 Hz it grows by 2π·440/48 000 ≈ 0.0576 rad per
                // sample and stays continuous across blocks.
                phase += 2.0 * juce::MathConstants<double>::pi * hz / rate;
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }
            processor.processBlock (buffer, midi);
        }
    }
};

TEST_F (EditorFeed, ParametersAndLevelsReachTheControlsAndDisplays)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);

    setParameter (processor, "decay", 5.0f);
    setParameter (processor, "damping", 3000.0f);
    // Written straight to the processor field, not through a parameter. The poll must pass this
    // two-lowest-bits mask to the selector unchanged.
    processor.activeAlgorithms = 0b011;
    // A wet level of 0.1 is 20·log10(0.1) = −20 dB, which the tail view must report within 0.001
    // dB.
    processor.wetLevel = 0.1f;
    panel.pollProcessor();

    EXPECT_EQ (panel.getTypeSelector().getActiveMask(), 0b011);
    // Index 2 holds decay, 4 holds damping and 1 holds pre-delay, as the checks below read them.
    const auto& shown = panel.getTailView().getShownValues();
    EXPECT_FLOAT_EQ (shown[2], 5.0f);
    EXPECT_FLOAT_EQ (shown[4], 3000.0f);
    // Pre-delay is compared with the processor's effective value, not the raw parameter. The
    // display follows what is applied.
    EXPECT_FLOAT_EQ (shown[1], processor.effectivePreDelayMs());
    EXPECT_NEAR (panel.getTailView().getLevelDb(), -20.0f, 1e-3f);

    // The EQ view has stored the cutoffs: offering the same ones again changes nothing.
    setParameter (processor, "lowCut", 300.0f);
    panel.pollProcessor();
    // The poll already handed over 300 Hz and the current highCut. Offering the same pair again
    // makes setCutoffs return false.
    EXPECT_FALSE (panel.getEqView().setCutoffs (300.0f, processor.getParameterTree().getRawParameterValue ("highCut")->load()));
}

TEST_F (EditorFeed, WithoutAudioTheReadoutHasNoPitchAndFollowsTheSmartSwitch)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // No block has run yet, so the scope has received no analysis frame.
    EXPECT_EQ (panel.getHarmonicScope().getSnapshot().frameCounter, 0u);
    EXPECT_EQ (panel.getNoteReadout().getReading().noteText, "--");
    EXPECT_EQ (panel.getNoteReadout().getReading().frequencyText, "no pitch");
    EXPECT_EQ (panel.getNoteReadout().getReading().cutText, "0.0 dB");
    // The switch starts on, following the "smart" parameter's default.
    EXPECT_TRUE (panel.getSmartSwitch().getToggleState());

    setParameter (processor, "smart", 0.0f);
    panel.pollProcessor();
    // With SMART off the cut field shows OFF instead of a dB figure.
    EXPECT_EQ (panel.getNoteReadout().getReading().cutText, "OFF");
    EXPECT_FALSE (panel.getSmartSwitch().getToggleState());
}

TEST_F (EditorFeed, BeforeAnyAudioTheScopeShowsTheSwitchAndNoTail)
{
    // Some hosts do not process a stopped track: the scope must not contradict the switch, nor
    // draw a tail at full level that nothing made.
    auto window = openEditor (processor);
    auto& scope = panelOf (*window).getHarmonicScope();
    // Each held tail value starts at or below −100 dB, so nothing is drawn before audio arrives.
    for (const float held : scope.getHeldTailDb())
        ASSERT_LE (held, -100.0f);

    // "SMART IS OFF - LISTENING ONLY" lies across the plot's middle.
    const auto shadeText = [&scope] {
        const auto image = guitest::paintToImage (scope);
        // An 18-pixel band centred vertically, 60 pixels in from each side, where the shading text
        // lies.
        const juce::Rectangle<int> band (60, scope.getHeight() / 2 - 9, scope.getWidth() - 120, 18);
        // A pixel counts as lit when its channels sum to more than 350. Over 30 lit pixels means
        // the text is drawn.
        int lit = 0;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() + c.getGreen() + c.getBlue() > 350)
                    ++lit;
        return lit;
    };
    struct Step
    {
        float smart;
        bool shaded;
    };
    // On, off, on: the text must appear when SMART turns off and vanish again when it returns.
    for (const auto step : { Step { 1.0f, false }, Step { 0.0f, true }, Step { 1.0f, false } })
    {
        SCOPED_TRACE (step.smart);
        setParameter (processor, "smart", step.smart);
        panelOf (*window).pollProcessor();
        EXPECT_EQ (shadeText() > 30, step.shaded);
    }
}

TEST_F (EditorFeed, ASungNoteReachesTheScopeAndTheReadout)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);
    // One second of 440 Hz, long enough for SMART to settle on A4.
    playTone (440.0, 1.0);
    panel.pollProcessor();

    const auto& snapshot = panel.getHarmonicScope().getSnapshot();
    EXPECT_GT (snapshot.frameCounter, 0u);
    EXPECT_GT (snapshot.numPartials, 0);
    const auto& reading = panel.getNoteReadout().getReading();
    EXPECT_EQ (reading.noteText, "A4");
    EXPECT_TRUE (reading.hasPitch);
    // The readout must be within 5 cents of the exact pitch.
    EXPECT_NEAR (reading.cents, 0.0f, 5.0f);
    // The glow is only stored once it moves by more than 0.02.
    EXPECT_NEAR (panel.getSmartSwitch().getActivity(), tarnwell::SmartSwitch::activityForCut (snapshot.clashCutDb), 0.02f);
}

TEST_F (EditorFeed, SelectorClicksAndTheDonateButtonGoWhereTheyShould)
{
    auto window = openEditor (processor);
    auto& panel = panelOf (*window);

    auto& selector = panel.getTypeSelector();
    // A click 100 pixels in and 5 pixels above the selector's bottom edge must set "type" to 2.
    selector.clickAt ({ 100.0f, static_cast<float> (selector.getHeight()) - 5.0f });
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("type")->load(), 2.0f);

    juce::StringArray opened;
    // The opener is replaced with a recorder, so the click opens no browser. toString(false) keeps
    // the address without its parameters.
    panel.getDonateButton().setPageOpener ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    ASSERT_TRUE (panel.getDonateButton().onClick != nullptr);
    panel.getDonateButton().onClick();
    // Exactly one page is opened, and it is the donation address.
    EXPECT_EQ (opened, juce::StringArray (tarnwell::donationPageAddress));
    EXPECT_EQ (panel.getDonateButton().getButtonText(), "Donate");
}
} // namespace
