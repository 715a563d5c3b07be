#pragma once
// The maximize/restore key (command 625) of windows that stretch to the work area's height: the
// first press keeps the window's left edge and width and gives it the work area's full height, the
// next puts it back at the rectangle its settings record keeps.

#include "hotkeys/CommandType.h"
#include "platform/core/WinTypes.h"

class ISessionSettings;
class CWnd;

// The command the profile's key map gives a key press in a window's key context; 0 without settings.
int WindowKeyCommand(ISessionSettings* settings, UINT keyData, UINT modifiers, unsigned long context);
// Stretches the window, or puts it back at `restore` when `fullHeight` says it is stretched, and flips
// `fullHeight`.
void FlipFullHeight(CWnd& window, bool& fullHeight, const RECT& restore);
