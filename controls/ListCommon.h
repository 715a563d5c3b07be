#pragma once
// What the program's owner-drawn lists share beyond their row model: the keys that scroll them, their
// right-button menu, their scroll bar, their deselection and their fitted fonts.

#include "platform/core/WinTypes.h"

#include <string>

class CFont;
class CListRows;
class COwnerDrawnList;
class CScrollBar;
class CWnd;
struct ListScrollState;

// The scroll-bar code a list key stands for (Page Up/Down, Home, End, arrows); false for other keys.
bool ListScrollCodeForKey(int virtualKey, UINT* code);

// Tracks the first popup of the menu resource for the list; the keyboard's (-1, -1) opens it at the list's
// top-left corner. Nothing happens for menu id 0 or a menu that cannot be loaded.
void TrackListContextMenu(CWnd* list, UINT menuId, POINT point);

// A disabled vertical scroll bar along the right edge of the list's client area, made with the given id.
CScrollBar* CreateListScrollBar(CWnd* list, UINT id);

// Moves the bar to the right edge of a list now cx by cy; returns the bar's width. A bar put away (no width)
// stays away and takes no room.
int PlaceListScrollBar(CScrollBar* bar, int cx, int cy);

// Takes the new scroll state: the visible row count, the bar's state posted to the list (so the bar is
// touched on the interface thread), and back to the top row when every row fits.
void PostListScrollState(COwnerDrawnList* list, const ListScrollState& state, int& visibleRows, int& topIndex);

// Deselects every row (all) or the one at index, giving them the list's background; false when there is
// no such row (takes the rows' lock).
bool UnselectRows(CListRows& rows, BOOL all, int index, COLORREF background);

// The list's font at another height: face, weight and style of the given font, proof quality.
LOGFONT ListFontOfHeight(const LOGFONT& font, int height);

// Makes the font at heights from 'start' down to 6 until the sample is narrower than 'width' on the list's
// screen; returns that height, or 5 when none fits (the font is then left at 6).
int FitListFontHeight(CWnd* list, CFont& font, LOGFONT shape, int start, int width, const std::string& sample);
