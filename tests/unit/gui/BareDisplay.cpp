#include "BareDisplay.h"

#include "VirtualDisplay.h"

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

        // A connection held for the life of the test program: a server started without -noreset
        // (plain xvfb-run) would otherwise reset, and forget the atoms, whenever its last client left.
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (xlib == nullptr)
            return false;
        using OpenDisplay = void* (*) (const char*);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
        if (openDisplay == nullptr || openDisplay (nullptr) == nullptr)
            return false;

        testdisplay::defineWindowManagerAtoms();
        return true;
    }();
    return ready;
#else
    return true;
#endif
}

} // namespace guitest
