// What a screen reader says for each display.

#include "gui/access/DisplayTexts.h"

#include <gtest/gtest.h>

using namespace tarnwell;

// Each case pairs a sentence built by a spoken helper with its exact expected text, so rounding
// and wording are checked together: -4.24 dB reads as "cut 4.2 dB".
TEST (DisplayTexts, SayWhatTheDisplaysShowInWords)
{
    struct Case
    {
        juce::String spoken, expected;
    };
    // Edge cases sit beside ordinary ones. Zero and near-zero meter levels read "silent", one
    // partial takes the singular, and -0.01 dB reads "nothing cut".
    const Case cases[] {
        { spoken::noteReadout ("A3", true, true, -4.24f), "A3, clash cut 4.2 dB" },
        { spoken::noteReadout ("--", false, true, 0.0f), "no pitch, clash cut 0.0 dB" },
        { spoken::noteReadout ("A3", true, false, 0.0f), "A3, SMART off" },
        { spoken::tailView (30.0f, false, 2.2f), "Pre-delay 30 ms, RT60 2.20 s" },
        { spoken::tailView (46.4f, true, 12.0f), "Pre-delay 46 ms (SMART minimum), RT60 12.0 s" },
        { spoken::outputMeter (0.25f, 1.0f), "Left -12.0 dB, right 0.0 dB" },
        { spoken::outputMeter (0.0f, 1.0e-7f), "Left silent, right silent" },
        { spoken::eqResponse ("120 Hz", "Off"), "Low cut 120 Hz, high cut Off" },
        { spoken::harmonicScope (12, -6.04f), "12 dry partials, deepest cut 6.0 dB" },
        { spoken::harmonicScope (1, -0.01f), "1 dry partial, nothing cut" },
        { spoken::harmonicScope (0, 0.0f), "no dry partials, nothing cut" },
    };
    // EXPECT_EQ keeps going after a mismatch, so one run reports every wrong sentence.
    for (const auto& c : cases)
        EXPECT_EQ (c.spoken, c.expected);
}
