/*
 * Turns a trader's risk record into an editable form and an edited form back into a record to
 * send, with readable lines telling what differs. TraderLimitsForm gives each figure twice, as the
 * text shown and as the number that text stands for. BuildTraderLimitsChanges then compares the
 * texts to write the lines but sends the numbers. RefusedTraderLimit has to be asked first,
 * because a refused figure would go out as 0. The functions share no state, so everything passes
 * through the record, the form and the output arguments.
 */
#include "windows/risk/model/RiskTraderLimits.h"

#include "foundation/TextHelpers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Blanks round a typed limit or a stock filter, which a change line does not count.
constexpr const char* kLimitBlanks = " \t\r\n";

// Indexed by RISK_LIMIT_FIELD, so the order must follow that enum or a change is reported under
// another field's name. A field added to the enum without a prefix here would leave a null
// pointer, which AddLine cannot append.
constexpr const char* kPrefixes[RL_FIELD_COUNT] = {
    "'Short Rule Mult' changed from ",      "'Balance' changed from ",
    "'Soft Multiplier' changed from ",      "'Hard Multiplier' changed from ",
    "'Max Gross Loss' changed from ",       "'Max Number Positions' changed from ",
    "'Max Position Size' changed from ",    "'Max Order Size' changed from ",
    "'Max Open Orders' changed from ",      "'Max Stock Price' changed from ",
    "'Min Stock Price' changed from ",
};

// A double cut toward zero to a 32-bit whole number (held at the ends of the range).
int32_t Whole(double value)
{
    // Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
    if (!(value == value))
        return 0;
    // The ends are tested before the cast, since casting a double outside the 32-bit range is
    // undefined: 3000000000.0 gives 2147483647.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // The cast drops the fraction on both sides of zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(value);
}

std::string WholeText(int64_t value) { return std::to_string(value); }

std::string TwoDecimals(double value)
{
    char text[64];
    // At most 63 characters and the terminator are written, so a huge double is cut short instead
    // of overrunning the buffer.
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

// A figure as its field took it; 0 when empty or not taken (a refused form is never sent).
double Figure(const FIELD_READING& number) { return number.Taken() ? number.value : 0; }

// The number a figure shows, as the record's value printed by RiskLimitText stands for it.
double ShownFigure(const CMsgRisk& r, int field)
{
    // Rounds to two decimals to match the "%.2f" text: 10.126 becomes 1012.6, then 1013, then
    // 10.13.
    const auto cents = [](double value) { return std::round(value * 100) / 100; };
    switch (field) {
    case RL_SHORT_MULT: return Whole(r.shortMultiplier);
    case RL_BALANCE: return cents(r.balance);
    case RL_SOFT_MULT: return Whole(r.softMultiplier);
    case RL_HARD_MULT: return Whole(r.hardMultiplier);
    case RL_MAX_GROSS_LOSS: return cents(r.maxGrossLoss);
    case RL_MAX_POSITIONS: return r.maxPositions;
    case RL_MAX_POSITION_SIZE: return r.maxPositionSize;
    case RL_MAX_ORDER_SIZE: return r.maxOrderSize;
    case RL_MAX_OPEN_ORDERS: return r.maxOpenOrders;
    // Narrowed to float as StoreField does it, so the number in the form equals the price that
    // goes out.
    case RL_MAX_PRICE: return static_cast<float>(cents(r.maxStockPrice));
    case RL_MIN_PRICE: return static_cast<float>(cents(r.minStockPrice));
    default: return 0;
    }
}

void AddLine(std::string& changes, const char* prefix, const std::string& from, const std::string& to)
{
    changes += prefix;
    // Completes one line, such as 'Balance' changed from "1000.00" to "2500.00". The line break at
    // the end lets the next change follow directly.
    changes += "\"" + from + "\" to \"" + to + "\"\n";
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Any value other than 0 and 1 reads "Enable", including those for which AllowTradeItemOf finds no
// item.
const char* CanTradeText(int32_t value) { return value == 0 ? "Disable" : value == 1 ? "Enable Test" : "Enable"; }

// Looks at the start only. On a text shorter than two characters compare takes what is there, so
// "" and "*" give false.
bool StartsWithDoNotTrade(const std::string& text) { return text.compare(0, 2, "*,") == 0; }

void StoreField(CMsgRisk& m, int field, const FIELD_READING& number)
{
    const double value = Figure(number);
    switch (field) {
    case RL_SHORT_MULT: m.shortMultiplier = static_cast<float>(value); break;
    case RL_BALANCE: m.balance = value; break;
    case RL_SOFT_MULT: m.softMultiplier = value; break;
    case RL_HARD_MULT: m.hardMultiplier = value; break;
    case RL_MAX_GROSS_LOSS: m.maxGrossLoss = value; break;
    case RL_MAX_POSITIONS: m.maxPositions = static_cast<int32_t>(value); break;
    case RL_MAX_POSITION_SIZE: m.maxPositionSize = static_cast<int32_t>(value); break;
    case RL_MAX_ORDER_SIZE: m.maxOrderSize = static_cast<int32_t>(value); break;
    case RL_MAX_OPEN_ORDERS: m.maxOpenOrders = static_cast<int32_t>(value); break;
    case RL_MAX_PRICE: m.maxStockPrice = static_cast<float>(value); break;
    case RL_MIN_PRICE: m.minStockPrice = static_cast<float>(value); break;
    default: break;
    }
}

}  // namespace

int RefusedTraderLimit(const TRADER_LIMITS_FORM& form, std::string& refusal)
{
    // Goes in enum order, so with several refused fields the first one is reported. When none is
    // refused, the refusal text is left as it came in.
    for (int f = 0; f < RL_FIELD_COUNT; ++f) {
        const FIELD_READING& number = form.numbers[static_cast<size_t>(f)];
        if (number.Refused()) {
            refusal = number.refusal;
            return f;
        }
    }
    return RL_FIELD_COUNT;
}

std::string RiskLimitText(const CMsgRisk& r, int field)
{
    switch (field) {
    // Multipliers are cut, not rounded: 2.75 shows "2", and ShownFigure gives 2 for the same
    // field. The two switches must stay in step, or the form would show one figure and send
    // another.
    case RL_SHORT_MULT: return WholeText(Whole(r.shortMultiplier));
    case RL_BALANCE: return TwoDecimals(r.balance);
    case RL_SOFT_MULT: return WholeText(Whole(r.softMultiplier));
    case RL_HARD_MULT: return WholeText(Whole(r.hardMultiplier));
    case RL_MAX_GROSS_LOSS: return TwoDecimals(r.maxGrossLoss);
    case RL_MAX_POSITIONS: return WholeText(r.maxPositions);
    case RL_MAX_POSITION_SIZE: return WholeText(r.maxPositionSize);
    case RL_MAX_ORDER_SIZE: return WholeText(r.maxOrderSize);
    case RL_MAX_OPEN_ORDERS: return WholeText(r.maxOpenOrders);
    case RL_MAX_PRICE: return TwoDecimals(r.maxStockPrice);
    case RL_MIN_PRICE: return TwoDecimals(r.minStockPrice);
    default: return {};
    }
}

TRADER_LIMITS_FORM TraderLimitsForm(const CMsgRisk& record)
{
    TRADER_LIMITS_FORM form;
    for (int f = 0; f < RL_FIELD_COUNT; ++f) {
        const auto i = static_cast<size_t>(f);
        form.fields[i] = RiskLimitText(record, f);
        // Marked as taken so that a figure nobody edits passes RefusedTraderLimit and is sent with
        // its shown value; any status other than taken would make Figure answer 0.
        form.numbers[i].status = TYPED_STATUS::Taken;
        form.numbers[i].value = ShownFigure(record, f);
    }
    form.allowTradeItem = AllowTradeItemOf(record.canTrade);
    form.extendedHours = record.extendedHours != 0;
    // Each name is looked up together with its comma, the way BuildTraderLimitsChanges writes the
    // list: "NYSE,AMEX," checks the first and third boxes.
    const std::string exchanges(FieldText(record.excludedExchanges));
    for (size_t i = 0; i < form.exchanges.size(); ++i)
        form.exchanges[i] = exchanges.find(std::string(kRiskExchanges[i]) + ",") != std::string::npos;
    std::string filter(FieldText(record.stockFilter));
    if (!filter.empty()) {
        if (filter.find("*,") != std::string::npos) {
            form.doNotTrade = true;
            // Strips the marker and any further stars or commas before the first symbol:
            // "*,AAA,BBB," becomes "AAA,BBB,". A filter of nothing but the marker leaves no
            // symbols.
            const size_t first = filter.find_first_not_of("*,");
            filter = first == std::string::npos ? std::string() : filter.substr(first);
        }
        size_t start = 0;
        // Takes the text before each comma. "AAA,BBB," gives both symbols here and nothing is left
        // over; "AAA,BBB" leaves start at 4, and BBB is added after the loop.
        for (size_t comma = filter.find(','); comma != std::string::npos; comma = filter.find(',', start)) {
            form.symbols.push_back(filter.substr(start, comma - start));
            start = comma + 1;
        }
        if (start < filter.size())
            form.symbols.push_back(filter.substr(start));
    }
    return form;
}

std::string TraderLimitsTotal(const FIELD_READING& multiplier, const FIELD_READING& balance)
{
    return TwoDecimals(Figure(multiplier) * Figure(balance));
}

int AllowTradeItemOf(int32_t canTrade)
{
    // Items are listed alphabetically, so item and value differ: value 1 is "Enable Test" at index
    // 2, value 2 is "Enable" at index 1. CanTradeOfItem must remain the inverse of this.
    switch (canTrade) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    default: return -1;
    }
}

// Every item other than 1 and 2 gives 0, and so does -1; BuildTraderLimitsChanges therefore tests
// for a missing item before calling this.
int32_t CanTradeOfItem(int item) { return item == 1 ? 2 : item == 2 ? 1 : 0; }

std::string StockFilterText(bool doNotTrade, const std::vector<std::string>& symbols)
{
    std::string text = doNotTrade ? "*," : "";
    for (const std::string& symbol : symbols) {
        // The 1 is the comma. With 97 characters so far, "A" still fits at 99, while "AB" would
        // make 100 and ends the list; later, shorter symbols are not tried.
        if (text.size() + symbol.size() + 1 > kMaxStockFilterText)
            break;
        text += symbol + ",";
    }
    return text;
}

bool BuildTraderLimitsChanges(const CMsgRisk& old, const TRADER_LIMITS_FORM& form, int32_t traderId,
                              int32_t currentTraderId, CMsgRisk& out, std::string& changes)
{
    // Starting from a fresh record means that whatever the old record holds and this function does
    // not copy stays at its default.
    out = CMsgRisk();
    out.userId = traderId;
    out.serverId = currentTraderId;
    // These values have no input in the form, so they are carried over from the old record to
    // survive the change.
    out.openingEquity = old.openingEquity;
    out.maxNetLoss = old.maxNetLoss;
    out.shortRule = old.shortRule;
    SetField(out.userText2, old.userText2);
    bool changed = false;

    for (int f = 0; f < RL_FIELD_COUNT; ++f) {
        const std::string& typed = form.fields[static_cast<size_t>(f)];
        // The number is what goes out, while a change is judged on the texts: "1,000.00" typed
        // over "1000.00" writes a line although the amount is equal.
        StoreField(out, f, form.numbers[static_cast<size_t>(f)]);
        const std::string from = TrimmedSpaces(RiskLimitText(old, f), kLimitBlanks);
        const std::string to = TrimmedSpaces(typed, kLimitBlanks);
        if (!EqualsNoCase(from, to)) {
            AddLine(changes, kPrefixes[f], from, to);
            changed = true;
        }
    }

    // No item (a closed trader has none): the value stays what it was.
    if (form.allowTradeItem < 0) {
        out.canTrade = old.canTrade;
    } else {
        out.canTrade = CanTradeOfItem(form.allowTradeItem);
        if (out.canTrade != old.canTrade) {
            AddLine(changes, "'Allow Trade' changed from ", CanTradeText(old.canTrade), CanTradeText(out.canTrade));
            changed = true;
        }
    }

    out.extendedHours = form.extendedHours ? 1 : 0;
    if (out.extendedHours != old.extendedHours) {
        AddLine(changes, "'Allow Trade Extended Hours' changed from ", TrueFalse(old.extendedHours != 0),
                TrueFalse(form.extendedHours));
        changed = true;
    }

    const std::string oldExchanges(FieldText(old.excludedExchanges));
    std::string exchanges;
    for (size_t i = 0; i < form.exchanges.size(); ++i) {
        const std::string name = std::string(kRiskExchanges[i]) + ",";
        // A checked box means the exchange is barred, so "True" in the line stands for not
        // allowed.
        const bool was = oldExchanges.find(name) != std::string::npos;
        if (was != form.exchanges[i]) {
            const std::string prefix = "'Not Allowed Trade Exchange - " + std::string(kRiskExchanges[i]) + "' changed from ";
            AddLine(changes, prefix.c_str(), TrueFalse(was), TrueFalse(form.exchanges[i]));
            changed = true;
        }
        if (form.exchanges[i])
            exchanges += name;
    }
    SetField(out.excludedExchanges, exchanges);

    const std::string filter = StockFilterText(form.doNotTrade, form.symbols);
    // The filter goes out as built; trimming is for the comparison below only.
    SetField(out.stockFilter, filter);
    const std::string oldFilter = TrimmedSpaces(std::string(FieldText(old.stockFilter)), kLimitBlanks);
    const std::string newFilter = TrimmedSpaces(filter, kLimitBlanks);
    if (!EqualsNoCase(oldFilter, newFilter)) {
        // Option and symbols are reported apart. From "AAA," to "*,AAA,BBB," one line goes from
        // "Only Trade" to "Do Not Trade" and another from "AAA," to "AAA,BBB,". An empty filter
        // counts as "Only Trade".
        const bool oldDoNot = StartsWithDoNotTrade(oldFilter), newDoNot = StartsWithDoNotTrade(newFilter);
        if (oldDoNot != newDoNot)
            AddLine(changes, "'Trader Stock Filter - Option' changed from ", oldDoNot ? kDoNotTrade : kOnlyTrade,
                    newDoNot ? kDoNotTrade : kOnlyTrade);
        // The marker is exactly two characters and was just found at the start, so substr(2) stays
        // within the text.
        const std::string oldStocks = oldDoNot ? oldFilter.substr(2) : oldFilter;
        const std::string newStocks = newDoNot ? newFilter.substr(2) : newFilter;
        if (!EqualsNoCase(oldStocks, newStocks))
            AddLine(changes, "'Trader Stock Filter - Stocks' changed from ", oldStocks, newStocks);
        changed = true;
    }
    return changed;
}

bool AddFilterSymbol(std::vector<std::string>& symbols, const std::string& text)
{
    // The full list is tested before the empty text, so with 12 symbols an empty entry is answered
    // false as well.
    if (symbols.size() >= kMaxFilterSymbols)
        return false;
    if (text.empty())
        return true;
    for (const std::string& listed : symbols)
        if (EqualsNoCase(listed, text))
            return false;
    symbols.push_back(text);
    return true;
}

bool SwallowsDecimalChar(const std::string& text, unsigned ch)
{
    // "," between digit groups, as every price and amount field takes "1,234.50".
    if ((ch >= '0' && ch <= '9') || ch == ',' || ch == 8 || ch == 27 || ch == 13)
        return false;
    // A point passes only while the text has none: it is let through for "15" and swallowed for
    // "1.5".
    if (ch == '.')
        return text.find('.') != std::string::npos;
    return true;
}
