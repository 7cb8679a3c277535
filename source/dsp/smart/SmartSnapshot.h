#pragma once

#include <array>
#include <cstdint>

namespace tarnwell
{

/** What SMART leaves for the editor once per analysis hop: the tail and the removed clash in
    128 log-spaced bands, the salient dry partials, the note and the overall cut. */
struct SmartSnapshot
{
    static constexpr int numBands = 128;
    static constexpr int maxPartials = 32;

    std::array<float, numBands> tailDb {};        // largest tail amplitude per band, dB (-140 floor)
    std::array<float, numBands> removedDb {};     // deepest cut per band, dB, 0 or less
    int32_t numPartials = 0;
    std::array<float, maxPartials> partialHz {};
    std::array<float, maxPartials> partialWeight {};
    float noteHz = 0.0f;                          // last detected fundamental
    bool pitchValid = false;                      // the fundamental still counts as current
    float clashCutDb = 0.0f;                      // smoothed total reduction of the tail, dB
    bool smartOn = false;
    uint32_t frameCounter = 0;                    // publications so far: tells a reader there is news
};

} // namespace tarnwell
