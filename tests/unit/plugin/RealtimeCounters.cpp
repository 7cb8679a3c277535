// The counting operator new and pthread_mutex_lock behind RealtimeCounters.h. They replace the
// library's for the whole test program and count only inside a realtime::Window.

#include "RealtimeCounters.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
// Thread-local, so only the thread that opened a window counts, and allocations or locks on other
// threads never add to it.
thread_local bool counting = false;
thread_local int allocationCount = 0;
thread_local int mutexLockCount = 0;

void* countedAllocation (std::size_t size)
{
    if (counting)
        ++allocationCount;
    // A zero-size request still gets a distinct non-null block. A failed malloc throws, as
    // throwing operator new must.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace realtime
{
int allocations() noexcept { return allocationCount; }
int mutexLocks() noexcept { return mutexLockCount; }
// Resets both counts before it switches counting on, so each window starts from zero. The counts
// stay readable after the window closes.
Window::Window() noexcept { allocationCount = mutexLockCount = 0; counting = true; }
Window::~Window() { counting = false; }
} // namespace realtime

void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocationCount;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
// Every replaced new takes its memory from malloc, so every delete frees it.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    // RTLD_NEXT finds the next pthread_mutex_lock in lookup order, the library's own. The static
    // looks it up only once.
    static const auto realLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++mutexLockCount;
    return realLock (mutex);
}
