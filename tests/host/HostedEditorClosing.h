#pragma once

// Closing a hosted plug-in editor the way a careful host does on Linux.
//
// JUCE 7.0.5's X11 embedding answers each configure event of the plug-in's window by queueing a
// call that holds a raw pointer to its embedding object. Deleting the host window while such a
// call is still queued makes it read freed memory (AddressSanitizer caught it when the last
// resize's event arrived late on a loaded machine). Detaching the plug-in's window first stops
// new calls being queued; running the queue once more then empties it before the delete.

#include <juce_gui_extra/juce_gui_extra.h>

#include "MessageLoop.h"

#include <memory>

namespace hostededitor
{

inline void detachEmbeddedWindows (juce::Component& component)
{
   #if JUCE_LINUX || JUCE_BSD
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
        embedding->removeClient();
   #endif
    for (auto* child : component.getChildren())
        detachEmbeddedWindows (*child);
}

/** Runs every message queued so far: a marker posted now runs after all of them. */
inline bool runQueuedMessages()
{
    auto markerRan = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });
    return messageloop::runUntil ([markerRan] { return *markerRan; });
}

template <typename Editor>
void close (std::unique_ptr<Editor>& editor)
{
    if (editor == nullptr)
        return;
    detachEmbeddedWindows (*editor);
    runQueuedMessages();
    editor.reset();
}

} // namespace hostededitor
