#pragma once
// The basket order entry window's layout text beyond the grid options: parts 8 to 14 hold one item per
// symbol row (in grid order, "," between items), 15 to 21 the seven price options ("0"/"1"), 22 the
// tags of the orders sent from the window. Parts are ";"-ended; a missing part reads empty. The
// window's saved symbol list (its settings record's symbol list) gives each row's position in the
// per-row parts. Writing, restoring (with every stored code checked), the comparison of a cell with
// the saved state and the saved-symbols check live here, Qt-free.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "windows/baskets/model/BasketPricing.h"

namespace basket {

constexpr int kFirstRowPart = 8;       // sizes; then adjustments, sides, routes, types, durations, reserves
constexpr int kFirstOptionPart = 15;   // real time, bid/ask, last, close, open, average, percent
constexpr int kTagsPart = 22;

// A symbol row's order values as its cells show them.
struct ROW_VALUES {
    std::string symbol;
    std::string side;
    std::string destination;
    std::string type;
    std::string duration;
    std::string size;
    std::string reserve;
    std::string adjust;

    bool operator==(const ROW_VALUES&) const = default;
};

// Part n of a layout text without its ";" (empty when missing) and the text with part n replaced
// (`text` given without its ";"; a missing part is appended, with empty parts before it if need be).
std::string GetLayoutPart(const std::string& layout, int n);
std::string SetLayoutPart(const std::string& layout, const std::string& text, int n);

// Parts 8 to 22 from the rows, the options and the tags (sizes and reserves without ",", codes made
// from the cell names without regard to case, "0" for empty cells; an empty grid gives ";" for each
// per-row part).
std::string StoreRowValues(const std::string& layout, const std::vector<ROW_VALUES>& rows,
                           const PRICE_OPTIONS& options, const std::vector<std::string>& tags);

// Parts 15 to 21 read like atoi (a missing part is 0).
PRICE_OPTIONS PriceOptionsFromLayout(const std::string& layout);

// What the restore falls back on when a stored code is not valid.
struct RESTORE_DEFAULTS {
    int64_t maxLotSize = 1000;
    // The session's defaults (-1 or another invalid value when none is configured).
    std::function<int(bool nasdaq)> route;
    std::function<int(bool nasdaq, int destination)> orderType;
    int duration = -1;
};

// Puts the stored values of parts 8 to 14 back into the rows (rows beyond a shorter list keep what
// they hold; an empty part is skipped): sizes within 100 .. "Max Lot Size" (0 stays "0"),
// adjustments within +/-100, sides 1 .. 3 (else BUY), routes, types and durations that are valid
// together (else the session's default, else INET / Limit / DAY), reserves at most the size and 0
// where the row cannot carry one. Each row's adjustment goes into `adjustments` under its symbol.
void RestoreRowValues(const std::string& layout, std::vector<ROW_VALUES>& rows, const RESTORE_DEFAULTS& defaults,
                      std::map<std::string, float>& adjustments);

// Parts 8 to 21 written back with their ";" (values unchanged; missing parts become empty ones).
std::string NormaliseRowParts(const std::string& layout);

// The tags of part 22 with the stale ones removed as the sent-tags list always is (an earlier day's
// run, or every tag when the newest is later than now); part 22 is rewritten when any went.
std::vector<std::string> RestoreSentTags(std::string& layout);

// The saved adjustment of each symbol of the saved list from part 9 (0 for a missing item); nothing
// when the list is empty.
std::map<std::string, float> LoadAdjustmentMap(const std::vector<std::string>& savedSymbols,
                                               const std::string& part9);

// Whether the window's symbol rows are the saved basket's: an empty saved list always is; else the
// counts must agree and every saved symbol have a row.
bool SymbolsMatchSaved(const std::vector<std::string>& savedSymbols, int symbolRows,
                       const std::function<bool(const std::string&)>& hasRow);

// Position of the symbol in the saved list (exact), -1.
int FindSavedSymbol(const std::vector<std::string>& savedSymbols, const std::string& symbol);

// Whether a cell value differs from the saved state of the row at `index` of the saved list: codes
// are turned into the names the cells show, then compared without regard to case. True when there
// is nothing saved to compare with, and for columns that are not order values.
bool DiffersFromSaved(const std::string& layout, const std::vector<std::string>& savedSymbols, int index,
                      int columnId, const std::string& value);

}  // namespace basket
