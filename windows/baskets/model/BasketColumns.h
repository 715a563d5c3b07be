#pragma once
// The 29 columns of the basket order entry grid. Every cell carries its column id, so columns are
// found by id wherever the trader has moved or hidden them.

namespace basket {

enum ColumnId : int {
    kColSymbol = 0,
    kColSide = 1,
    kColDestination = 2,
    kColType = 3,
    kColDuration = 4,
    kColSize = 5,
    kColReserve = 6,
    kColLimitPrice = 7,
    kColStopPrice = 8,
    kColLast = 9,
    kColBid = 10,
    kColAsk = 11,
    kColTick = 12,
    kColOpenPnL = 13,
    kColClosePnL = 14,
    kColOpenQuantity = 15,
    kColPnLPerShare = 16,
    kColAvgPrice = 17,
    kColImbalance = 18,
    kColLastVol = 19,
    kColPriceAdjust = 20,
    kColVolume = 21,
    kColClose = 22,
    kColOpen = 23,
    kColExchange = 24,
    kColBorrowability = 25,
    kColPctImbalance = 26,
    kColNyseImbalance = 27,
    kColPctNyseImb = 28,
};

constexpr int kColumnCount = 29;

// Header text of a column id (at most 15 characters); "" for ids outside the table.
const char* ColumnName(int id);

// Exchange and Borrowability are left-aligned, every other column right-aligned.
bool IsRightAligned(int id);

}  // namespace basket
