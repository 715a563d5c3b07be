/*
 * Works out what the order entry window shows and accepts from the values handed in, keeping no
 * state between calls. Real-time and stepped prices are both computed as doubles, floored at zero
 * and written by EditPriceText, so they are formatted alike. A hotkey step takes two calls: one
 * maps the command to a signed amount, the other applies that amount to the field's reading. The
 * character rules judge one keystroke at a time.
 */
#include "windows/orderentry/model/OrderEntryRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/PriceText.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedNumber.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/PrintRule.h"
#include "platform/core/NumberRead.h"
#include "protocol/NameTables.h"

SUBMIT_FACE SubmitFaceForSide(const std::string& sideText)
{
    // The match is exact and case-sensitive, so "buy" gets the neutral Submit face.
    if (sideText == "BUY")
        return {"BUY", RGB(0, 255, 0), false};
    if (sideText == "SELL")
        return {"SELL", RGB(255, 0, 0), true};
    if (sideText == "SHORT")
        return {"SHORT", RGB(128, 0, 255), true};
    return {"Submit", RGB(236, 233, 216), true};
}

PriceEdits PriceEditsForType(int orderType)
{
    switch (orderType) {
    case ORDER_TYPE_MARKET:
    case ORDER_TYPE_HUNT_MARKET:
        return PriceEdits::None;
    case ORDER_TYPE_LIMIT:
    case ORDER_TYPE_DIRECT_PLUS:
    case ORDER_TYPE_HUNT_LIMIT:
        return PriceEdits::LimitOnly;
    case ORDER_TYPE_STOP_MARKET:
        return PriceEdits::StopOnly;
    default:
        return PriceEdits::Unchanged;
    }
}

int DefaultTypeForDestination(int destination, int defaultFeed, int sessionDefaultType)
{
    // This test comes first, so a default feed of DEST_HUNT still takes the session's type.
    if (destination == defaultFeed)
        return sessionDefaultType;
    return destination == DEST_HUNT ? ORDER_TYPE_HUNT_LIMIT : ORDER_TYPE_LIMIT;
}

RESERVE_STATE ReserveRule(bool updateMode, const std::string& sideText, int orderType, int reserveSize)
{
    const bool open = !updateMode && sideText != "SHORT" &&
                      (orderType == ORDER_TYPE_MARKET || orderType == ORDER_TYPE_LIMIT);
    if (!open)
        return {false, "0"};
    return {true, reserveSize == 0 ? std::string("0") : std::to_string(reserveSize)};
}

std::string TranslateDestinationName(const std::string& name)
{
    // The aliases must be tested before the length rule: "PSE" and "CIN" have three characters and
    // would otherwise become SDOT. An empty name does end up as SDOT.
    const std::string upper = UpperCase(name);
    if (upper == "PSE" || upper == "ARCX")
        return "ARCA";
    if (upper == "CIN" || upper == "NSDQ")
        return "INET";
    if (upper == "BATX")
        return "BATS";
    return name.size() <= 3 ? "SDOT" : "SUMO";
}

std::string OrderEntryTitle(const std::string& symbol, bool updateMode, bool linked, const std::string& linkText)
{
    // A linked window ignores updateMode and is titled as an entry.
    if (linked)
        return "Order Entry - " + symbol + " - linked as " + linkText;
    return (updateMode ? "Order Update - " : "Order Entry - ") + symbol;
}

std::string EditPriceText(double price)
{
    if (price == 0)
        return "0";
    // A worked-out price (a box's number plus a step or an offset) is the four-decimal price it stands
    // for, held as the float the order will carry: shown as every price is ("4096.07", "1234.50").
    std::string text;
    // Rounding happens before the narrowing to float: 12.34567 becomes 123456.7, then 123457, then
    // 12.3457.
    FormatNumber(static_cast<float>(std::round(price * 10000.0) / 10000.0), text, true, true, false, 4, false);
    return text;
}

std::string BoxPriceText(double price, int precision)
{
    std::string text;
    FormatNumber(price, text, true, true, false, precision, true);
    return text;
}

double ReadBoxPrice(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    // Dropping the commas lets "4,096.07" be read whole as 4096.07.
    for (char c : text)
        if (c != ',')
            plain += c;
    return ReadDouble(plain);
}

std::string RealTimePriceText(bool useLast, bool passiveStyle, bool sellSide, const std::string& lastBox,
                              const std::string& bidBox, const std::string& askBox, double offset)
{
    const std::string* base = &lastBox;
    if (!useLast) {
        if (passiveStyle)
            base = sellSide ? &bidBox : &askBox;
        else
            base = sellSide ? &askBox : &bidBox;
    }
    const double value = ReadBoxPrice(*base);
    // A base of 0 means there is no price to follow, so the offset alone never becomes a price.
    if (value == 0)
        return std::string();
    // A base of 10.00 with an offset of -0.05 gives 9.95; an offset of -12 gives "0".
    return EditPriceText(std::max(0.0, value + offset));
}

bool AcceptsPrintForLast(int32_t feed, const std::string& exchange, bool nasdaqSymbol, bool primaryOnly)
{
    return PrintCounts({nasdaqSymbol, exchange, feed, primaryOnly, false}, kOrderTicketPrints);
}

double PriceStepForCommand(int command)
{
    // The distance from the first command of a range is the index here, so the command ids must
    // stay consecutive and in this order. Command 612 is 2 past 610 and gives -0.05.
    static constexpr double kSteps[] = {0.1, 0.01, 0.05, 0.005, 0.001};
    if (command >= CMD_INCREASE_PRICE_P1 && command <= CMD_INCREASE_PRICE_P001)
        return kSteps[command - CMD_INCREASE_PRICE_P1];
    if (command >= CMD_DECREASE_PRICE_P1 && command <= CMD_DECREASE_PRICE_P001)
        return -kSteps[command - CMD_DECREASE_PRICE_P1];
    return 0;
}

std::optional<std::string> StepPriceText(const FIELD_READING& price, double delta)
{
    if (!price.Taken() || price.value == 0)
        return std::nullopt;
    const std::string next = EditPriceText(std::max(0.0, price.value + delta));
    // Compares the texts, not the numbers, because a step can vanish in the float: near 100000
    // neighbouring floats are about 0.008 apart, so adding 0.001 shows the same price and counts
    // as no change.
    if (next == EditPriceText(price.value))
        return std::nullopt;
    return next;
}

int SizeStepForCommand(int command, int customSize, bool& handled)
{
    // Set up front and cleared only for foreign commands, so a custom step with no usable size
    // returns 0 yet still counts as handled.
    handled = true;
    switch (command) {
    case CMD_INCREASE_SIZE_TO_NEXT_100:
        return 100;
    case CMD_INCREASE_SIZE_TO_NEXT_1000:
        return 1000;
    case CMD_REDUCE_SIZE_TO_NEXT_100:
        return -100;
    case CMD_REDUCE_SIZE_TO_NEXT_1000:
        return -1000;
    case CMD_INCREASE_SIZE_TO_NEXT_CUSTOM:
        return customSize > 0 ? customSize : 0;
    case CMD_REDUCE_SIZE_TO_NEXT_CUSTOM:
        return customSize > 0 ? -customSize : 0;
    default:
        handled = false;
        return 0;
    }
}

std::optional<std::string> StepSizeText(const FIELD_READING& size, int delta)
{
    if (size.Refused())
        return std::nullopt;
    // The step is added as it is, with no rounding to a multiple: 150 plus 100 gives 250, and 50
    // minus 100 stops at 0. The wide type keeps a large size from overflowing.
    const long long value = static_cast<long long>(size.Taken() ? size.value : 0) + delta;
    return std::to_string(value < 0 ? 0 : value);
}

CharRule SymbolCharRule(UINT ch)
{
    return IsLetterChar(ch) || ch == kBackspace || ch == '.' || ch == '-' ? CharRule::Pass : CharRule::Beep;
}

CharRule PriceCharRule(UINT ch)
{
    // The range test must precede the cast: narrowed to a char, a code such as 0x131 would turn
    // into the digit 0x31.
    return ch == kBackspace || (ch < 0x80 && TypedNumberTakesChar(PriceField("Price"), static_cast<char>(ch)))
               ? CharRule::Pass
               : CharRule::Beep;
}

CharRule SignedPriceCharRule(UINT ch)
{
    return ch == kBackspace || (ch < 0x80 && TypedNumberTakesChar(SignedPriceField("Offset"), static_cast<char>(ch)))
               ? CharRule::Pass
               : CharRule::Beep;
}

CharRule ScaleCountCharRule(const std::string& text, UINT ch)
{
    if (ch == kBackspace)
        return CharRule::Pass;
    if (!IsDigitChar(ch))
        return CharRule::Beep;
    // With "1" in the box, typing 0 makes 10 and passes, while typing 1 makes 11 and beeps. The
    // digit is tried at the end of the text wherever the caret stands.
    const std::string next = text + static_cast<char>(ch);
    const long value = ReadLong(next);
    return value >= 0 && value <= 10 ? CharRule::Pass : CharRule::Beep;
}

bool IsDigitChar(UINT ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsLetterChar(UINT ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
