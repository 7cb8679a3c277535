#pragma once

#include "SampledInstrument.h"

#include <vector>

namespace scorecard
{

/** The wet alone, as a host would hear it with 256-sample blocks: decay 4 s, mix 100 %,
    pre-delay 0 ms, low and high cut off, SMART on at the given strength; the rest at the
    defaults. type: 0 ROOM, 1 PLATE. Returns the mono sum of the two channels. */
std::vector<float> wetMonoSum (const StereoSignal& dry, int type, float strength);

} // namespace scorecard
