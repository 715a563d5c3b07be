#pragma once
// Texts of key combinations ("L_Shift+R_Alt+F5", "SHIFT+NUM +") and the canonical form of a trader
// key's order definition ("TRADER_KEY_ARCA_BOX_BUY" -> "TRADER_KEY_ARCA_BOX_BUY_BID").
// Pure functions on byte strings; any thread.

#include <string>
#include <string_view>

// Whether the text begins with a side-modifier marker: "L_", "L ", "R_" or "R ", case ignored.
bool HasSideModifierPrefix(std::string_view text);

// The position of the first "L_"; when there is none, of the first "L "; then "R_"; then "R ".
// Case-sensitive; -1 when none occurs (or the text is shorter than 2 characters).
int FindSideModifierPrefix(std::string_view text);

// Whether the text names modifier keys only ("Shift+", "L_Shift+R_Alt+", the empty text).
bool IsModifierOnlyText(std::string_view text);

// Each part of a combination in angle brackets, at most three parts: "Shift+U" -> "<Shift>+<U>" with
// the plus flag, "<Shift><U>" without. A "+" at or after the first "NUM" belongs to the key name.
std::string FormatKeyCombination(std::string_view text, bool withPlus);

// "[" text "]".
std::string BracketText(std::string_view text);

// The canonical order definition. Words are matched as whole "_"-separated tokens, so "BASKET" does
// not name the ask side and "_CLOSE" is not "CLO":
//  - a MARKET key loses every "_BID" token (or, when it has none, every "_ASK" token);
//  - a BOX key without BID or ASK gets BUY -> BUY_BID, else SELL -> SELL_ASK, else SHORT -> SHORT_ASK;
//  - any other key without BID or ASK gets BUY -> BUY_ASK, else SELL -> SELL_BID, else SHORT -> SHORT_BID.
std::string NormalizeKeyOrderText(std::string_view keyCode);

// Whether the "_"-separated text holds the token exactly ("ASK" in "..._BUY_ASK_DAY", not in "BASKET").
bool HasKeyCodeToken(std::string_view keyCode, std::string_view token);
