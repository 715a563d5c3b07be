#pragma once
// Row and panel rules of the basket order entry window: side codes and the Submit buttons' faces, the
// reserve rule, the size steps, the defaults a new row takes, which panel value fits which row of a
// multi-row selection, and the title.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace basket {

// "BUY" 1, "SELL" 2, "SHORT" 3 (exact), else 0.
int SideCodeOf(const std::string& side);
// The side all the given texts share (compared without regard to case; empty texts passed over), as
// a code; 0 when they differ or none is given.
int CommonSide(const std::vector<std::string>& sides);

struct SUBMIT_FACE {
    const char* submit;     // "&Submit" button
    const char* submitAll;  // "Submit &All" button
    COLORREF color;
    bool buttonFace;        // the system's button face instead of `color`
};
SUBMIT_FACE SubmitFaceForSide(int sideCode);

// A row carries a reserve when its side is not "SHORT", its destination not "SDOT" and its type
// "Limit" or "Market": exact texts for grid rows, any case for restored values.
bool RowAllowsReserve(const std::string& side, const std::string& destination, const std::string& type);
bool AllowsReserve(const std::string& side, const std::string& destination, const std::string& type);
// The panel's reserve box is open for a side other than "SHORT" with Market (1) or Limit (2).
bool PanelAllowsReserve(const std::string& side, int orderType);

// The size box after a step: not below 0, never rounded to the step (50 - 100 = 0, 250 + 100 = 350).
int64_t StepSizeValue(int64_t size, int64_t amount, bool up);
// Size spins: the size after a spin step stays within 100..100000; below 100 nothing is applied.
struct SPIN_RESULT {
    int64_t value;
    bool apply;
};
SPIN_RESULT SpinSize(int64_t size, int64_t delta);
SPIN_RESULT SpinReserve(int64_t reserve, int64_t delta);

// A new row's size: "Basket Default Size" when "Basket Use Default Size" is on, else "Default lot
// size"; "0" when the chosen value is 0.
std::string DefaultRowSize(bool useBasketDefault, int64_t basketDefaultSize, int64_t defaultLotSize);
// "0", or with "Reserve Size" set the smaller of it and "Default lot size".
std::string DefaultRowReserve(int64_t defaultLotSize, int64_t reserveSize);

// Whether a panel value fits one row of a multi-row selection: a destination the row's symbol may use
// (no SDOT for NASDAQ symbols), an order type and a duration its destination allows. Other columns
// always fit.
bool EntryValueFitsRow(int columnId, const std::string& rowSymbol, const std::string& rowDestination,
                       int destination, int orderType, int timeInForce);

// "Basket Order Entry - <symbol>", then " - [<basket>]" when a basket is loaded, then "*" when unsaved.
std::string BasketTitle(const std::string& symbol, const std::string& basketName, bool saved);

// Buying Power: the sum of size x limit over the rows with a size.
struct VALUE_ROW {
    std::string size;
    std::string limit;
};
double TotalValue(const std::vector<VALUE_ROW>& rows);

}  // namespace basket
