/*
 * Sizes the per-bin roughness store and keeps the bin layout and protected width that reachOf and
 * add use.
 */
#include "dsp/smart/cut/RoughnessMap.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

void RoughnessMap::prepare (int numBins, float newBinWidth, int newMaxBin, float newProtectedWidthHz)
{
    binWidth = newBinWidth;
    maxBin = newMaxBin;
    protectedWidthHz = newProtectedWidthHz;
    // The two entries past numBins leave room, as a reach can end at maxBin + 1 and smoothedAt
    // reads bin + 1.
    roughness.assign (static_cast<size_t> (numBins + 2), 0.0f);
}


} // namespace tarnwell
