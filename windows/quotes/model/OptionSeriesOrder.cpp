/*
 * Splits series keys into tokens and ranks two keys for three sort orders. The public comparators
 * differ only in the token sequence they hand to Before, which splits both keys and lets the first
 * unequal token decide. Root goes by bytes, expiry by year and then month, strike by numeric
 * value. Nothing is kept between calls, so a sort splits both keys again at each comparison.
 */
#include "windows/quotes/model/OptionSeriesOrder.h"

#include <cstdlib>
#include <cstring>

#include "foundation/CParser.h"

SERIES_TOKENS SplitSeriesKey(const std::string& key)
{
    SERIES_TOKENS out;
    CParser parser(key.c_str(), 1);
    // A null token leaves its field at the empty default, so "XYZ 0109" yields an empty strike.
    if (const char* t = parser.NextToken(" "))
        out.root = t;
    if (const char* t = parser.NextToken(" "))
        out.expiry = t;
    if (const char* t = parser.NextToken(" "))
        out.strike = t;
    return out;
}

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::string MonthCode(const std::string& expiry) { return expiry.substr(0, 2); }
std::string YearCode(const std::string& expiry)
{
    return expiry.size() < 2 ? expiry : expiry.substr(expiry.size() - 2);
}

enum class Token { Root, Expiry, Strike };

int CompareToken(Token token, const SERIES_TOKENS& a, const SERIES_TOKENS& b)
{
    switch (token) {
    case Token::Root:
        return Sign(a.root.compare(b.root));
    case Token::Expiry:
        return a.expiry == b.expiry ? 0 : CompareExpiryTokens(a.expiry, b.expiry);
    case Token::Strike:
        return a.strike == b.strike ? 0 : CompareStrikeTokens(a.strike, b.strike);
    }
    return 0;
}

bool Before(const std::string& a, const std::string& b, Token first, Token second, Token third)
{
    const SERIES_TOKENS ta = SplitSeriesKey(a);
    const SERIES_TOKENS tb = SplitSeriesKey(b);
    for (Token token : {first, second, third}) {
        const int c = CompareToken(token, ta, tb);
        if (c != 0)
            return c < 0;
    }
    // Keys equal in all three tokens must answer false, because a sort needs a key never to come
    // before itself.
    return false;
}

}  // namespace

// The year outranks the month although it stands last in the token: "1208" sorts before "0109"
// because "08" is below "09".
int CompareExpiryTokens(const std::string& a, const std::string& b)
{
    const int month = Sign(MonthCode(a).compare(MonthCode(b)));
    const int year = Sign(YearCode(a).compare(YearCode(b)));
    return year != 0 ? year : month;
}

int CompareStrikeTokens(const std::string& a, const std::string& b)
{
    // Comparing values instead of text puts "5" before "30". Once either strike has a point both
    // are read as doubles, so "5" and "5.0" compare as 0.
    if (a.find('.') == std::string::npos && b.find('.') == std::string::npos) {
        const long x = std::strtol(a.c_str(), nullptr, 10);
        const long y = std::strtol(b.c_str(), nullptr, 10);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // A text that reads as no number ("nan") counts as 0, so the order stays an order.
    double x = std::strtod(a.c_str(), nullptr);
    double y = std::strtod(b.c_str(), nullptr);
    if (x != x)
        x = 0;
    if (y != y)
        y = 0;
    return x < y ? -1 : (y < x ? 1 : 0);
}

bool CompareSeriesByMonth(const std::string& a, const std::string& b)
{
    return Before(a, b, Token::Expiry, Token::Strike, Token::Root);
}

bool CompareSeriesByStrike(const std::string& a, const std::string& b)
{
    return Before(a, b, Token::Strike, Token::Expiry, Token::Root);
}

bool CompareSeriesBySymbol(const std::string& a, const std::string& b)
{
    return Before(a, b, Token::Root, Token::Expiry, Token::Strike);
}
