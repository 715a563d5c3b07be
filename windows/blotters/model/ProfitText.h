#pragma once
// Money, share and price texts and the profit colours that the positions window, its list and the
// other blotters share.

#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

constexpr COLORREF kProfitAboveColor = RGB(0, 114, 19);
constexpr COLORREF kProfitBelowColor = RGB(216, 0, 0);
constexpr COLORREF kProfitZeroColor = RGB(5, 5, 211);

// Green above 0, red below 0; values within 0.00001 of 0 take the zero colour.
COLORREF ProfitColor(double value);

// "$ " and the amount rounded to the cent with thousands separators; an amount that rounds to 0 reads
// "$ 0".
std::string MoneyText(double value);
// Whole shares with thousands separators ("1,500"; 0 reads "0").
std::string ShareText(double shares);
// A price with 4 decimals and thousands separators, or 1 decimal for a "/" symbol when fraction is set.
std::string PriceText(double price, bool fraction);
// Profit per share: as PriceText, but worked out, so rounded to its decimals rather than cut.
std::string ProfitPerShareText(double value, bool fraction);
