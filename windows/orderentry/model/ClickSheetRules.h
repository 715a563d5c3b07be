#pragma once
// The rules of the click sheet under a Level 2 window and of the stop-limit box, without a window:
// the grid price step both use, the price texts, the route-name mappings, the fast-order destination
// codes, where the docked sheet and the box go, and the proportional layout of their controls.

#include <map>
#include <optional>
#include <string>

#include "foundation/TypedNumber.h"

#include "platform/core/WinTypes.h"

// A price text the program shows (a close price, a row's price, a box being stepped or scrolled) read
// as a number with its thousands separators removed ("1,234.50" -> 1234.5); 0 when it holds no number.
// A price the trader typed and an order carries is read by the typed-number rule instead.
double ReadShownPriceText(const std::string& text);
// 4 decimals with thousands separators, "0" for zero.
std::string PriceText4(double price);
// "Price Precision" decimals, then the separators removed; "0" for zero.
std::string PlainPriceText(double price, int precision);

// One price step of a price box by the hotkeys. trueNickel: the price moves by the step; otherwise a
// step above 0.01 snaps to the step's grid (up to the next multiple above, down to the next below).
// A result of 0 or less writes "0", unless zeroKeepsText (the stop-limit box on the grid), which
// leaves the box alone. `price` is what the box's number field answered (a blank box is 0; a box that
// refuses its text is left alone for the trader to mend) and `shown` its text as it reads. nullopt:
// the text does not change.
std::optional<std::string> StepGridPriceText(const FIELD_READING& price, const std::string& shown, float step, bool up,
                                             bool trueNickel, bool zeroKeepsText);

// The destination the click entry selects for a route name when the session has no default route:
// PSE/ARCX -> ARCA, BATX -> BATS, CIN/NSDQ -> INET, NYS -> SDOT, any other name SUMO for a NASDAQ
// symbol or a name longer than 3 characters, else SDOT.
std::string MapClickRouteName(const std::string& name, bool nasdaqSymbol);
// The destination code of a fast order on a Level 2 row by its route name.
int FastOrderFeedCode(const std::string& routeName);

// Where the docked click sheet goes, on the screen: owner is the Level 2 window's rectangle, height
// the sheet's current height, frame the dialog-frame width, cut the pending height cut.
RECT DockClickSheetRect(const RECT& owner, int height, int frame, int cut);
// Where the stop-limit box is put when it opens, and where its own move and size handlers put it.
RECT OpenStopLimitRect(const RECT& owner, int height, int frame);
RECT DockStopLimitRect(const RECT& owner, int height);

// Controls keep the share of the width they had at the first size message: each control's left and
// right edge as fractions of that first width, recorded once, the first time the control is placed.
class CProportionalLayout {
public:
    // The width of the first size message; later calls change nothing. -1 until then.
    void RecordFirstWidth(int width);
    int FirstWidth() const { return m_firstWidth; }
    bool HasFractions(UINT id) const { return m_fractions.count(id) != 0; }
    // left and right: the control's edges now; gives the edges for the width.
    void Place(UINT id, int& left, int& right, int width);
    // Two controls that traded places keep each other's fractions.
    void Swap(UINT a, UINT b);

private:
    int m_firstWidth = -1;
    std::map<UINT, std::pair<float, float>> m_fractions;
};
