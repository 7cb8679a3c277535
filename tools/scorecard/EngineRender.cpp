/*
 * Renders a dry stereo signal through a fresh reverb engine with fixed settings and returns the
 * wet output folded to mono. A new engine per call means no state carries over between calls. The
 * signal is processed in place on a copy, in host-sized blocks, and the two channels are then
 * added.
 */
#include "EngineRender.h"

#include "dsp/core/ParameterTable.h"
#include "dsp/engine/ReverbEngine.h"
#include "TailMeasurement.h"

#include <algorithm>
#include <memory>

namespace scorecard
{

std::vector<float> wetMonoSum (const StereoSignal& dry, int type, float strength)
{
    using tarnwell::ParameterIndex;
    tarnwell::EngineParameters p;
    p.type = type;
    p.decay = 4.0f;
    p.mix = 1.0f;
    p.preDelay = 0.0f;
    p.lowCut = tarnwell::parameterSpec (ParameterIndex::lowCut).minimum;
    p.highCut = tarnwell::parameterSpec (ParameterIndex::highCut).maximum;
    p.smart = true;
    p.strength = strength;

    constexpr size_t hostBlock = 256;
    auto engine = std::make_unique<tarnwell::ReverbEngine>();
    engine->prepare (sampleRate);
    StereoSignal wet = dry;
    for (size_t offset = 0; offset < wet.left.size(); offset += hostBlock)
    {
        // The last block takes whatever is left: 1000 samples run as 256, 256, 256 and 232.
        const auto n = std::min (hostBlock, wet.left.size() - offset);
        engine->process (wet.left.data() + offset, wet.right.data() + offset, static_cast<int> (n), p);
    }
    std::vector<float> mono (wet.left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = wet.left[i] + wet.right[i];
    return mono;
}

} // namespace scorecard
