#include "marketdata/OrderStrings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::string TimeOfDayText(const LOCAL_TIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

}  // namespace

std::string MakeOrderTag(const std::string& addressText, int side)
{
    std::string tag = TimeOfDayText(CClock::LocalTime());
    tag += SideLetter(side);
    tag += addressText;
    return tag;
}

std::string MakeBasketOrderId()
{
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
    auto stamp = [](const std::string& s) { return s.substr(0, 9); };
    if (TimeOfDayText(CClock::LocalTime()) < stamp(entries.back())) {
        entries.clear();
        return true;
    }
    auto it = entries.end();
    --it;
    std::string later = stamp(*it);
    while (it != entries.begin()) {
        --it;
        const std::string current = stamp(*it);
        if (current > later) {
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
    if (ContainsText(s, "BUY"))
        return 1;
    if (ContainsText(s, "SELL"))
        return 2;
    if (ContainsText(s, "SHORT"))
        return 3;
    return 0;
}

int OrderTypeFromOrderString(const std::string& s)
{
    if (s.empty())
        return 0;
    if (ContainsText(s, "LIMIT") || ContainsText(s, "BOX"))
        return ContainsText(s, "HUNT") ? 105 : 2;
    if (ContainsText(s, "MARKET"))
        return ContainsText(s, "HUNT_MARKET") ? 104 : 1;
    if (ContainsText(s, "DIRECT+"))
        return 14;
    return 0;
}

int TimeInForceFromOrderString(const std::string& s)
{
    if (ContainsText(s, "DAY"))
        return 99999;
    if (ContainsText(s, "IOC"))
        return 0;
    if (ContainsText(s, "FOK"))
        return 99997;
    if (ContainsText(s, "OPG"))
        return 99995;
    if (ContainsText(s, "CLO"))
        return 99998;
    return 0;
}

std::string DestinationFromOrderString(const std::string& s)
{
    static const char* const names[] = {"INET", "ARCA", "BATS", "EDGX", "EDGA", "NITE",
                                        "CSFB", "SUMO", "SDOT", "HUNT", "VENUE"};
    for (const char* name : names)
        if (ContainsText(s, name))
            return name;
    return "";
}

int GetQuantityFromOrderString(const std::string& s)
{
    if (s.empty())
        return 0;
    std::size_t best = std::string::npos;
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::size_t p = s.find(digit);
        if (p == std::string::npos)
            continue;
        if (best == std::string::npos || p < best) {
            best = p;
            // A number right after "=" or inside a price ("0.05") is no size.
            const char before = p < 2 ? s[0] : s[p - 2];
            if (before == '=' || before == '.' || before == '0')
                best = std::string::npos;
        }
    }
    if (best == std::string::npos)
        return 0;
    int value = 0;
    for (std::size_t i = best; i < s.size() && i < best + 4 && s[i] >= '0' && s[i] <= '9'; ++i)
        value = value * 10 + (s[i] - '0');
    return value;
}

float GetCustOffsetFromOrderString(const std::string& s)
{
    const std::size_t p = s.find("_CUST=");
    if (p == std::string::npos)
        return 0.0f;
    const std::string field = s.substr(p + 6, 4);
    return static_cast<float>(std::strtod(field.c_str(), nullptr));
}

std::string FormatSymbolCountMap(const std::map<std::string, int>& symbols, bool withCounts, bool angleBrackets,
                                 bool spaced)
{
    const std::string sep = spaced ? " " : "";
    const char* open = "<";
    const char* close = ">";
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
    const int lot = shares / 100 * 100;
    int result;
    if (up)
        result = lot + 100;
    else
        result = (shares % 100 == 0) ? shares - 100 : lot;
    return result < 0 ? 0 : result;
}
