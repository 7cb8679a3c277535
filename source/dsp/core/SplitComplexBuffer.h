#pragma once

#include <cstddef>
#include <vector>

namespace tarnwell
{

/** N real parts and N imaginary parts in one block, the imaginary half set off from the real
    half by one cache line more than N: transforms that read and write arrays a multiple of
    4 KiB apart would otherwise have loads wait on unrelated stores with the same low address
    bits. The layout of every split complex array the FFTs work on. */
class SplitComplexBuffer
{
public:
    /** Room for newSize complex values, all zero. Allocates: never on the audio thread. */
    void resize (int newSize)
    {
        size = static_cast<size_t> (newSize);
        storage.assign (2 * size + cacheLineGap, 0.0f);
    }

    float* re() noexcept { return storage.data(); }
    float* im() noexcept { return storage.data() + size + cacheLineGap; }

private:
    static constexpr size_t cacheLineGap = 16;   // floats: 64 bytes
    std::vector<float> storage;
    size_t size = 0;
};

} // namespace tarnwell
