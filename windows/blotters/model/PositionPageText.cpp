/*
 * Turns positions and orders into row keys, cell texts and colours, and reads numbers back out of
 * cell texts. The key functions work as pairs: one side joins group and order id around the first
 * "_", the other splits there, so the "_" must stay the separator. The number readers drop the
 * commas that the formatters put in, and the colour functions work from such values or straight
 * from the text. Nothing is stored between calls.
 */
#include "windows/blotters/model/PositionPageText.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "foundation/PriceText.h"

std::string PositionGroupKey(std::string_view symbol)
{
    // "ABCDE" gives "ABC~_" while "ABCD" gives "ABCD_". Long symbols with the same first three
    // letters therefore share a group key, and the full symbol cannot be recovered from it.
    if (symbol.size() > 4)
        return std::string(symbol.substr(0, 3)) + "~_";
    return std::string(symbol) + "_";
}

std::string PositionOrderKey(std::string_view symbol, int32_t orderId)
{
    return PositionGroupKey(symbol) + std::to_string(orderId);
}

std::string PositionKeyStock(std::string_view key)
{
    // Without a "_" find returns npos, and substr then takes the whole key. For a shortened group
    // the result is "ABC~", not the symbol.
    return std::string(key.substr(0, key.find('_')));
}

std::string PositionKeyGroup(std::string_view key)
{
    const std::size_t at = key.find('_');
    return at == std::string_view::npos ? std::string() : std::string(key.substr(0, at + 1));
}

bool IsPositionOrderKey(std::string_view key)
{
    // The search comes first because back() must not be called on an empty key; a key in which "_"
    // was found has at least one character.
    return key.find('_') != std::string_view::npos && key.back() != '_';
}

int32_t PositionKeyOrderId(std::string_view key)
{
    const std::size_t at = key.find('_');
    // A key that starts with "_" has no group before it and counts as no order key, so "_12" gives
    // 0 and "ABCD_12" gives 12.
    if (at == std::string_view::npos || at == 0)
        return 0;
    return static_cast<int32_t>(std::atol(std::string(key.substr(at + 1)).c_str()));
}

std::string PositionSideText(std::string_view side, std::string_view feedName)
{
    std::string text(side);
    if (side == "ORDERS" || feedName.empty())
        return text;
    text += '_';
    if (feedName.size() > 4)
        text += std::string(feedName.substr(0, 3)) + "~";
    else
        text += feedName;
    return text;
}

std::string PositionIntText(double value)
{
    std::string text;
    FormatNumber(value, text, false, false, false, 0, true);
    return text;
}

std::string PositionPriceText(double value, bool fourDecimals)
{
    std::string text;
    FormatNumber(value, text, true, true, false, fourDecimals ? 4 : 2, true);
    return text;
}

std::string PositionAverageText(double value, bool fourDecimals)
{
    std::string text;
    FormatMoney(value, text, fourDecimals ? 4 : 2, false, true);
    return text;
}

std::string PositionMoneyText(double value)
{
    std::string text;
    FormatMoney(value, text, 2, false, true);
    return text;
}

namespace {

std::string WithoutCommas(std::string_view text)
{
    std::string bare;
    bare.reserve(text.size());
    for (char ch : text)
        if (ch != ',')
            bare += ch;
    return bare;
}

}  // namespace

int64_t PositionCellInt(std::string_view text)
{
    // Parsing stops at the first character that cannot belong to an integer, so "1,234.50" reads
    // 1234.
    return std::atoll(WithoutCommas(text).c_str());
}

double PositionCellNumber(std::string_view text)
{
    return std::atof(WithoutCommas(text).c_str());
}

PositionColor ValueColor(double value)
{
    return value > 0 ? PositionColor::Long : value < 0 ? PositionColor::Short : PositionColor::Flat;
}

PositionColor MoneyColor(double value)
{
    // Truncation goes toward zero: -0.75 becomes negative zero, which compares equal to 0 and is
    // Flat, while -1.20 becomes -1 and is Short.
    return ValueColor(std::trunc(value));
}

// Compares the whole text, so a side that still carries its destination, such as "SELL_ARCA", gets
// None. Callers pass the bare side name.
PositionColor OrderRowColor(std::string_view sideText)
{
    if (sideText == "BUY" || sideText == "COVER")
        return PositionColor::Buy;
    if (sideText == "SELL")
        return PositionColor::Sell;
    if (sideText == "SHORT")
        return PositionColor::PosShortOrder;
    if (sideText == "ORDERS")
        return PositionColor::Flat;
    return PositionColor::None;
}

namespace {

// The sign of a plain decimal text ("-1,234.50"): -1, 0 or 1 as its number's; nullopt for any other
// text, which is then parsed. The totals are read on every execution, and a scan is a tenth of a parse.
std::optional<int> PlainDecimalSign(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    bool digits = false, nonZero = false, point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            digits = true;
            nonZero = nonZero || ch != '0';
        } else if (ch == '.' && !point) {
            // A comma after the point, a second point or any other character ends the scan with
            // nullopt, leaving the decision to the full parse.
            point = true;
        } else if (ch != ',' || point) {
            return std::nullopt;
        }
    }
    // An empty text or a lone "-" has no sign to report.
    if (!digits)
        return std::nullopt;
    // The minus counts only beside a nonzero digit, so "-0.00" gives 0 and is coloured Flat.
    return nonZero ? (negative ? -1 : 1) : 0;
}

}  // namespace

PositionColor TotalsColor(std::string_view text, bool buySide)
{
    const std::optional<int> sign = PlainDecimalSign(text);
    const double value = sign ? static_cast<double>(*sign) : PositionCellNumber(text);
    if (value == 0)
        return PositionColor::Flat;
    if (value > 0)
        return buySide ? PositionColor::Long : PositionColor::Short;
    return PositionColor::Short;
}

// Dividing by the absolute share count keeps the sign of the P&L for short rows too: 150 on -300
// shares reads 0.50. For 2 option contracts the divisor is 200, so 150 reads 0.75.
PRICE_DELTA PositionPriceDelta(std::string_view receivedText, double openPnl, int32_t shares, bool option,
                               bool fourDecimals)
{
    PRICE_DELTA delta;
    if (!receivedText.empty()) {
        delta.text = std::string(receivedText);
        delta.value = PositionCellNumber(receivedText);
    } else {
        delta.value = openPnl;
        const double perShare = std::fabs(static_cast<double>(shares) * (option ? 100 : 1));
        // A row open only through market-on-close shares carries 0 shares of its own.
        delta.text = openPnl != 0 && perShare != 0 ? PositionAverageText(openPnl / perShare, fourDecimals) : "0";
    }
    // A loss of less than half the last digit per share shows as no delta at all.
    if (delta.text == "-0.00" || delta.text == "-0.0000" || (receivedText.empty() && delta.text == "0" && openPnl < 0)) {
        delta.text = "0";
        // The value may still be negative here, so a caller has to look at flat before it picks a
        // colour by value.
        delta.flat = true;
    }
    return delta;
}

// 100 shares at 10.00 joined by 300 at 11.00 give (1000 + 3300) / 400 = 10.75. The sums run in
// double and only the result is narrowed to float.
float PositionAverage(int64_t total, float average, int32_t shares, float price)
{
    const int64_t after = total + shares;
    if (after == 0)
        return average;
    return static_cast<float>((static_cast<double>(total) * average + static_cast<double>(shares) * price) /
                              static_cast<double>(after));
}

bool IsMocOrder(const CMsgOrder& order)
{
    return order.orderType == 1 && order.timeInForce == 99998;
}

namespace {

int32_t SignedMocShares(const CMsgOrder& order)
{
    return order.side == 2 || order.side == 3 ? -order.quantity : order.quantity;
}

}  // namespace

// A symbol without such orders has no entry, while one whose buys and sells cancel out has an
// entry of 0. The transparent std::less<> lets callers look up a string_view without building a
// string.
std::map<std::string, int32_t, std::less<>> PositionMocMap(const std::vector<CMsgOrder>& orders)
{
    std::map<std::string, int32_t, std::less<>> moc;
    for (const CMsgOrder& order : orders)
        if (IsMocOrder(order))
            moc[std::string(order.Symbol())] += SignedMocShares(order);
    return moc;
}

// Gives the sum PositionMocMap would hold for this symbol, or 0 where the map has no entry. It
// scans all orders on each call, so the map suits a pass over many symbols.
int32_t PositionMocShares(const std::vector<CMsgOrder>& orders, std::string_view symbol)
{
    int32_t sum = 0;
    for (const CMsgOrder& order : orders)
        if (IsMocOrder(order) && order.Symbol() == symbol)
            sum += SignedMocShares(order);
    return sum;
}

const char* PositionSideName(int64_t shares)
{
    return shares > 0 ? "Long" : shares < 0 ? "Short" : "Closed";
}
