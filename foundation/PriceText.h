#pragma once
// Number and price text: the formatter every window uses for prices, sizes and money, the reader of
// typed prices (decimals and fractions such as "12 1/4") and three small helpers.
//
// Prices are floats, so 1.13 may be held as 1.12999...; values are therefore moved 0.00001 away from
// zero (or by one float step of the value, where that is more and under half the last digit shown) and
// then cut (not rounded) to the wanted decimals.

#include <string>

// Replaces `text` with the value's text.
//  decimalsMode: fixed-point text; clear: the value truncated toward zero to an integer (no nudge).
//  useDecimals: `decimals` (1..4, anything else gives 1) counts; clear: 2 decimals.
//  showPlus: "+" before positive values. thousands: "," between groups of three integer digits.
// A value equal to zero (negative zero too) gives "0" whatever the flags.
void FormatNumber(double value, std::string& text, bool decimalsMode, bool useDecimals, bool showPlus, int decimals,
                  bool thousands);

// Money (P&L, account figures, sums of fills) to `decimals` (1..4, anything else gives 2), rounded to the
// nearest, halves away from zero, where FormatNumber cuts: a loss worked out in binary as -32.99998 reads
// "-33.00", not "-32.99". Zero, and a value that rounds to zero, give "0"; the flags are FormatNumber's.
void FormatMoney(double value, std::string& text, int decimals, bool showPlus, bool thousands);

// The money value rounded to `decimals` (0..4, else 2; 0 gives whole units) the way FormatMoney shows it,
// halves away from zero. Binary noise of the sums it is fed (a few units in the last place) never decides
// a half.
double RoundMoney(double value, int decimals = 2);

// A record's float price as the decimal it stands for (four decimals, the finest a price has), so that
// price differences times shares carry no float error (439.25f - 439.58f is -0.32999 as floats).
double PriceValue(float price);

// Reads "12.34", "3/4" or "12 1/4" (at most 63 characters). A decimal text is nudged 0.00001 away from
// zero; fractions are not. False, with `price` untouched, when the text holds no number where the
// price should be or the denominator is 0 or missing.
bool ParseFractionPrice(const char* text, float& price);

// The value rounded to n decimals, halves up (for the positive prices it is used on).
double RoundToDecimals(double value, int n);

// "1234567.5" -> "1,234,567.5", "-1234" -> "-1,234"; texts that need or allow no change come back as
// they are.
std::string FormatThousands(const std::string& text);

// True when at least four characters follow the "." and the third and fourth of them are "00"
// ("12.3400": the sub-penny part is empty, so two decimals suffice).
bool IsSubPennyPrice(const std::string& text);
