#pragma once

namespace guitest
{

/** JUCE reads window-manager properties whose names only exist once some client has created
    them, and a bare X server under xvfb-run has no window manager to do it. This creates them
    and keeps a connection open, so the server does not reset and forget them. Does nothing
    without an X display. Returns false when there is no display to put windows on. */
bool prepareDesktopWindows();

} // namespace guitest
