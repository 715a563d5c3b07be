#pragma once
// The rules of the time and sales window that need no window: price rounding, the print class of a
// row, the exchange of a quote's participant letter, the live trade filter, the history range of a
// day, the request numbers, and the saved settings text (colours "-" columns "-").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/ChartRecords.h"
#include "platform/core/WinTypes.h"

// Live prices are truncated to cents after a small nudge: trunc((p + 0.0001) * 100) / 100.
float RoundTosPrice(float price);

enum class TosSide { Trade, Bid, Ask };

// The print class code of a rounded price on a side against the last bid, last ask and last quote
// class (a side counts as known when above 0).
uint8_t ClassifyPrint(float price, TosSide side, float lastBid, float lastAsk, uint8_t lastQuoteClass);

// The exchange of a quote: its participant letter, else the market (2 "NYS", 1 "NAS"), else "".
std::string ExchangeFromCode(char letter, int32_t market);

// The listed exchanges: "NYS", "AMX", and "NAS" for symbols of the Nasdaq form.
bool PassesTosListedExchange(std::string_view exchange, std::string_view windowSymbol);

// The live trade filter on the exchange text. Regional on: everything not hidden; off: the listed
// exchanges. Walks the hidden names in place (no copy per trade).
template <class Names>
bool PassesTosExchange(std::string_view exchange, bool regional, const Names& hidden, std::string_view windowSymbol)
{
    if (!regional)
        return PassesTosListedExchange(exchange, windowSymbol);
    for (const std::string& name : hidden)
        if (name == exchange)
            return false;
    return true;
}

// The start time box: "" means 06:00; "H" or "H:M". False when the hour is outside 0-23 or the
// minute outside 0-59.
bool ParseTosStartTime(const std::string& text, int& hour, int& minute);

// Start and end (20:00) of a local day given by any instant of it. False for an invalid start time.
bool ComputeTosRange(int64_t dayInstant, const std::string& startText, int32_t& start, int32_t& end);

// One column of the list as saved: display position, heading, width in pixels.
struct TosColumn {
    int position = 0;
    std::string heading;
    int width = 0;
};

// The eight default columns (all centred).
const std::vector<TosColumn>& DefaultTosColumns();

// "count," then "position,heading,width," per column. Parsing appends the columns read so far to out
// and answers false when the count or any part of a triple is missing.
std::string BuildTosColumnText(const std::vector<TosColumn>& columns);
bool ParseTosColumnText(const std::string& text, std::vector<TosColumn>& out);

// The saved settings text: colours "-" columns "-". The colour part is the text before the first "-"
// (the whole text when it has none or that part is empty); the column part runs to the next "-".
void SplitTosSettingsText(const std::string& text, std::string& colours, std::string& columns);

// The picker's text "heading,width," per chosen column.
std::vector<std::pair<std::string, int>> ParseTosPickerText(const std::string& text);
