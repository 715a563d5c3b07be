#pragma once
// The smallest size the user may drag a top-level window to (the minimum tracking size of the
// window's size limits); 0 leaves that direction free.

class CDialog;
class CWnd;

void SetMinTrackSize(CWnd& window, int width, int height);
// True once the window has set a minimum of its own through SetMinTrackSize (which replaces the one its
// template gives it).
bool HasOwnMinTrackSize(const CWnd& window);

// Keeps a top-level window at its present width: the user and the desktop may change only its height.
// This is a size limit of the window itself, so no resize ever needs to be undone from a size handler
// (where the window system may report the old width again and the undoing would never end).
void FixTrackWidth(CWnd& window);

// Keeps a dialog window at least as wide (and, with `height`, as high) as its template lays it out: for a
// window whose panel of controls does not shrink with it, so that no control is squeezed to nothing.
void KeepTemplateSize(CDialog& dialog, bool width, bool height);
