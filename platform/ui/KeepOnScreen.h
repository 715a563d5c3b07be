#pragma once
// The main window's Fit Windows Inside command, for one window: a top-level window that lies partly or
// wholly off the screens comes wholly onto the one it overlaps most (interface thread). A window not
// shown yet counts the frame the desktop will give it, so one opened at the mouse pointer near a screen's
// edge opens wholly on the screen.

class CWnd;

// True when the window moved.
bool KeepOnScreen(CWnd& window);
