#pragma once

// Waiting for what the message thread does later (async updates, window resizes): the loop runs
// in short slices until the condition holds, so a test waits no longer than it must, and gives
// up only after a deadline that a loaded machine still meets.

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace messageloop
{

inline constexpr std::chrono::seconds generousDeadline { 10 };

/** Runs the message loop until the condition holds (true), or the deadline passes (false). */
inline bool runUntil (const std::function<bool()>& condition, std::chrono::milliseconds deadline = generousDeadline)
{
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

} // namespace messageloop
