#pragma once

// The manual's pictures: each a file name and the part of the 1100 x 690 panel it shows, taken
// from the panel's own layout, so a crop follows the panel when its layout changes. The sizes
// the test leg expects are in tests/docs/manual-image-sizes.txt.

#include "gui/panel/EditorLayout.h"

#include <utility>
#include <vector>

namespace manual
{
struct Picture
{
    const char* fileName;
    juce::Rectangle<int> panelArea;
};

namespace layout = tarnwell::layout;

// A long tail and SMART at full strength: at the third note's onset the tail of the second
// rings on, and the cut is deep enough to see.
inline constexpr std::pair<const char*, float> phraseSettings[] { { "strength", 1.0f }, { "decay", 4.0f }, { "mix", 0.5f } };
inline constexpr double liveMomentSeconds = 2.05;

/** Taken at 100 %: the whole editor, the header with the preset bar, and each panel. */
inline const std::vector<Picture> panelPictures {
    { "editor.png", { 0, 0, layout::panelWidth, layout::panelHeight } },
    { "header.png", layout::header },
    { "panel-algorithm.png", layout::panels[layout::algorithmPanel].area },
    { "panel-space.png", layout::panels[layout::spacePanel].area },
    { "panel-tail.png", layout::panels[layout::tailPanel].area },
    { "panel-smart.png", layout::panels[layout::smartPanel].area },
    { "panel-tail-eq.png", layout::panels[layout::tailEqPanel].area },
    { "panel-output.png", layout::panels[layout::outputPanel].area },
};

/** Taken at 200 %: the live displays close up. */
inline const std::vector<Picture> displayPictures {
    { "display-tail.png", layout::tailView },
    { "display-eq.png", layout::eqView },
    { "display-scope.png", layout::harmonicScope },
    { "display-note.png", layout::noteReadout },
    { "display-meter.png", layout::meter },
};

// The pre-delay as a note at the host's 120 BPM, and set below SMART's frame.
inline constexpr const char* preDelayNote = "1/16";
inline constexpr float preDelayBelowSmartFrameMs = 10.0f;
inline const Picture preDelayNotePicture { "predelay-note.png", layout::knobs[layout::preDelayKnob] };
inline const Picture preDelayMinimumPicture { "predelay-minimum.png", layout::knobs[layout::preDelayKnob] };

/** The DRY / WET knob with its padlock closed. */
inline const Picture mixLockPicture { "mix-lock.png", layout::knobs[layout::mixKnob] };

/** The standalone application's icon: the DECAY knob's dial, square. */
inline const juce::Rectangle<int> iconArea { 285, 175, 166, 166 };
inline constexpr int iconSize = 256;
} // namespace manual
