#include "BareDisplay.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace guitest
{

bool prepareDesktopWindows()
{
#if JUCE_LINUX
    static const bool ready = [] {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return false;

        // Through the loader, as JUCE itself reaches Xlib, so the tests need no X11 link.
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (xlib == nullptr)
            return false;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return false;

        // Kept open for the life of the test program.
        auto* display = openDisplay (nullptr);
        if (display == nullptr)
            return false;

        for (const auto* name : { "WM_PROTOCOLS", "WM_STATE", "WM_CHANGE_STATE", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING" })
            internAtom (display, name, 0);
        return true;
    }();
    return ready;
#else
    return true;
#endif
}

} // namespace guitest
