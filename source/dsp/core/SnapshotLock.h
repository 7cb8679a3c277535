#pragma once

#include <atomic>
#include <thread>

namespace tarnwell
{

/** The lock between the audio thread that publishes SMART's snapshot and the editor that copies
    it. The audio side only ever tries it (try_lock) and skips that publication while the reader
    holds it; the reader spins, yielding its time slice, until the audio side is out, which
    takes microseconds. Named as the standard locks are, so std::lock_guard and
    std::unique_lock work with it. */
class SnapshotLock
{
public:
    bool try_lock() noexcept
    {
        // Looking first keeps a busy lock's cache line shared instead of taking it over.
        return ! held.load (std::memory_order_relaxed) && ! held.exchange (true, std::memory_order_acquire);
    }

    void lock() noexcept
    {
        while (! try_lock())
            std::this_thread::yield();
    }

    void unlock() noexcept { held.store (false, std::memory_order_release); }

private:
    static_assert (std::atomic<bool>::is_always_lock_free, "the audio thread must never wait inside the atomic");
    std::atomic<bool> held { false };
};

} // namespace tarnwell
