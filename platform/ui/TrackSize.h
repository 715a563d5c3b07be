#pragma once
// The smallest size a top-level window takes (the minimum tracking size of the window's size limits).
// Each window of a kind declares one where its text still fits (its template's MINSIZE); a window may
// add a minimum of its own (a pane behind a splitter), and the larger of the two holds in each direction.
// The program holds it itself: a size below it, asked by code or made by the window system (a display
// without a window manager takes any size a client asks of it), ends at the minimum.

#include "platform/core/WinTypes.h"

class CDialog;
class CWnd;
class QWidget;
struct DialogTemplate;

// A minimum of the window's own, in pixels of its client area; 0 leaves that direction to the declared one.
void SetMinTrackSize(CWnd& window, int width, int height);
// True once the window has set a minimum of its own through SetMinTrackSize.
bool HasOwnMinTrackSize(const CWnd& window);

// The least client size a template declares, in pixels as the template is laid out on this platform;
// false where it declares none.
bool DeclaredMinimum(const DialogTemplate& t, SIZE& pixels);
// Holds a dialog window at least at its template's declared minimum; false (and nothing held) where the
// template declares none.
bool HoldDeclaredMinimum(CDialog& dialog);
// The least client size the window is held at now (0 x 0: none).
SIZE HeldMinimum(const CWnd& window);

// Keeps a top-level window at its present width: the user and the desktop may change only its height.
// This is a size limit of the window itself, so no resize ever needs to be undone from a size handler
// (where the window system may report the old width again and the undoing would never end).
void FixTrackWidth(CWnd& window);

// Keeps a dialog window at least as wide (and, with `height`, as high) as its template lays it out: for a
// window whose panel of controls does not shrink with it, so that no control is squeezed to nothing.
void KeepTemplateSize(CDialog& dialog, bool width, bool height);

// Platform side: a top-level widget the window system has just sized below its minimum is put back at the
// minimum (once for a size: a window system that insists on its size is left with it). Called from the
// widget's resize event.
void HoldMinimumAfterResize(QWidget* top);
