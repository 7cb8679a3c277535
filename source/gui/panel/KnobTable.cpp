/*
 * Holds the text for each knob and the per-algorithm captions, titles and tooltips for the
 * character knob. The knob table follows the order of layout::KnobIndex, and callers index it by
 * that enum, so the two must stay in step.
 */
#include "gui/panel/KnobTable.h"

namespace tarnwell
{

// The three character arrays run in parallel: index 0 is the room entry, 1 the plate entry and 2
// the spring entry, as their tooltips say.
const std::array<const char*, 3> characterCaptions { "EARLY REFL.", "DIFFUSION", "DRIP" };
const std::array<const char*, 3> characterTitles { "Early reflections", "Diffusion", "Drip" };

const std::array<const char*, 3> characterTooltips {
    "Room: level of the early reflections (the first bounces off the walls) against the late tail. Up for a tight, "
    "'real room' sound; down for a smooth, distant wash.",
    "Plate: how quickly the plate smears a transient into a dense tail. Low = grainy, you hear the first repeats; "
    "high = instantly smooth.",
    "Spring: the dispersive 'drip' - how strongly each round trip along the spring chirps. Up for surf-guitar boing, "
    "down for a darker, calmer tank.",
};

// Each row holds a parameter id, a caption, a spoken title, a float that is 12.5 for DECAY, DRY /
// WET and OUTPUT and 11.5 for the rest, and a tooltip. The character row repeats index 1 of the
// three character arrays. Adding a knob needs a new enum entry and a row here at the same
// position.
const std::array<KnobText, layout::numKnobs> knobTexts { {
    { "decay", "DECAY", "Decay", 12.5f, "Reverb time (RT60): how long the tail takes to fall by 60 dB." },
    { "size", "SIZE", "Size", 11.5f,
      "How big the space is: room dimensions, plate size or spring length. Changing it glides smoothly." },
    { "preDelay", "PRE-DELAY", "Pre-delay", 11.5f,
      "Gap between the dry sound and the start of the reverb. 30-80 ms keeps a vocal up front. With SMART on, the wet "
      "can't start earlier than SMART's analysis frame (~43 ms). The chip beside the value syncs it to the host's "
      "tempo." },
    { "character", "DIFFUSION", "Diffusion", 11.5f,
      "Plate: how quickly the plate smears a transient into a dense tail. Low = grainy, you hear the first repeats; "
      "high = instantly smooth." },
    { "damping", "DAMPING", "Damping", 11.5f,
      "High-frequency damping inside the reverb: the lower, the faster the highs die away (a darker, softer tail). "
      "Fully right = off." },
    { "modulation", "MODULATION", "Modulation", 11.5f,
      "Slow movement inside the tank. Keeps long tails from ringing metallic; high settings add a gentle chorus." },
    { "width", "WIDTH", "Width", 11.5f,
      "Stereo width of the reverb. 0% = mono, 100% = as the algorithm makes it, up to 150% = extra wide." },
    { "strength", "STRENGTH", "Strength", 11.5f, "How hard SMART cuts clashing frequencies out of the tail (up to 20 dB)." },
    { "duck", "DUCK", "Duck", 11.5f,
      "Turns the reverb down while the dry signal is loud and lets it bloom in the gaps. Works with SMART on or off." },
    { "lowCut", "LOW CUT", "Low cut", 11.5f,
      "High-pass on the reverb (12 dB/oct). Keeps the low end of the mix clean. Fully left = off." },
    { "highCut", "HIGH CUT", "High cut", 11.5f,
      "Low-pass on the reverb (12 dB/oct). Tames sibilance and fizz in the tail. Fully right = off." },
    { "mix", "DRY / WET", "Dry/wet", 12.5f,
      "Balance between the dry signal and the reverb. The dry stays at full level up to 50%. Use 100% on a send." },
    { "outputGain", "OUTPUT", "Output", 12.5f, "Output gain." },
} };

} // namespace tarnwell
