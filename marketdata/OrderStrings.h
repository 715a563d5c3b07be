#pragma once
// Identifiers made from the clock (order tags, basket order ids), the trimming of time-stamped lists,
// the readers of trader-key order strings, two log texts of subscription maps and the lot step.
// Stateless; every text result is a new string.

#include <ctime>
#include <list>
#include <map>
#include <string>

// "%02d%02d%02d%03d%c%s": time of day, side letter (B S H C, else N), the session's address text.
// The clock is read once per call (CClock, which tests pin).
std::string MakeOrderTag(const std::string& addressText, int side);
// "B%04d%02d%02d%02d%02d%02d%03d".
std::string MakeBasketOrderId();

// Keeps the longest tail whose time of day (first nine characters) never decreases; a list whose
// last entry is later than now comes from an earlier day and is emptied. TRUE when entries went.
bool TrimTimeStampedList(std::list<std::string>& entries);

// ---- order strings of the trader keys ----
// An order string is a normalised key code: upper-case words joined by "_" ("TRADER_KEY_ARCA_LIMIT_BUY_ASK_500").
// The readers match whole words, case-sensitively, in any order, through the trader-key readers of hotkeys/
// so the order path reads a key exactly as the trader keys page shows it: "_CLOSE" is no time in force CLO,
// "BASKET" is no ASK, and the size is the whole digit word (12000, never 1200).

// Plain substring test (both texts non-empty). Not for order-string words: use HasKeyCodeToken.
bool ContainsText(const std::string& text, const char* token);
// 1 BUY, else 2 SELL, else 3 SHORT, else 0.
int GetSideFromOrderString(const std::string& orderString);
// LIMIT or BOX: 105 with HUNT, else 2; else MARKET: 104 for HUNT_MARKET, else 1; else DIRECT+: 14; else 0.
int OrderTypeFromOrderString(const std::string& orderString);
// The first of DAY 99999, IOC 0, FOK 99997, OPG 99995, CLO 99998 that the string holds; 0 when none.
int TimeInForceFromOrderString(const std::string& orderString);
// The first of INET ARCA BATS EDGX EDGA NITE CSFB SUMO SDOT HUNT VENUE (this order decides); "" when none.
std::string DestinationFromOrderString(const std::string& orderString);
// The first word of digits 1 to 999999999 without a leading zero; 0 when none (the window keeps its size).
int GetQuantityFromOrderString(const std::string& orderString);
// The offset of the word "CUST=<offset>", read from at most four characters (prices stay in cents:
// "CUST=0.125" reads 0.12); 0 when absent.
float GetCustOffsetFromOrderString(const std::string& orderString);

// ---- log texts of the subscription maps ----
std::string FormatSymbolCountMap(const std::map<std::string, int>& symbols, bool withCounts, bool angleBrackets,
                                 bool spaced);
std::string FormatSymbolTimeMap(const std::map<std::string, std::time_t>& symbols);

// The next multiple of 100 strictly above (up) or below the count, never below 0.
int RoundToLot(int shares, bool up);
