#pragma once

// The level steps and the one hold time that more than one part of SMART decides by, each
// defined once. The rest of SMART's figures live beside the one piece of code that uses them.

namespace tarnwell::smartLevels
{

/** 3 dB as amplitude ratios: a place has fallen or risen audibly (the smallest level change a
    listener takes as a change of a partial's loudness, with room to spare for beats). */
inline constexpr float threeDbDown = 0.708f;
inline constexpr float threeDbUp = 1.413f;
/** 6 dB up: twice the amplitude. A partial that has risen this far above what its place held
    came with new notes; the release of a note before, even lifted by a new partial's lobe
    beside it, does not get there. */
inline constexpr float sixDbUp = 2.0f;

/** About 350 ms: how long a note stays current after the last frame that confirmed its pitch,
    and how long after new notes begin what the notes before left is told apart from them.
    The release of a sung or bowed note and the first reflections it brings with it are mostly
    over by then. */
inline constexpr double pitchHoldSeconds = 0.35;

} // namespace tarnwell::smartLevels
