/*
 * Turns user text into prices, numbers and lists, formats numbers back into text, and picks
 * display values from the sign of a number. The functions do not call one another, so no order of
 * calls is needed. Input that cannot be used gets a default instead of an error: two decimals for
 * an odd precision, an empty list for an empty delimiter, "0" for a sum of two empty texts.
 */
#include "marketdata/FormHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/PriceText.h"
#include "protocol/OrderRecords.h"

BOOL ParsePriceText(const std::string& text, float& price)
{
    if (text.find('.') == std::string::npos)
        ParseFractionPrice(text.c_str(), price);
    else
        price = static_cast<float>(std::strtod(text.c_str(), nullptr));
    return TRUE;
}

std::string GetPriceFormat(short decimals)
{
    if (decimals >= 2 && decimals <= 4)
        return "%." + std::to_string(decimals) + "f";
    return "%.2f";
}

double RoundToPowerOf10(double x, int n)
{
    const double unit = std::pow(10.0, n);
    // Rounding works on the magnitude, and the sign is put back afterwards, so halves move away
    // from zero on both sides: -12.5 with n = 0 becomes floor(13.0) = 13, then -13.
    const double r = unit * std::floor(std::fabs(x) / unit + 0.5);
    return x < 0 ? -r : r;
}

std::string JoinWithBang(const std::string& a, const std::string& b)
{
    return a + "!" + b;
}

std::vector<std::string> SplitStdString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty())
        return pieces;
    std::size_t start = 0;
    // "a,b,c" split at "," gives "a" and "b"; a caller that wants "c" as well must end the text
    // with the delimiter.
    for (std::size_t p = text.find(delimiter); p != std::string::npos; p = text.find(delimiter, p + 1)) {
        pieces.push_back(text.substr(start, p - start));
        start = p + delimiter.size();
    }
    return pieces;
}

std::string AddNumberTexts(const std::string& a, const std::string& b, bool withCommas)
{
    if (a.empty() && b.empty())
        return "0";
    // With one side empty the other text comes back exactly as given, so withCommas has no effect
    // on it.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    auto bare = [](std::string s) {
        std::erase(s, ',');
        return s;
    };
    const std::string ca = bare(a);
    const std::string cb = bare(b);
    // Tested again because a text made of commas alone is empty only once they are stripped.
    if (ca.empty() && cb.empty())
        return "0";
    if (ca.empty())
        return b;
    if (cb.empty())
        return a;
    auto value = [](const std::string& s) { return s == "0" ? 0L : std::strtol(s.c_str(), nullptr, 10); };
    const long sum = value(ca) + value(cb);
    if (sum == 0)
        return "0";
    const std::string text = std::to_string(static_cast<int>(sum));
    return withCommas ? FormatThousands(text) : text;
}

COLORREF GetSignTextColor(int value)
{
    return value > 0 ? RGB(0, 128, 0) : value < 0 ? RGB(255, 0, 0) : RGB(0, 0, 0);
}

COLORREF GetSignTextColorFloat(float value)
{
    return value > 0 ? RGB(0, 128, 0) : value < 0 ? RGB(255, 0, 0) : RGB(0, 0, 0);
}

COLORREF GetSignBackColor(int value)
{
    // The three results differ only by one or two steps of blue, so all look white while code that
    // compares the colour can still tell the sign.
    return value > 0 ? RGB(255, 255, 254) : value < 0 ? RGB(255, 255, 253) : RGB(255, 255, 255);
}

COLORREF GetSignBackColorFloat(float value)
{
    return value > 0 ? RGB(255, 255, 254) : value < 0 ? RGB(255, 255, 253) : RGB(255, 255, 255);
}

BOOL IsExecutionEarlier(const CMsgExecution& a, const CMsgExecution& b)
{
    // Strictly less: two executions with the same time are not earlier than each other, as a sort
    // comparison requires.
    return a.time < b.time;
}

std::list<std::string> GetBasketNames(const std::vector<std::string>& slotNames)
{
    std::string joined;
    for (const auto& name : slotNames)
        if (!name.empty())
            joined += name + ",";
    // Comma list: empty fields inside count, the trailing comma gives no last field.
    std::list<std::string> names;
    // Slots "A", "", "B" join to "A,B," and read back as "A" and "B"; start then equals the size
    // and the loop ends.
    std::size_t start = 0;
    while (start < joined.size()) {
        const std::size_t comma = joined.find(',', start);
        if (comma == std::string::npos) {
            names.push_back(joined.substr(start));
            break;
        }
        names.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}
