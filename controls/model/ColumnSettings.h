#pragma once
// The column settings text of a list: its columns as "name,width," pairs, shown columns first in
// display order (width > 0), then hidden ones (width 0, or negative for the risk monitor's fixed
// columns, where -(p + 1) records the column's place p among the shown ones). A window stores one
// such section per list, each followed by ";".

#include <string>
#include <vector>

struct ColumnSetting {
    std::string name;
    int width = 0;
    friend bool operator==(const ColumnSetting&, const ColumnSetting&) = default;
};

// No screen shows a wider column (X11 coordinates are 16-bit): a stored width beyond it is held at
// +-kMaxColumnWidth, so a width, its negation and its magnitude always fit an int.
constexpr int kMaxColumnWidth = 32767;

// Reads up to 'count' pairs (every pair when count < 0). A missing name reads as empty text and a
// missing or non-numeric width as 0; a width is read up to its first non-digit, so a trailing ";"
// does no harm, and held within +-kMaxColumnWidth. With count < 0 reading stops at the end of the text.
std::vector<ColumnSetting> ParseColumnSettings(const std::string& text, int count = -1);

// Writes shown columns (width > 0) as "name,width," in order, then the others as "name,width" joined
// by "," (nothing after the last). Parsing the result gives the same columns back.
std::string WriteColumnSettings(const std::vector<ColumnSetting>& columns);

// The five fixed columns of the risk monitor, in the order of their stored positions.
bool IsFixedColumnName(const std::string& name);
int FixedColumnSlot(const std::string& name);  // 0 to 4, or -1
