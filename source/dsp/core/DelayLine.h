#pragma once

#include "dsp/core/Float4.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarnwell
{

/** Power-of-two circular delay with integer, linear and cubic (Catmull-Rom) reads.
    A read made before push() of the same sample returns the input of d samples ago.
    The run interface's limits are checked by assert() in debug builds only: the audio
    thread cannot report, and release builds must not pay for the checks. */
class DelayLine
{
public:
    /** Sizes the buffer for at least capacitySeconds plus a guard; may allocate. */
    void prepare (double sampleRate, float capacitySeconds);
    void clear();
    /** Zeros what the line holds; the write position stays where it is. */
    void silence() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }
    /** Where count pushes of silence would leave a silent line: the write position moves on.
        It counts, since fractional reads are worked out from it. */
    void skipSilent (int64_t count) noexcept
    {
        writeIndex = (writeIndex + static_cast<size_t> (static_cast<uint64_t> (count) & mask)) & mask;
    }

    void push (float x) noexcept
    {
        write (writeIndex, x);
        writeIndex = (writeIndex + 1) & mask;
    }

    /** Replaces the sample pushed last: lets a caller reserve a slot with push() and fill it
        in later, as long as no read in between reaches it (any delay of 3 or more). */
    void overwriteNewest (float x) noexcept { write ((writeIndex - 1) & mask, x); }

    float readInteger (int delaySamples) const noexcept
    {
        const size_t d = static_cast<size_t> (delaySamples < 1 ? 1 : delaySamples);
        return buffer[(writeIndex - d) & mask];
    }

    float readLinear (float delaySamples) const noexcept
    {
        const float d = clampDelay (delaySamples, 1.0f);
        const float p = static_cast<float> (writeIndex) - d;
        const int i = floorToInt (p);
        const float f = p - static_cast<float> (i);
        const float a = at (i);
        const float b = at (i + 1);
        return a + (b - a) * f;
    }

    float readCubic (float delaySamples) const noexcept
    {
        const auto p = gatherCubic (delaySamples);
        return catmullRom (p.y0, p.y1, p.y2, p.y3, p.fraction);
    }

    /** The four neighbours and the fraction of a cubic read, gathered so that several lines'
        interpolations can then run side by side (see catmullRom). */
    struct CubicPoints
    {
        float y0, y1, y2, y3, fraction;
    };

    CubicPoints gatherCubic (float delaySamples) const noexcept { return gatherCubicAhead (delaySamples, 0); }

    /** A cubic read split once into the position of its second neighbour and the fraction,
        for reads whose delay sits still between size changes. */
    struct CubicTap
    {
        size_t back = 2;
        float fraction = 0.0f;
    };

    CubicTap makeCubicTap (float delaySamples) const noexcept
    {
        const float d = clampDelay (delaySamples, 2.0f);
        const auto whole = static_cast<size_t> (d);
        const float below = d - static_cast<float> (whole);
        // The read lands between the samples whole + 1 and whole back from the write position.
        return below > 0.0f ? CubicTap { whole + 1, 1.0f - below } : CubicTap { whole, 0.0f };
    }

    CubicPoints gatherCubic (const CubicTap& tap) const noexcept
    {
        const float* y = fourFrom (writeIndex - tap.back - 1);
        return { y[0], y[1], y[2], y[3], tap.fraction };
    }

    /** For one float or for several side by side (Float4). */
    template <typename Value>
    static Value catmullRom (Value y0, Value y1, Value y2, Value y3, Value f) noexcept
    {
        const Value c1 = 0.5f * (y2 - y0);
        const Value c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const Value c3 = 1.5f * (y1 - y2) + 0.5f * (y3 - y0);
        return y1 + f * (c1 + f * (c2 + f * c3));
    }

    /** A delay split once into whole samples and a fraction, for taps that sit still. */
    struct LinearTap
    {
        size_t whole = 1;
        float fraction = 0.0f;
    };

    LinearTap makeLinearTap (float delaySamples) const noexcept
    {
        const float d = clampDelay (delaySamples, 1.0f);
        const auto whole = static_cast<size_t> (d);
        return { whole, d - static_cast<float> (whole) };
    }

    /** Same as readLinear of the delay the tap was made from, without the per-read set-up. */
    float readLinear (const LinearTap& tap) const noexcept
    {
        const float newer = buffer[(writeIndex - tap.whole) & mask];
        const float older = buffer[(writeIndex - tap.whole - 1) & mask];
        return newer + (older - newer) * tap.fraction;
    }

    /** Runs: the reads and pushes of `count` consecutive samples at once, for processing a
        stage over a short run instead of sample by sample. They give exactly what the
        per-sample calls would, as long as no read of the run reaches a sample pushed in the
        same run (see the limits on each). Runs are at most maxRun samples. */
    static constexpr int maxRun = 64;

    /** dest[n] = readInteger (delaySamples) as it would be just before the run's push n.
        Needs count <= delaySamples. */
    void readIntegerRun (int delaySamples, int count, float* dest) const noexcept
    {
        assert (count >= 0 && count <= std::max (delaySamples, 1));
        const size_t d = static_cast<size_t> (delaySamples < 1 ? 1 : delaySamples);
        copyOut (writeIndex - d, count, dest);
    }

    /** dest[n] = the cubic read of tap just before the run's push n. Needs count <= tap.back - 2. */
    void readCubicRun (const CubicTap& tap, int count, float* dest) const noexcept
    {
        assert (count >= 0 && count <= maxRun && static_cast<size_t> (count) + 2 <= tap.back);
        float scratch[maxRun + 3];
        const float* points = inARow (writeIndex - tap.back - 1, count + 3, scratch);
        const float f = tap.fraction;
        for (int n = 0; n < count; ++n)
            dest[n] = catmullRom (points[n], points[n + 1], points[n + 2], points[n + 3], f);
    }

    /** The neighbours of a cubic read of delaySamples just before the push `ahead` samples
        from now: for reads that move every sample inside a run. */
    CubicPoints gatherCubicAhead (float delaySamples, size_t ahead) const noexcept
    {
        assert (ahead < length());
        const float d = clampDelay (delaySamples, 2.0f);
        const float p = static_cast<float> ((writeIndex + ahead) & mask) - d;
        const int i = floorToInt (p);
        const float* y = fourFrom (static_cast<size_t> (i - 1));
        return { y[0], y[1], y[2], y[3], p - static_cast<float> (i) };
    }

    /** dest[n] = the cubic read of delays[n] just before the run's push n: for reads that move
        every sample, with each stage a loop of its own that vectorises. Needs every delay to
        reach back before the run (delays[n] >= count + 2). */
    void readCubicMovingRun (const float* delays, int count, float* dest) const noexcept
    {
        assert (count >= 0 && count <= maxRun);
        int32_t second[maxRun];
        float fraction[maxRun];
        // In 32-bit integers throughout, which the vector units take side by side.
        const auto start = static_cast<int32_t> (writeIndex);
        const auto wrap = static_cast<int32_t> (mask);
        const float longest = maxDelay;
        for (int32_t n = 0; n < count; ++n)
        {
            const float d = std::min (std::max (delays[n], 2.0f), longest);
            const float p = static_cast<float> ((start + n) & wrap) - d;
            const int32_t truncated = static_cast<int32_t> (p);
            const int32_t i = static_cast<float> (truncated) > p ? truncated - 1 : truncated;
            fraction[n] = p - static_cast<float> (i);
            second[n] = i;
        }
        const float* const samples = buffer.data();
        if (count == 0)
            return;

        // A read that moves slowly (a modulated delay moves far less than a sample per sample)
        // reaches back to about the same place each sample: its first neighbours then lie in one
        // stretch of the buffer, each at most one sample off its place in the stretch, and are
        // picked from three side-by-side loads instead of gathered one by one.
        const int32_t stretchStart = ((second[0] - 1) & wrap) - 1;
        int32_t shift[maxRun];
        int32_t furthest = 0;
        for (int32_t n = 0; n < count; ++n)
        {
            shift[n] = ((second[n] - 1) & wrap) - (stretchStart + 1 + n);
            furthest = std::max (furthest, shift[n] < 0 ? -shift[n] : shift[n]);
        }
        if (furthest <= 1 && stretchStart >= 0
            && static_cast<size_t> (stretchStart + count + 5) <= length() + guard)
        {
            const float* const stretch = samples + stretchStart;
            for (int n = 0; n < count; ++n)
            {
                const float* const at = stretch + n;   // at[1] is the first neighbour without a shift
                const int32_t k = shift[n];
                const float y0 = k < 0 ? at[0] : (k > 0 ? at[2] : at[1]);
                const float y1 = k < 0 ? at[1] : (k > 0 ? at[3] : at[2]);
                const float y2 = k < 0 ? at[2] : (k > 0 ? at[4] : at[3]);
                const float y3 = k < 0 ? at[3] : (k > 0 ? at[5] : at[4]);
                dest[n] = catmullRom (y0, y1, y2, y3, fraction[n]);
            }
            return;
        }

        for (int n = 0; n < count; ++n)
        {
            // Four in a row from the first neighbour: the guard behind the end holds the wrap.
            const int32_t first = (second[n] - 1) & wrap;
            dest[n] = catmullRom (samples[first], samples[first + 1], samples[first + 2], samples[first + 3], fraction[n]);
        }
    }

    /** dest[n] = readLinear (tap) as it was just after push n of the run that was pushed last
        (count samples). Any tap may be read this way. */
    void readLinearRunAfterPush (const LinearTap& tap, int count, float* dest) const noexcept
    {
        assert (count >= 0 && count <= maxRun && static_cast<size_t> (count) + tap.whole < length());
        float scratch[maxRun + 1];
        const float* points = inARow (writeIndex - static_cast<size_t> (count) - tap.whole, count + 1, scratch);
        const float f = tap.fraction;
        for (int n = 0; n < count; ++n)
            dest[n] = points[n + 1] + (points[n] - points[n + 1]) * f;
    }

    /** sum[n] += sign x what readLinearRunAfterPush (tap) gives for sample n: for output taps
        summed straight into their mix, without a pass through a buffer of their own. */
    void addLinearRunAfterPush (const LinearTap& tap, int count, float sign, float* sum) const noexcept
    {
        assert (count >= 0 && count <= maxRun && static_cast<size_t> (count) + tap.whole < length());
        float scratch[maxRun + 1];
        const float* points = inARow (writeIndex - static_cast<size_t> (count) - tap.whole, count + 1, scratch);
        const float f = tap.fraction;
        for (int n = 0; n < count; ++n)
            sum[n] += sign * (points[n + 1] + (points[n] - points[n + 1]) * f);
    }

    /** Where a read `ahead` samples from now starts counting back from, for callers that work
        out several lines' read positions side by side. */
    float positionAhead (size_t ahead) const noexcept { return static_cast<float> ((writeIndex + ahead) & mask); }

    /** The four neighbours of a cubic read whose second neighbour is at index (wrapped). */
    void gatherAround (int index, float& y0, float& y1, float& y2, float& y3) const noexcept
    {
        const float* y = fourFrom (static_cast<size_t> (index - 1));
        y0 = y[0];
        y1 = y[1];
        y2 = y[2];
        y3 = y[3];
    }

    /** Writes what push() would write `ahead` pushes from now; advance() then moves past a run
        written this way. No read in between may reach the run. */
    void writeAhead (size_t ahead, float x) noexcept
    {
        assert (ahead < length());
        write ((writeIndex + ahead) & mask, x);
    }

    void advance (int count) noexcept
    {
        assert (count >= 0 && static_cast<size_t> (count) <= length());
        writeIndex = (writeIndex + static_cast<size_t> (count)) & mask;
    }

    void pushRun (const float* source, int count) noexcept
    {
        assert (count >= 0 && static_cast<size_t> (count) <= length());
        const auto total = static_cast<size_t> (count);
        const size_t first = std::min (total, length() - writeIndex);
        copyShort (buffer.data() + writeIndex, source, first);
        if (first < total)
            copyShort (buffer.data(), source + first, total - first);   // across the end
        // The start's copy behind the end, where the run wrote the start.
        if (first < total || writeIndex < guard)
            std::memcpy (buffer.data() + length(), buffer.data(), guard * sizeof (float));
        writeIndex = (writeIndex + total) & mask;
    }

    /** Where the next count pushes go when they lie in a row inside the buffer (not across its
        end, nor over the start that the guard behind the end copies): a stage may write its
        run there itself and then commitRun (count). nullptr otherwise: pushRun then. */
    float* runInPlace (int count) noexcept
    {
        assert (count >= 0 && count <= maxRun);
        return writeIndex >= guard && writeIndex + static_cast<size_t> (count) <= length() ? buffer.data() + writeIndex : nullptr;
    }

    /** Ends a run written where runInPlace said. */
    void commitRun (int count) noexcept { writeIndex = (writeIndex + static_cast<size_t> (count)) & mask; }

    /** The circular length (a power of two). */
    size_t length() const noexcept { return mask + 1; }
    float getMaxDelay() const noexcept { return maxDelay; }

private:
    float clampDelay (float d, float lowest) const noexcept
    {
        return d < lowest ? lowest : (d > maxDelay ? maxDelay : d);
    }

    static int floorToInt (float p) noexcept
    {
        const int i = static_cast<int> (p);
        return (static_cast<float> (i) > p) ? i - 1 : i;
    }

    /** count samples from position start on (wrapped into the buffer): where they already lie
        in a row (the guard behind the end counts), the buffer itself; across the end, copied
        into scratch. */
    const float* inARow (size_t start, int count, float* scratch) const noexcept
    {
        const size_t from = start & mask;
        if (from + static_cast<size_t> (count) <= length() + guard)
            return buffer.data() + from;
        copyOut (from, count, scratch);
        return scratch;
    }

    /** count samples from position start on (wrapped into the buffer), across the end once. */
    void copyOut (size_t start, int count, float* dest) const noexcept
    {
        const size_t from = start & mask;
        const auto total = static_cast<size_t> (count);
        const size_t first = std::min (total, length() - from);
        copyShort (dest, buffer.data() + from, first);
        copyShort (dest + first, buffer.data(), total - first);
    }

    /** A run's copy (at most a few dozen samples), inline four at a time: a library call costs
        more than the copy itself at these lengths (the DSP is built so that GCC does not turn
        such loops back into calls). Source and destination do not overlap. */
    static void copyShort (float* dest, const float* source, size_t count) noexcept
    {
        size_t i = 0;
        for (; i + 4 <= count; i += 4)
            Float4::load (source + i).store (dest + i);
        for (; i < count; ++i)
            dest[i] = source[i];
    }

    // Negative positions wrap into the buffer through the mask.
    float at (int index) const noexcept { return buffer[static_cast<size_t> (index) & mask]; }

    /** Four samples in a row from a (wrapped) position, without wrapping each: the buffer
        repeats its first `guard` samples after its end. */
    const float* fourFrom (size_t index) const noexcept { return buffer.data() + (index & mask); }

    void write (size_t index, float x) noexcept
    {
        buffer[index] = x;
        if (index < guard)
            buffer[index + length()] = x;
    }

    static constexpr size_t guard = 3;
    std::vector<float> buffer = std::vector<float> (16 + guard, 0.0f);
    size_t mask = 15;
    size_t writeIndex = 0;
    float maxDelay = 12.0f;
};

} // namespace tarnwell
