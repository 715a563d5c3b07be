#pragma once
// Number and price text: the formatter every window uses for prices, sizes and money, the reader of
// typed prices (decimals and fractions such as "12 1/4") and three small helpers.
//
// Prices are floats (a typed 4096.07 is held as 4096.0698242...). A value a float holds exactly is taken
// for a price: it is read as the decimal of fewest places (two to four) that reads back as that float,
// and that decimal is written at the wanted decimals, every one of them: "4,096.0700" at four decimals
// and "4,096.07" at two for a typed 4096.07, "12.5000" at four for 12.5; a price of more decimals than
// wanted is that price cut ("1,023.99" for 1,023.9999 at two). Other values (money, sums, percentages
// worked out in doubles), and floats no four-decimal text reads back as, are moved 0.00001 away from
// zero (or by one float step of the value, where that is more and under half the last digit shown) and
// then cut (not rounded) to the wanted decimals, every decimal written.

#include <string>

// Replaces `text` with the value's text.
//  decimalsMode: fixed-point text; clear: the value truncated toward zero to an integer (no nudge).
//  useDecimals: `decimals` (1..4, anything else gives 1) counts; clear: 2 decimals.
//  showPlus: "+" before positive values. thousands: "," between groups of three integer digits.
// A value equal to zero (negative zero too) gives "0" whatever the flags.
// For display: a window's cells and boxes. The digits are those of one of the float's nearest decimals,
// so the text reads back as the same float by the typed-number rule and by ParseFractionPrice.
void FormatNumber(double value, std::string& text, bool decimalsMode, bool useDecimals, bool showPlus, int decimals,
                  bool thousands);

// FormatNumber without the price rule: every value nudged and cut, with all the wanted decimals. For
// texts whose readers count on the nudged cut and for money (the message log's amounts).
void FormatNumberFixed(double value, std::string& text, bool decimalsMode, bool useDecimals, bool showPlus,
                       int decimals, bool thousands);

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

// A record's float price as the decimal the windows show for it (FormatNumber's price rule: the shortest
// of two to four decimals that reads back as the float), for a log line's "%.4f": a typed 1234.56, held as
// 1234.5600586, prints "1234.5600" where the float itself prints "1234.5601".
double ShownPriceValue(float price);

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
