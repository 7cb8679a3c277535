#pragma once

#include "gui/panel/EditorLayout.h"

#include <array>

namespace tarnwell
{

/** What each knob shows: parameter, caption, caption height and tooltip, in knob order. */
struct KnobText
{
    const char* parameterId;
    const char* caption;
    const char* title;   // the caption as a screen reader says it, in words
    float captionHeight;
    const char* tooltip;
};

extern const std::array<KnobText, layout::numKnobs> knobTexts;

/** The character knob's caption and tooltip per algorithm (0 Room, 1 Plate, 2 Spring). */
extern const std::array<const char*, 3> characterCaptions;
extern const std::array<const char*, 3> characterTooltips;
extern const std::array<const char*, 3> characterTitles;

} // namespace tarnwell
