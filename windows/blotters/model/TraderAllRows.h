#pragma once
// The trader view's All page, Qt-free: the walk over one order's history that gives its row (state
// colour, partial and cancelled state, type text, running average execution price), the P&L and size
// texts, and the records and log lines of the page's commands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"
#include "windows/blotters/model/TraderOrderSummary.h"

// The page's columns by their header key; the Type column's key is 10, the P&L, stop and position
// columns come after it.
enum ALL_COLUMN_KEY : int {
    kAllTime = 0,
    kAllSymbol,
    kAllSide,
    kAllSize,
    kAllExecSize,
    kAllPrice,
    kAllExecPrice,
    kAllContra,
    kAllOrderTime,
    kAllOrderId,
    kAllType,
    kAllTradePnL,
    kAllTotalPnL,
    kAllStopPrice,
    kAllPosSize,
    kAllColumnKeys
};

struct ALL_COLUMN {
    const char* header;
    int key;
};
// The fifteen columns in their default order.
extern const ALL_COLUMN kAllColumns[kAllColumnKeys];

constexpr COLORREF kAllOrderColor = RGB(255, 255, 255);
constexpr COLORREF kAllPartialColor = RGB(255, 255, 0);
constexpr COLORREF kAllDoneColor = RGB(0, 255, 0);
constexpr COLORREF kAllCanceledColor = RGB(255, 0, 0);
// Near black: a background of 0 would leave the cell's own.
constexpr COLORREF kAllRowBack = RGB(1, 0, 0);

// What one order's history leaves in its row. Texts left empty are only recoloured.
struct ALL_ROW {
    std::string symbol;      // the last event's
    COLORREF color = kAllOrderColor;
    std::string time;        // the last execution or cancel ("" when there is none)
    std::string orderTime;
    std::string side;
    std::string price;       // for an empty Price cell: the order's price or "MKT"
    std::string stopPrice;   // for an empty Stop Price cell; "" when the order has no stop
    std::string execPrice;   // "" after a cancel: the cell keeps what it shows
    std::string size;
    std::string execSize;
    std::string contra;
    std::string type;
    bool partial = false;
    bool canceled = false;

    bool operator==(const ALL_ROW&) const = default;
};

// The columns (a bit per ALL_COLUMN_KEY) a rebuild of a row last built from `before` writes to show
// `after`: every column when the colour or the symbol changes (each cell takes the row's colour, the
// key cell its symbol), else only those whose text differs. The Trade P&L, Total P&L and Pos Size
// columns are not among them: others write those cells between rebuilds, so the page decides.
uint32_t AllRowRewrites(const ALL_ROW& before, const ALL_ROW& after);
constexpr uint32_t kAllEveryColumn = (1u << kAllColumnKeys) - 1;

// Walks the events in history order (the order event first). `flags` is the flags word of the message
// that asked for the row: Direct+ there names the contra.
ALL_ROW WalkAllRow(const std::vector<ORDER_SUMMARY_EVENT>& events, int32_t flags, bool fourDecimals);

std::string AllTimeText(int64_t seconds);
std::string AllSideText(int side);
std::string AllPriceText(double price, bool fourDecimals);
std::string AllIntText(int value);
// Money: "0" or two decimals with separators.
std::string AllMoneyText(double value);
// The figure of a cell text (separators ignored); `empty` tells whether there was any.
double AllCellValue(const std::string& text, bool* empty = nullptr);
// Green above 0, red below, 0 (unchanged) otherwise.
COLORREF AllSignColor(double value);

// ---- commands ----

// The cancel/replace that makes an order a market order; null for market and hunt orders (1, 109,
// 110), which stay as they are.
std::unique_ptr<CMsgCancelReplace> MakeMarketReplace(const CMsgOrder& order);
// The cancel/replace that gives an order `shares`.
std::unique_ptr<CMsgCancelReplace> MakeSizeReplace(const CMsgOrder& order, int shares);
// "***** <label> - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****".
std::string AllReplaceLine(const std::string& label, const CMsgCancelReplace& replace);
// The cancel of one order: both ids, reference and tag, and the order's side, shares, symbol, price
// and destination so the log names what goes.
std::unique_ptr<CMsgCancel> MakeAllOrderCancel(const CMsgOrder& order);
// "***** Trader View All -> <action> - Cancel Order: %s %d of %s at %.4f on %s *****".
std::string AllCancelLine(const std::string& action, const CMsgCancel& cancel);
// The symbols in order of first appearance, empty ones left out.
std::vector<std::string> DistinctSymbols(const std::vector<std::string>& symbols);
