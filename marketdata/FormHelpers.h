#pragma once
// Small stateless helpers shared by the order, basket, trader view, index arbitrage and indications
// windows: text and number conversions, the sign colours of a value, the order of executions and the
// list of basket names.

#include <list>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

struct CMsgExecution;

// A text without "." is read as a price with fractions ("10 1/4"); any other as a decimal number
// (0 when it is none). Always TRUE.
BOOL ParsePriceText(const std::string& text, float& price);
// "%.2f" .. "%.4f"; "%.2f" for decimals outside 2..4.
std::string GetPriceFormat(short decimals);
// x rounded half away from zero to a multiple of 10^n.
double RoundToPowerOf10(double x, int n);
std::string JoinWithBang(const std::string& a, const std::string& b);
// The pieces before each delimiter; text after the last delimiter is not returned.
std::vector<std::string> SplitStdString(const std::string& text, const std::string& delimiter);
// Sum of two integer texts (commas allowed) as text, grouped with commas when asked.
std::string AddNumberTexts(const std::string& a, const std::string& b, bool withCommas);

COLORREF GetSignTextColor(int value);
COLORREF GetSignTextColorFloat(float value);
COLORREF GetSignBackColor(int value);
COLORREF GetSignBackColorFloat(float value);

// The trader view's order of executions: by time word.
BOOL IsExecutionEarlier(const CMsgExecution& a, const CMsgExecution& b);

// The names of the non-empty basket slots, in slot order, as the comma list reader splits them
// (a name holding "," gives two entries). The caller passes the slots' names.
std::list<std::string> GetBasketNames(const std::vector<std::string>& slotNames);
