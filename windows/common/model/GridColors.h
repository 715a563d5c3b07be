#pragma once
// The colour section of a grid window's settings text: eight COLORREF values in decimal joined by
// "," (text, background, selected text, selected background, up text, up background, down text,
// down background).

#include <string>

#include "platform/core/WinTypes.h"

struct GRID_COLORS {
    COLORREF text = 0x000000;
    COLORREF back = 0xFFFFFF;
    COLORREF selectedText = 0xFFFFFF;
    COLORREF selectedBack = 0x800000;
    COLORREF upText = 0x008000;
    COLORREF upBack = 0xFFFFFF;
    COLORREF downText = 0x0000FF;
    COLORREF downBack = 0xFFFFFF;
};

// Reads up to eight values (C rules of atol) over `colors`, each replacing its default only when its
// field is present. Returns how many fields the text held (0 for an empty text).
int ParseGridColors(const std::string& text, GRID_COLORS& colors);
std::string FormatGridColors(const GRID_COLORS& colors);
// The colour list of the basket grid windows: every entry that is present and not empty replaces its
// colour (the caller starts from the fallbacks), at most eight. True when the eighth was present.
bool ParseGridColorList(const std::string& text, GRID_COLORS& colors);
