#pragma once
// The dependent-control rules of the order entry window, as functions of what the window shows: the
// side's Submit face, which price edits an order type uses, the reserve rule, the destination name
// translation, the titles, the price and size texts, the typed-character filter, the hotkey steps, the
// real-time price and which prints reach the last box. No window and no lock: the window calls them
// on the thread it runs on.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/TypedNumber.h"

#include "platform/core/WinTypes.h"

// ---- side ----
struct SUBMIT_FACE {
    const char* caption;
    COLORREF face;
    bool sellSide;   // SELL, SHORT and no side count as the sell side
};
// "BUY", "SELL", "SHORT"; any other text is "no side".
SUBMIT_FACE SubmitFaceForSide(const std::string& sideText);

// ---- type and reserve ----
enum class PriceEdits { Unchanged, None, LimitOnly, StopOnly };
// Market and Hunt Market use no price; Limit, Direct+ and Hunt Limit the limit; Stop Market the stop.
PriceEdits PriceEditsForType(int orderType);
// The type the destination starts with: the session's default type for its default feed, else
// Hunt Limit for HUNT and Limit elsewhere.
int DefaultTypeForDestination(int destination, int defaultFeed, int sessionDefaultType);
struct RESERVE_STATE {
    bool enabled;
    std::string text;
};
// Open only for a new order that is not SHORT and is Market or Limit; then it holds "Reserve Size".
RESERVE_STATE ReserveRule(bool updateMode, const std::string& sideText, int orderType, int reserveSize);

// ---- destinations and titles ----
// The name looked up when a destination name is not in the list: PSE/ARCX -> ARCA, CIN/NSDQ -> INET,
// BATX -> BATS, any other name of 3 characters or fewer -> SDOT, longer -> SUMO.
std::string TranslateDestinationName(const std::string& name);
// "Order Entry - %s" / "Order Update - %s"; linked: "Order Entry - <symbol> - linked as <text>".
std::string OrderEntryTitle(const std::string& symbol, bool updateMode, bool linked, const std::string& linkText);

// ---- price texts ----
// What the window writes into a price edit: 4 decimals, no separators, "0" for zero.
std::string EditPriceText(double price);
// What a value box shows: "Price Precision" decimals with thousands separators, "0" for zero.
std::string BoxPriceText(double price, int precision);
// A value box's text read back as a price (separators ignored); 0 when it holds none.
double ReadBoxPrice(const std::string& text);
// The real-time price: the base (Last, or by side and "Basket Passive Style") plus the offset,
// floored at 0. Empty when the base reads 0 (nothing changes).
std::string RealTimePriceText(bool useLast, bool passiveStyle, bool sellSide, const std::string& lastBox,
                              const std::string& bidBox, const std::string& askBox, double offset);
// Whether a print reaches the last box: only primary feeds; with "Display Last Print only from
// Primary Exchanges" on, a listed symbol's print must come from NYS or AMX; with it off, ADF prints
// are skipped.
bool AcceptsPrintForLast(int32_t feed, const std::string& exchange, bool nasdaqSymbol, bool primaryOnly);

// ---- hotkeys ----
// 605..609 raise, 610..614 lower by 0.1, 0.01, 0.05, 0.005, 0.001; 0 for other commands.
double PriceStepForCommand(int command);
// A price edit stepped by delta from what its number field answered: nothing for a price of 0 or a
// blank box, nor for a box that refuses its text (it stays for the trader to mend); lowering stops at
// 0 ("0").
std::optional<std::string> StepPriceText(const FIELD_READING& price, double delta);
// 615/616 add 100/1000, 617/618 subtract them, 671/672 add/subtract the custom size (no change when it
// is 0 or less); 0 for other commands. 'handled' tells whether the command is a size step at all.
int SizeStepForCommand(int command, int customSize, bool& handled);
// The size text after a step from what the Size field answered (a blank box is 0): "%d", not below 0.
// nullopt for a box that refuses its text.
std::optional<std::string> StepSizeText(const FIELD_READING& size, int delta);

// ---- typed characters ----
enum class CharRule { Pass, Beep };
constexpr UINT kBackspace = 8;
// ASCII digits; ASCII letters of either case.
bool IsDigitChar(UINT ch);
bool IsLetterChar(UINT ch);
CharRule SymbolCharRule(UINT ch);
CharRule PriceCharRule(UINT ch);          // Limit Price, Stop Price
CharRule SignedPriceCharRule(UINT ch);    // offset, scale difference
// The scale count: a digit passes only when the text with it appended reads 0 to 10.
CharRule ScaleCountCharRule(const std::string& text, UINT ch);
