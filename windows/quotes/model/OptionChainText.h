#pragma once
// Texts of the option chain: option symbols ("XYZ C0109 30": root, call/put letter with month and
// year, strike), series keys ("XYZ 0109 30") and the Series texts the grid shows ("XYZ JAN09 30"),
// the cells' number texts, the strike padding of the strike order, the rows' colour groups and the
// grid's cell comparison.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

enum class ChainOrder { Month, Strike, Symbol };

// 0 neither, 1 call, 2 put: the letter right after the first blank, either case.
int OptionSide(const std::string& symbol);
inline bool IsCall(const std::string& symbol) { return OptionSide(symbol) == 1; }
// Root, call/put-expiry token and strike (empty where missing).
void SplitOptionSymbol(const std::string& symbol, std::string& root, std::string& expiry, std::string& strike);
// "XYZ C0109 30" -> "XYZ 0109 30"; empty unless the letter after the first blank is "C" or "P".
std::string SeriesKey(const std::string& symbol);
// "XYZ 0109 30" -> "XYZ JAN09 30"; empty for month digits outside 01..12.
std::string SeriesText(const std::string& key);
// The first of "C01", "P01", ... "C12", "P12" found in the symbol, replaced (each occurrence) by its
// month name; empty when none occurs.
std::string OptionToSeries(const std::string& symbol);
// Series text (single blanks) and side back to the option symbol; empty for an unknown month name.
std::string MakeOptionSymbol(const std::string& seriesText, bool call);
// The three tokens re-joined with single blanks (padding of the strike order removed), trimmed.
std::string NormalizeSeriesText(const std::string& text);

// Fields of a series key.
std::string SeriesRoot(const std::string& key);
int SeriesMonth(const std::string& key);   // 1..12, 0 when unreadable
int SeriesYear(const std::string& key);    // 19YY above 50, else 20YY; 0 when unreadable
float SeriesStrike(const std::string& key);

// "JAN".."DEC" for 1..12, empty otherwise; and back (0 for an unknown name, any case).
std::string MonthName(int month);
int MonthFromName(const std::string& name);

// The shown Series text of the strike order: two blanks per digit the strike's integer part lacks
// against the longest, in front of the strike; three blanks after a strike without "." when the chain
// has decimal strikes.
std::string PadSeriesText(const std::string& seriesText, int maxIntegerLength, bool anyDecimals);

// The seven group colours and the colour of each row of sorted keys in an order.
extern const COLORREF kOptionGroupColors[7];
std::vector<COLORREF> OptionGroupColors(const std::vector<std::string>& sortedKeys, ChainOrder order);

// Cell texts ("decimals" is the user's price precision).
std::string OptionPriceText(float value, int decimals);
std::string OptionChangeText(float value, int decimals);      // "+" before positive values
std::string HundredsText(int32_t shares);                     // shares / 100, thousands separators
std::string OptionVolumeText(int32_t volume);
// A series' volume after a print of `shares` (any value a record carries), held within the int range.
int32_t AddOptionVolume(int32_t volume, int32_t shares);
// The day volume of a symbol snapshot (unsigned) as the cell's volume, held at the int range.
int32_t OptionVolumeOf(uint32_t volume);
std::string UnderlyingSizeText(int32_t shares);               // 7 -> "0.07", 45 -> "0.45", 1250 -> "12"
std::string OptionSizesText(int32_t bidSize, int32_t askSize); // "2 x 10,000"

// The grid's comparison of two cells by their texts: 0 when either cell is missing; an empty text
// sorts after every text in either argument order and two empty texts are equal; the Series column
// compares bytes, the others numbers with "," removed.
int CompareChainCellTexts(const std::string* a, const std::string* b, bool seriesColumn);
