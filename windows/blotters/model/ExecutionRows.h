#pragma once
// The rules of the executions list: row order by execution id, the row colour, the cell and clipboard
// texts, the column widths and the window's layout. Pure functions.

#include <array>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

constexpr int kExecutionColumns = 9;
constexpr int kExecutionRowLimit = 100;
using EXECUTION_CELLS = std::array<std::string, kExecutionColumns>;

// The four colours a row takes, read from the colour scheme ("Flat", "Sell", "Buy", "Default Text").
struct EXECUTION_COLORS {
    COLORREF flat = 0;
    COLORREF sell = 0;
    COLORREF buy = 0;
    COLORREF text = 0;
};

// Ordering of a new row a against a row b: 1 when a's id is smaller, 0 when equal, -1 when larger (ids
// unsigned), so the highest id stands on top and an equal id goes above. Lookup mode (1): whether the
// ids differ.
int CompareExecutions(const CMsgExecution& a, const CMsgExecution& b, int mode);

// Position 0: "Flat"; sides 2 and 3: "Sell"; 1 and 4: "Buy"; any other side: black.
COLORREF ExecutionRowColor(const CMsgExecution& execution, const EXECUTION_COLORS& colors);

// Side cell fill and outline; false for sides without a fill (the row colour stays).
bool ExecutionSideFill(int32_t side, COLORREF& fill, COLORREF& outline);

// The execution time as local "%H:%M:%S".
std::string ExecutionTimeText(int32_t seconds);
// The nine cells as the list shows them (1 decimal for "/" symbols).
EXECUTION_CELLS ExecutionCells(const CMsgExecution& execution);

extern const char* const kExecutionHeaders[kExecutionColumns];
extern const char* const kExecutionClipboardHeader;
// The header line and one line per execution, top to bottom (prices always with 4 decimals).
std::string ExecutionsClipboardText(const std::vector<CMsgExecution>& rows);

std::array<int, kExecutionColumns> ExecutionColumnWidths(int width);

// The window's layout for a client area of width x height.
struct EXECUTIONS_LAYOUT {
    int headerHeight = 0;
    RECT list{};
    // The faces follow the width, down to their floors (reached at 500 pixels and below), so a window
    // shrunk back shows the faces it had at that width.
    int listFontHeight = 0;
    int rowHeight = 0;
    int headerFontHeight = 0;
    int headerTop = 0;
};
EXECUTIONS_LAYOUT LayoutExecutions(int width, int height, bool captionShown);
