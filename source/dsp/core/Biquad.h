#pragma once

namespace tarnwell
{

/** Second-order section, transposed direct form II, coefficients normalised by a0. */
struct Biquad
{
    enum class Kind { lowPass = 0, highPass = 1 };

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    /** Cookbook low-pass or high-pass; the state is kept so a redesign never interrupts. */
    void design (Kind kind, double sampleRate, double frequencyHz, double q);

    float process (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void clear() noexcept { s1 = s2 = 0.0f; }
};

} // namespace tarnwell
