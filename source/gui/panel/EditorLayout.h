#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tarnwell::layout
{

// Every position of the panel, in pixels of the fixed 1100 x 690 panel; zoom is a transform.

inline constexpr int panelWidth = 1100;
inline constexpr int panelHeight = 690;

inline const juce::Rectangle<int> header { 20, 18, 1060, 88 };
inline const juce::Rectangle<int> logo { 22, 12, 300, 92 };
inline const juce::Rectangle<int> strip { 20, 660, 1060, 16 };

struct Panel
{
    juce::Rectangle<int> area;
    const char* title;
    const char* code;
};

enum PanelIndex { algorithmPanel, spacePanel, tailPanel, smartPanel, tailEqPanel, outputPanel };

inline const std::array<Panel, 6> panels { {
    { { 20, 124, 240, 236 }, "ALGORITHM", "TW-01" },
    { { 270, 124, 540, 236 }, "SPACE", "TW-02" },
    { { 820, 124, 260, 236 }, "TAIL", "TW-03" },
    { { 20, 370, 640, 286 }, "SMART", "TW-04" },
    { { 670, 370, 200, 286 }, "TAIL EQ", "TW-05" },
    { { 880, 370, 200, 286 }, "OUTPUT", "TW-06" },
} };

// Preset bar and zoom, in the header's two rows (the second at the header's top + 46).
inline const juce::Rectangle<int> presetLabel { 346, 26, 58, 28 };
inline const juce::Rectangle<int> bankBox { 404, 26, 124, 28 };
inline const juce::Rectangle<int> presetBox { 534, 26, 216, 28 };
inline const juce::Rectangle<int> previousButton { 756, 26, 30, 28 };
inline const juce::Rectangle<int> nextButton { 790, 26, 30, 28 };
inline const juce::Rectangle<int> saveButton { 404, 64, 64, 28 };
inline const juce::Rectangle<int> loadButton { 474, 64, 64, 28 };
inline const juce::Rectangle<int> deleteButton { 544, 64, 64, 28 };
inline const juce::Rectangle<int> zoomLabel { 624, 64, 46, 28 };
inline const juce::Rectangle<int> zoomBox { 674, 64, 74, 28 };
inline const juce::Rectangle<int> donateButton { 766, 64, 108, 28 };

// Compare and undo, in the free space between the preset bar and the maker's logo: the A/B pair
// and its copy button after the stepping buttons, the undo and redo arrows beside Donate.
inline const juce::Rectangle<int> soundAButton { 834, 26, 28, 28 };
inline const juce::Rectangle<int> soundBButton { 864, 26, 28, 28 };
inline const juce::Rectangle<int> soundCopyButton { 898, 26, 50, 28 };
inline const juce::Rectangle<int> undoButton { 886, 64, 30, 28 };
inline const juce::Rectangle<int> redoButton { 920, 64, 30, 28 };

// Controls and displays inside the panels.
inline const juce::Rectangle<int> typeSelector { 32, 166, 216, 184 };
inline const juce::Rectangle<int> tailView { 832, 164, 236, 186 };
inline const juce::Rectangle<int> smartSwitch { 34, 412, 196, 52 };
inline const juce::Rectangle<int> noteReadout { 34, 472, 196, 66 };
inline const juce::Rectangle<int> harmonicScope { 242, 412, 404, 234 };
inline const juce::Rectangle<int> eqView { 682, 408, 176, 96 };
inline const juce::Rectangle<int> meter { 1042, 408, 24, 240 };

/** The padlock right of the DRY / WET caption. */
inline const juce::Rectangle<int> mixLockButton { 990, 408, 16, 16 };

/** The thirteen knobs, in the editor's knob order. */
enum KnobIndex { decayKnob, sizeKnob, preDelayKnob, characterKnob, dampingKnob, modulationKnob, widthKnob,
                 strengthKnob, duckKnob, lowCutKnob, highCutKnob, mixKnob, outputGainKnob, numKnobs };

// The six small SPACE knobs keep their centres; each is 5 pixels narrower on either side, so that
// their value boxes stand 10 pixels apart, as DECAY's stands from theirs.
inline const std::array<juce::Rectangle<int>, numKnobs> knobs { {
    { 284, 160, 168, 194 },   // decay
    { 467, 160, 101, 97 },    // size
    { 578, 160, 101, 97 },    // preDelay
    { 689, 160, 102, 97 },    // character
    { 467, 257, 101, 97 },    // damping
    { 578, 257, 101, 97 },    // modulation
    { 689, 257, 102, 97 },    // width
    { 34, 542, 98, 104 },     // strength
    { 132, 542, 98, 104 },    // duck
    { 682, 516, 88, 132 },    // lowCut
    { 770, 516, 88, 132 },    // highCut
    { 894, 408, 138, 120 },   // mix
    { 894, 528, 138, 120 },   // outputGain
} };

/** Knobs that stand side by side edge to edge keep their size, but their value boxes are this
    much narrower on either side, so that two boxes stand 10 pixels apart as SPACE's do. */
inline constexpr int sharedEdgeValueBoxInset = 5;
inline constexpr std::array<KnobIndex, 4> sharedEdgeKnobs { strengthKnob, duckKnob, lowCutKnob, highCutKnob };

/** The pre-delay's "ms" / note chip, at the right end of its value box (which ends where it starts). */
inline const juce::Rectangle<int> preDelaySyncBadge { 651, 242, 28, 15 };

/** Where the SPACE panel shows the selected algorithm; repainted when the type changes. */
inline juce::Rectangle<int> spaceHeaderNoteStrip()
{
    const auto& space = panels[spacePanel].area;
    return { space.getX(), space.getY(), space.getWidth(), 28 };
}

} // namespace tarnwell::layout
