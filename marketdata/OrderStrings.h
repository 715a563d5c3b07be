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

// ---- order strings of the trader keys (tokens searched anywhere, case-sensitively) ----
bool ContainsText(const std::string& text, const char* token);
int GetSideFromOrderString(const std::string& orderString);
int OrderTypeFromOrderString(const std::string& orderString);
int TimeInForceFromOrderString(const std::string& orderString);
std::string DestinationFromOrderString(const std::string& orderString);
int GetQuantityFromOrderString(const std::string& orderString);
float GetCustOffsetFromOrderString(const std::string& orderString);

// ---- log texts of the subscription maps ----
std::string FormatSymbolCountMap(const std::map<std::string, int>& symbols, bool withCounts, bool angleBrackets,
                                 bool spaced);
std::string FormatSymbolTimeMap(const std::map<std::string, std::time_t>& symbols);

// The next multiple of 100 strictly above (up) or below the count, never below 0.
int RoundToLot(int shares, bool up);
