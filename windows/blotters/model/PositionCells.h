#pragma once
// What a row of the positions list shows: its colours by rule and the texts of its seven cells. Pure
// functions of the row's record, shared by the list's painter, its tests and the later blotters.

#include <array>
#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

constexpr int kPositionColumns = 7;
using POSITION_CELLS = std::array<std::string, kPositionColumns>;

struct ROW_COLORS {
    COLORREF back = 0;
    COLORREF text = 0;
    COLORREF highBack = 0;
};

// Fill of a cancel-pending id or size cell, and of the size cell of a partly filled order.
constexpr COLORREF kCancelPendingColor = RGB(255, 255, 175);
constexpr COLORREF kPartlyFilledColor = RGB(0, 255, 255);
constexpr COLORREF kSelectedDefaultColor = RGB(255, 255, 0);

// White text on green (long), red (short) or blue (flat).
ROW_COLORS PositionRowColors(int32_t shares);
// By the order's reference ("SSO" groups), then its side; other sides take the colour scheme's
// "Default Background" and "Default Text".
ROW_COLORS OrderRowColors(const CMsgOrder& order, COLORREF schemeBack, COLORREF schemeText);

bool HasSsoReference(const CMsgOrder& order);
// "%8s/%010d": the last 8 characters of the reference, the SmID (the ClntID while the SmID is 0).
std::string OrderIdText(const CMsgOrder& order);
// "Direct+", "SL-SUMO", "M-SDOT", "INET" ... (see the route rules in the cpp).
std::string RouteText(const CMsgOrder& order);

// A position row: column 0 empty, 1 symbol, 2 side, 3 size, 4 price, 5 profit per share, 6 empty.
POSITION_CELLS PositionRowCells(const CMsgPosition& position);
// The colour of a position row's profit cell (the zero colour for a row without shares).
COLORREF PositionProfitColor(const CMsgPosition& position);
// An order row: column 0 the id text (drawn over columns 0 and 1), 1 empty, 2 side, 3 shares left,
// 4 price, 5 market maker, 6 route.
POSITION_CELLS OrderRowCells(const CMsgOrder& order);

// The fill of an order row's size cell: light yellow while cancel-pending, cyan once partly filled;
// false when the cell is not filled.
bool OrderSizeFill(const CMsgOrder& order, bool cancelPending, COLORREF& fill);

// Column widths for a list W pixels wide.
std::array<int, kPositionColumns> PositionColumnWidths(int width);
