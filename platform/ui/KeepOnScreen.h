#pragma once
// The main window's Fit Windows Inside command, for one window: a top-level window that lies partly or
// wholly off the screens comes wholly onto the one it overlaps most (interface thread).

class CWnd;

// True when the window moved.
bool KeepOnScreen(CWnd& window);
