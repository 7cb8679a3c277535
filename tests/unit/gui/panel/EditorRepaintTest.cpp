// The panel while audio plays: each poll repaints only what it asks for, and where the displays
// sit the window's kept picture must then be exactly a fresh paint of the panel.

#include "unit/gui/DisplayRepaints.h"
#include "unit/gui/EditorTestSupport.h"
#include "unit/gui/PaintProbe.h"

#include <cmath>
#include <utility>

using guitest::openEditor;
using guitest::panelOf;
using guitest::setParameter;

namespace
{
class EditorRepaint : public guitest::GuiTest
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 528;   // about one poll's worth: 11 ms a block, three a poll

    TarnwellAudioProcessor processor;
    double phase = 0.0;

    /** One poll's worth of a sung-like line: a note with its overtones, or silence. */
    void play (double hz, float level)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 3; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                double sample = 0.0;
                for (int harmonic = 1; harmonic <= 6; ++harmonic)
                    sample += std::sin (phase * harmonic) / harmonic;
                phase += 2.0 * juce::MathConstants<double>::pi * hz / rate;
                buffer.setSample (0, i, level * static_cast<float> (sample));
                buffer.setSample (1, i, level * static_cast<float> (sample));
            }
            processor.processBlock (buffer, midi);
        }
    }
};

TEST_F (EditorRepaint, WhatEachPollAsksForShowsTheWholeNewPanel)
{
    struct Tick
    {
        double hz;
        float level;
        bool smartOn;
    };
    // A phrase: two notes, a jump, SMART switched off and on, then the tail ringing out.
    const Tick ticks[] { { 220.0, 0.25f, true },  { 220.0, 0.25f, true },  { 220.0, 0.3f, true },   { 330.0, 0.3f, true },
                         { 330.0, 0.2f, true },   { 262.0, 0.35f, true },  { 262.0, 0.35f, false }, { 262.0, 0.3f, false },
                         { 196.0, 0.3f, true },   { 196.0, 0.3f, true },   { 196.0, 0.0f, true },   { 196.0, 0.0f, true },
                         { 196.0, 0.0f, true },   { 440.0, 0.2f, true } };
    for (const int zoom : { 100, 150 })
    {
        processor.prepareToPlay (rate, blockSize);
        auto window = openEditor (processor);
        window->setZoomPercent (zoom);
        auto& panel = panelOf (*window);
        panel.pollProcessor();
        const std::pair<juce::Component*, const char*> displays[] { { &panel.getHarmonicScope(), "scope" },
                                                                    { &panel.getNoteReadout(), "readout" },
                                                                    { &panel.getTailView(), "tail view" },
                                                                    { &panel.getMeter(), "meter" },
                                                                    { &panel.getEqView(), "EQ view" } };
        displaytest::KeptPicture screen (*window, 1.0f);
        int n = 0;
        for (const auto& tick : ticks)
        {
            setParameter (processor, "smart", tick.smartOn ? 1.0f : 0.0f);
            play (tick.hz, tick.level);
            panel.pollProcessor();
            const auto& shown = screen.update();
            const auto whole = screen.paintWhole();
            for (const auto& [display, name] : displays)
                EXPECT_EQ (paintprobe::largestDifference (shown, whole, window->getLocalArea (display, display->getLocalBounds())), 0)
                    << name << ", tick " << n << " at " << zoom << " %";
            ++n;
        }
        processor.releaseResources();
    }
}
} // namespace
