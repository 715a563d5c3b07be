#pragma once
// The option chain's stored settings: the column settings text of six ";"-ended sections (0 the column
// layout, 1 hide header, 2 horizontal lines, 3 vertical lines, 4 narrow rows, 5 refresh on change),
// the range list ("Up", "Down") and the row height of a font.

#include <string>
#include <vector>

#include "windows/common/model/SettingsSections.h"

// Up and Down from the range list: each 1..4, anything else (or a missing string) 2.
void LoadChainRange(const std::vector<std::string>& list, int& up, int& down);
std::vector<std::string> StoreChainRange(int up, int down);

// Row height of a font height: |height| x 1.6 (narrow) or x 1.85, fractions cut; 0 for height 0.
int OptionRowHeight(int fontHeight, bool narrow);

// "M", "S" or "U" by order index (0 month, 1 strike, 2 symbol).
const char* ChainOrderLetter(int order);
