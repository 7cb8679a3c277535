#pragma once

namespace guitest
{

/** Readies a bare X server (xvfb-run, no window manager) for desktop windows: creates the
    window-manager atoms JUCE expects and keeps them alive for the test program. Call before
    JUCE starts. False when there is no display to put windows on. */
bool prepareDesktopWindows();

} // namespace guitest
