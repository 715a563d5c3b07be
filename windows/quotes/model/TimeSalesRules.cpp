/*
 * Prepares time and sales data for display and reads the window's saved texts. Prices are rounded
 * and then classed against the last quotes, exchange letters become names that the filter tests,
 * and a start time becomes a range within one day. The settings text is first cut into colours and
 * columns, and the column part is then parsed as a counted comma list. ReadInt and SplitCommas
 * serve the parsers, which report bad input through their result or fall back to a default.
 */
#include "windows/quotes/model/TimeSalesRules.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/CClock.h"

// The float nearest 0.29 lies just below it, so plain truncation would give 0.28; the nudge lifts
// it to 0.2901 and the result is 0.29. A real fraction is still cut: 12.349 becomes 12.34.
float RoundTosPrice(float price)
{
    return static_cast<float>(std::trunc((static_cast<double>(price) + 0.0001) * 100.0) / 100.0);
}

uint8_t ClassifyPrint(float p, TosSide side, float b, float a, uint8_t q)
{
    switch (side) {
    case TosSide::Trade: {
        uint8_t c = 0x00;
        if (b > 0 && p < b)
            c |= 0x20;
        if (a > 0 && p == a)
            c |= 0x10;
        if (a > 0 && p > a)
            c |= 0x30;
        if (b > 0 && a > 0 && b < p && p < a)
            c |= 0x40;
        return c;
    }
    case TosSide::Bid:
        if (!(b > 0))
            return 0x00;
        // An unchanged quote keeps the previous class, so a row repeating the price looks like the
        // one before it.
        return p < b ? 0x60 : p > b ? 0x50 : q;
    case TosSide::Ask:
        if (!(a > 0))
            return 0x00;
        return p < a ? 0x7F : p > a ? 0x70 : q;
    }
    return 0x00;
}

// Only capital letters match; any other letter is settled by the market number.
std::string ExchangeFromCode(char letter, int32_t market)
{
    switch (letter) {
    case 'A': return "AMX";
    case 'B': return "BOS";
    case 'C': return "CIN";
    case 'D': return "ADF";
    case 'E': return "CQS";
    case 'I': return "INET";
    case 'M': return "CHI";
    case 'N': return "NYS";
    case 'P': return "PSE";
    case 'T': return "NAS";
    case 'W': return "CBO";
    case 'X': return "PHL";
    default: break;
    }
    return market == 2 ? "NYS" : market == 1 ? "NAS" : "";
}

namespace {
bool IsNasdaqForm(std::string_view s)
{
    return s.size() >= 4 && s.find('.') == std::string_view::npos && s.find('$') == std::string_view::npos;
}
}  // namespace

// "NAS" depends on the window's symbol: "ABCD" passes, while "XYZ" is too short and "ABC.D" has a
// point.
bool PassesTosListedExchange(std::string_view exchange, std::string_view windowSymbol)
{
    if (exchange == "NYS" || exchange == "AMX")
        return true;
    return exchange == "NAS" && IsNasdaqForm(windowSymbol);
}

namespace {
// A whole decimal number (blanks around it allowed); false for anything else.
bool ReadInt(std::string_view text, int& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Nine characters at most keep the value within 999,999,999, so the int sum below cannot
    // overflow. On failure out is left as it was, which callers rely on for their defaults.
    if (text.empty() || text.size() > 9)
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return false;
    int v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}
}  // namespace

// Defaults are set first and an empty part leaves its own in place: "9" is 9:00 and ":30" is 6:30.
// A second colon ends up in the minute part and makes it unreadable. After false the outputs may
// hold rejected values.
bool ParseTosStartTime(const std::string& text, int& hour, int& minute)
{
    hour = 6;
    minute = 0;
    const size_t colon = text.find(':');
    const std::string_view all(text);
    const std::string_view h = all.substr(0, colon);
    const std::string_view m = colon == std::string::npos ? std::string_view() : all.substr(colon + 1);
    if (!h.empty() && !ReadInt(h, hour))
        return false;
    if (!m.empty() && !ReadInt(m, minute))
        return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool ComputeTosRange(int64_t dayInstant, const std::string& startText, int32_t& start, int32_t& end)
{
    int hour = 0, minute = 0;
    if (!ParseTosStartTime(startText, hour, minute))
        return false;
    const LOCAL_TIME day = CClock::ToLocal(dayInstant * 1000);
    // Both ends are built from the same local date, so the time of day within dayInstant has no
    // effect on the range.
    start = static_cast<int32_t>(CClock::FromLocal(day.year, day.month, day.day, hour, minute, 0));
    end = static_cast<int32_t>(CClock::FromLocal(day.year, day.month, day.day, 20, 0, 0));
    return true;
}

const std::vector<TosColumn>& DefaultTosColumns()
{
    static const std::vector<TosColumn> columns = {
        {0, "Date", 50}, {1, "Time", 60}, {2, "Exg", 40},  {3, "Price", 50},
        {4, "Size", 40}, {5, "Bid", 50},  {6, "Ask", 60}, {7, "Sizes", 50},
    };
    return columns;
}

// One column {0, "Date", 50} gives "1,0,Date,50,". Headings are not escaped, so a comma in one
// would shift the fields after it, and ParseTosColumnText refuses an empty one.
std::string BuildTosColumnText(const std::vector<TosColumn>& columns)
{
    std::string text = std::to_string(columns.size()) + ",";
    for (const TosColumn& c : columns)
        text += std::to_string(c.position) + "," + c.heading + "," + std::to_string(c.width) + ",";
    return text;
}

namespace {
// A closing comma adds no empty part, but adjacent commas do: "a,,b," gives "a", "" and "b". The
// parts are views into the text, which must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (from < text.size()) {
        const size_t comma = text.find(',', from);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(from));
            break;
        }
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}
}  // namespace

// out is not cleared, so pass an empty vector for a fresh list. In "2,0,Date,50," the second
// triple is missing: Date is appended and the answer is false.
bool ParseTosColumnText(const std::string& text, std::vector<TosColumn>& out)
{
    const std::vector<std::string_view> parts = SplitCommas(text);
    int count = 0;
    if (parts.empty() || !ReadInt(parts[0], count) || count < 0)
        return false;
    size_t at = 1;
    for (int i = 0; i < count; ++i, at += 3) {
        TosColumn c;
        if (at + 2 >= parts.size())
            return false;
        if (!ReadInt(parts[at], c.position) || parts[at + 1].empty() || !ReadInt(parts[at + 2], c.width))
            return false;
        c.heading.assign(parts[at + 1]);
        out.push_back(std::move(c));
    }
    return true;
}

// "c-k-z" gives colours "c" and columns "k". A leading dash, as in "-k", leaves the whole text in
// colours and still puts "k" in columns.
void SplitTosSettingsText(const std::string& text, std::string& colours, std::string& columns)
{
    const size_t dash = text.find('-');
    colours = dash == std::string::npos || dash == 0 ? text : text.substr(0, dash);
    columns.clear();
    if (dash == std::string::npos)
        return;
    const size_t next = text.find('-', dash + 1);
    columns = text.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}

// A width that cannot be read becomes 0, and a last heading without a width is dropped:
// "Date,50,Time" gives one pair.
std::vector<std::pair<std::string, int>> ParseTosPickerText(const std::string& text)
{
    std::vector<std::pair<std::string, int>> out;
    const std::vector<std::string_view> parts = SplitCommas(text);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        int width = 0;
        ReadInt(parts[i + 1], width);
        out.emplace_back(std::string(parts[i]), width);
    }
    return out;
}
