#pragma once

// On a bare X server (Xvfb, no window manager) the atoms a window manager would define do not
// exist, and JUCE, which looks them up without creating them, sets window properties with a
// null atom, which the server refuses. Creating them first lets editors go on screen there.
// The server must run with -noreset, or it forgets them when this connection closes.

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace testdisplay
{

inline void defineWindowManagerAtoms()
{
   #if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using Open = void* (*) (const char*);
    using Intern = unsigned long (*) (void*, const char*, int);
    using Close = int (*) (void*);
    auto open = reinterpret_cast<Open> (dlsym (x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<Intern> (dlsym (x11, "XInternAtom"));
    auto close = reinterpret_cast<Close> (dlsym (x11, "XCloseDisplay"));
    if (open != nullptr && intern != nullptr && close != nullptr)
        if (void* display = open (nullptr))
        {
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
                intern (display, name, 0);
            close (display);
        }
    dlclose (x11);
   #endif
}

} // namespace testdisplay
