#pragma once
// What the program's owner-drawn lists share beyond their row model: the keys that scroll them and their
// right-button menu.

#include "platform/core/WinTypes.h"

class CWnd;

// The scroll-bar code a list key stands for (Page Up/Down, Home, End, arrows); false for other keys.
bool ListScrollCodeForKey(int virtualKey, UINT* code);

// Tracks the first popup of the menu resource for the list; the keyboard's (-1, -1) opens it at the list's
// top-left corner. Nothing happens for menu id 0 or a menu that cannot be loaded.
void TrackListContextMenu(CWnd* list, UINT menuId, POINT point);
