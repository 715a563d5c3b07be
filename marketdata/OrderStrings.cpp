/*
 * Builds identifiers from the clock, trims lists stamped with the same time format, reads the
 * parts of a trader-key order string and formats subscription maps for the log. Tags and list
 * trimming share one nine-digit time text, so the width of that text and the length compared while
 * trimming must change together. The order-string readers hold no state and parse the whole string
 * on each call, mostly by handing it to the trader-key parser.
 */
#include "marketdata/OrderStrings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hotkeys/KeyCodeTokens.h"
#include "hotkeys/TraderKeys.h"
#include "platform/core/CClock.h"

namespace {

char SideLetter(int side)
{
    switch (side) {
    case 1: return 'B';
    case 2: return 'S';
    case 3: return 'H';
    case 4: return 'C';
    default: return 'N';
    }
}

// Zero padding gives nine digits for a time of day, 09:05:07.042 becoming "090507042", so
// comparing two such texts as strings also compares the times.
std::string TimeOfDayText(const LOCAL_TIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

}  // namespace

std::string MakeOrderTag(const std::string& addressText, int side)
{
    // At 14:03:09.250 a short sale (side 3) gets "140309250H" followed by the address text.
    std::string tag = TimeOfDayText(CClock::LocalTime());
    tag += SideLetter(side);
    tag += addressText;
    return tag;
}

std::string MakeBasketOrderId()
{
    // All fields come from one reading; separate readings could straddle midnight and pair one
    // day's date with the other day's time.
    const LOCAL_TIME t = CClock::LocalTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "B%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buf;
}

bool TrimTimeStampedList(std::list<std::string>& entries)
{
    if (entries.empty())
        return false;
    // Nine characters is the width TimeOfDayText writes; whatever follows the time in an entry
    // plays no part in the comparison.
    auto stamp = [](const std::string& s) { return s.substr(0, 9); };
    if (TimeOfDayText(CClock::LocalTime()) < stamp(entries.back())) {
        entries.clear();
        return true;
    }
    auto it = entries.end();
    --it;
    std::string later = stamp(*it);
    // Walks from the newest entry back and stops at the first one whose time is later than its
    // successor's, which marks a change of day. For times 0930, 1545, 0915, 1000 the walk stops at
    // 1545, and the first two entries go.
    while (it != entries.begin()) {
        --it;
        const std::string current = stamp(*it);
        if (current > later) {
            // The end of an erase range is exclusive, so std::next is needed to remove the entry
            // at it as well.
            entries.erase(entries.begin(), std::next(it));
            return true;
        }
        later = current;
    }
    return false;
}

bool ContainsText(const std::string& text, const char* token)
{
    if (text.empty() || !token || !*token)
        return false;
    return text.find(token) != std::string::npos;
}

int GetSideFromOrderString(const std::string& s)
{
    return ParseTraderKeyOrder(s).side;
}

int OrderTypeFromOrderString(const std::string& s)
{
    return ParseTraderKeyOrder(s).orderType;
}

int TimeInForceFromOrderString(const std::string& s)
{
    return ParseTraderKeyOrder(s).timeInForce;
}

std::string DestinationFromOrderString(const std::string& s)
{
    return std::string(KeyCodeDestination(s));
}

int GetQuantityFromOrderString(const std::string& s)
{
    return KeyCodeQuantity(s);
}

float GetCustOffsetFromOrderString(const std::string& s)
{
    float offset = 0.0f;
    ForEachKeyCodeToken(s, [&](std::string_view t) {
        if (t.substr(0, 5) != "CUST=")
            return false;
        // Four characters at most: an offset the editor writes as "%.2f" reads whole, a longer one
        // is cut to cents instead of producing a sub-penny price.
        char field[5] = {};
        // The array is one longer than the copy and starts zeroed, so the text stays terminated; a
        // bare "CUST=" copies nothing and reads as 0.
        t.substr(5, 4).copy(field, 4);
        offset = static_cast<float>(std::strtod(field, nullptr));
        return true;
    });
    return offset;
}

std::string FormatSymbolCountMap(const std::map<std::string, int>& symbols, bool withCounts, bool angleBrackets,
                                 bool spaced)
{
    const std::string sep = spaced ? " " : "";
    const char* open = "<";
    const char* close = ">";
    // Round brackets apply only with counts. With counts, no angle brackets and spacing, AAA=2 and
    // BBB=1 give "{ (AAA,2), (BBB,1) }"; an empty map gives "{ }" when spaced and "{}" otherwise.
    if (withCounts && !angleBrackets) {
        open = "(";
        close = ")";
    }
    std::string body;
    for (const auto& [symbol, count] : symbols) {
        if (!body.empty())
            body += "," + sep;
        if (withCounts)
            body += open + symbol + "," + std::to_string(count) + close;
        else
            body += symbol;
    }
    std::string result = "{" + sep + body;
    if (!body.empty())
        result += sep;
    return result + "}";
}

std::string FormatSymbolTimeMap(const std::map<std::string, std::time_t>& symbols)
{
    std::string body;
    for (const auto& [symbol, time] : symbols) {
        // Times print in the machine's local zone, without a date.
        std::tm tm{};
        localtime_r(&time, &tm);
        char buf[16];
        std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
        if (!body.empty())
            body += ", ";
        body += "<" + symbol + "," + buf + ">";
    }
    return "{ " + body + (body.empty() ? "" : " ") + "}";
}

int RoundToLot(int shares, bool up)
{
    if (shares < 0)
        return 0;
    // Integer division drops the odd shares: 250 has lot 200, so up gives 300 and down 200. An
    // exact 300 still moves, to 400 or 200.
    const int lot = shares / 100 * 100;
    int result;
    if (up)
        result = lot + 100;
    else
        result = (shares % 100 == 0) ? shares - 100 : lot;
    // Stepping down from 0 would give -100, so the result stops at 0.
    return result < 0 ? 0 : result;
}
