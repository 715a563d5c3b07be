/*
 * Holds the header text and alignment rule for each grid column id.
 */
#include "windows/baskets/model/BasketColumns.h"

namespace basket {

namespace {
// Indexed directly by ColumnId, so the order must follow the enum. A name left out would shift the
// later ones and leave a null pointer at the end.
constexpr const char* kNames[kColumnCount] = {
    "Symbol",     "Side",      "Destination",   "Type",          "Duration",  "Size",        "Reserve",
    "Limit Price", "Stop Price", "Last",        "Bid",           "Ask",       "Tick",        "Open P&L",
    "Close P&L",  "Open Quantity", "P&L Per Share", "Avg Price", "Imbalance", "LastVol",     "Price Adjust",
    "Volume",     "Close",     "Open",          "Exchange",      "Borrowability", "% Imbalance", "NYSE Imbalance",
    "% NYSE Imb",
};
}  // namespace

const char* ColumnName(int id) { return id >= 0 && id < kColumnCount ? kNames[id] : ""; }

bool IsRightAligned(int id) { return id != kColExchange && id != kColBorrowability; }

}  // namespace basket
