#pragma once

// Every allocation and mutex lock in the test program goes through counters that count only
// inside a RealtimeWindow on the calling thread (definitions in unit/plugin/RealtimeCounters.cpp).

namespace realtime
{

int allocations() noexcept;
int mutexLocks() noexcept;

/** Zeroes the counters and counts until it goes out of scope. */
struct Window
{
    Window() noexcept;
    ~Window();
    Window (const Window&) = delete;
    Window& operator= (const Window&) = delete;
};

} // namespace realtime
