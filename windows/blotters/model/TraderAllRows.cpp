/*
 * Folds an order's events into one display row, tells which columns differ between two such rows,
 * and builds the replace and cancel records that act on an order, with their log lines. WalkAllRow
 * replays the events from first to last, so they must arrive in the order they happened. It writes
 * numbers through the text helpers here and reads its own running average back with AllCellValue,
 * so a change to those formats also changes the arithmetic. Nothing is kept between calls.
 */
#include "windows/blotters/model/TraderAllRows.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/ClockText.h"
#include "foundation/PriceText.h"
#include "protocol/NameTables.h"

const ALL_COLUMN kAllColumns[kAllColumnKeys] = {
    {"Time", kAllTime},           {"Symbol", kAllSymbol},       {"Side", kAllSide},
    {"Size", kAllSize},           {"Exec Size", kAllExecSize},  {"Price", kAllPrice},
    {"Exec Price", kAllExecPrice}, {"Contra", kAllContra},       {"Order Time", kAllOrderTime},
    {"OrderID", kAllOrderId},     {"Trade P&L", kAllTradePnL},  {"Total P&L", kAllTotalPnL},
    {"Stop Price", kAllStopPrice}, {"Pos Size", kAllPosSize},    {"Type", kAllType},
};

std::string AllTimeText(int64_t seconds)
{
    return LocalClockText(seconds);
}

std::string AllSideText(int side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHORT";
    case 4: return "COVER";
    default: return "";
    }
}

std::string AllPriceText(double price, bool fourDecimals)
{
    std::string text = "0";
    // Zero never reaches the formatter and keeps the "0" set above.
    if (price != 0)
        FormatNumber(price, text, true, true, false, fourDecimals ? 4 : 2, true);
    return text;
}

std::string AllIntText(int value)
{
    std::string text = "0";
    if (value != 0)
        FormatNumber(value, text, false, false, false, 4, true);
    return text;
}

std::string AllMoneyText(double value)
{
    std::string text;
    FormatMoney(value, text, 2, false, true);
    return text;
}

// Lets a caller tell a blank cell from one that shows "0": both return 0, but only the blank one
// sets the flag. The flag pointer may be null. A text of nothing but commas counts as blank.
double AllCellValue(const std::string& text, bool* empty)
{
    std::string bare;
    for (char ch : text)
        if (ch != ',')
            bare += ch;
    if (empty)
        *empty = bare.empty();
    return bare.empty() ? 0.0 : std::atof(bare.c_str());
}

COLORREF AllSignColor(double value)
{
    if (value > 0)
        return kAllDoneColor;
    if (value < 0)
        return kAllCanceledColor;
    return 0;
}

// Returns a bit mask with bit 1u << key set for each column to write again. If only the time and
// the executed size changed, the result is the kAllTime bit together with the kAllExecSize bit;
// equal rows give 0.
uint32_t AllRowRewrites(const ALL_ROW& before, const ALL_ROW& after)
{
    // A new colour or symbol affects the whole row, so the single texts need no comparison.
    if (before.color != after.color || before.symbol != after.symbol)
        return kAllEveryColumn;
    uint32_t columns = 0;
    auto differs = [&](ALL_COLUMN_KEY key, const std::string& a, const std::string& b) {
        if (a != b)
            columns |= 1u << key;
    };
    differs(kAllTime, before.time, after.time);
    differs(kAllOrderTime, before.orderTime, after.orderTime);
    differs(kAllSide, before.side, after.side);
    differs(kAllPrice, before.price, after.price);
    differs(kAllStopPrice, before.stopPrice, after.stopPrice);
    differs(kAllExecPrice, before.execPrice, after.execPrice);
    differs(kAllSize, before.size, after.size);
    differs(kAllExecSize, before.execSize, after.execSize);
    differs(kAllContra, before.contra, after.contra);
    differs(kAllType, before.type, after.type);
    return columns;
}

// Later events overwrite what earlier ones wrote, so the row ends in the state of the last event.
// Executed shares add up over the walk. With no events the row keeps its defaults.
ALL_ROW WalkAllRow(const std::vector<ORDER_SUMMARY_EVENT>& events, int32_t flags, bool fourDecimals)
{
    ALL_ROW row;
    int orderSize = 0;
    int executed = 0;
    // The running average is read back from the texts it wrote, as the cells would give it.
    std::string execPriceText, execSizeText;
    for (const ORDER_SUMMARY_EVENT& event : events) {
        row.symbol = event.symbol;
        const std::string price = AllPriceText(event.price, fourDecimals);
        switch (event.kind) {
        case 0:
            orderSize = event.size;
            row.color = kAllOrderColor;
            row.orderTime = AllTimeText(event.time);
            // An order without a price shows "MKT" instead of "0".
            row.price = event.price == 0 ? std::string("MKT") : price;
            row.stopPrice = event.stopPrice != 0 ? AllPriceText(event.stopPrice, fourDecimals) : std::string();
            // Sets "0" rather than leaving the text blank, so the first execution takes the
            // averaging path below with a weight of 0.
            execPriceText = std::string("0");
            break;
        case 1: {
            executed += event.size;
            // With an order size of 300, a fill of 100 is partial and a further 200 ends that.
            // Without an earlier order event the size is 0 and no fill counts as partial.
            row.partial = executed != 0 && executed < orderSize;
            // A partial fill that arrives after a cancel takes the done colour, since the order is
            // no longer working.
            row.color = row.partial && !row.canceled ? kAllPartialColor : kAllDoneColor;
            row.time = AllTimeText(event.time);
            std::string average = price;
            bool noPrice = true, noSize = true;
            const double shownPrice = static_cast<float>(AllCellValue(execPriceText, &noPrice));
            const double shownSize = static_cast<float>(AllCellValue(execSizeText, &noSize));
            // A blank price or size means there is nothing to average with, and the event's own
            // price stands. The last test keeps the division below from dividing by zero.
            if (!noPrice && !noSize && shownSize + event.size != 0) {
                // After 100 at 10.00, a fill of 200 at 10.30 gives (1000 + 2060) / 300 = 10.20.
                // The size text still holds the shares before this event, because it is rewritten
                // only after the switch.
                const double value = (shownPrice * shownSize + static_cast<double>(event.size) * event.price) /
                                     (shownSize + event.size);
                average = AllPriceText(value, fourDecimals);
            }
            execPriceText = average;
            break;
        }
        default:
            // A cancel after a partial fill keeps the done colour, as shares did trade; a cancel
            // with nothing executed takes the canceled colour.
            row.color = row.partial ? kAllDoneColor : kAllCanceledColor;
            row.canceled = true;
            row.time = AllTimeText(event.time);
            break;
        }
        row.side = AllSideText(event.side);
        row.size = AllIntText(orderSize);
        // Must follow the switch: the next execution reads this text as the share count behind the
        // average so far.
        execSizeText = AllIntText(executed);
        row.execSize = execSizeText;
        // The flag outranks the destination, and "HUNT" remains for an event that names no
        // destination.
        if (flags & kOrderFlagDirectPlus)
            row.contra = "Direct+";
        else if (event.destination != 0)
            row.contra = GetFeedName(event.destination);
        else
            row.contra = "HUNT";
        // The order of the tests matters. A cancel is named first even if the order was partly
        // filled, and partial is tested before "Filled" so that a fill short of the order size
        // does not read as complete.
        row.type = event.kind == 2 ? "Canceled" : row.partial ? "Partial" : event.kind == 1 ? "Filled" : "Order";
    }
    row.execPrice = execPriceText;
    return row;
}

// ---- commands ----

std::unique_ptr<CMsgCancelReplace> MakeMarketReplace(const CMsgOrder& order)
{
    // An order already at market (type 1) has nothing to change, and types 109 and 110 are turned
    // away too. Callers must check for null before using the result.
    if (order.orderType == 1 || order.orderType == 109 || order.orderType == 110)
        return nullptr;
    auto replace = std::make_unique<CMsgCancelReplace>();
    replace->SetSymbol(order.symbol);
    replace->side = order.side;
    replace->market = order.market;
    replace->quantity = order.quantity;
    replace->price = order.price;
    replace->stopPrice = order.stopPrice;
    replace->userId = order.userId;
    replace->orderType = 1;
    // The SmID inside the embedded cancel names the order to be replaced; the outer fields
    // describe the new one.
    replace->cancel.serverId = order.serverId;
    return replace;
}

std::unique_ptr<CMsgCancelReplace> MakeSizeReplace(const CMsgOrder& order, int shares)
{
    auto replace = std::make_unique<CMsgCancelReplace>();
    // Symbol, side and destination too, so the record names the order it changes as its log line does.
    replace->SetSymbol(order.symbol);
    replace->side = order.side;
    replace->market = order.market;
    // The new size is the only value not copied from the order. It is taken as given, and the
    // result is never null, unlike that of MakeMarketReplace.
    replace->quantity = shares;
    replace->orderType = order.orderType;
    replace->price = order.price;
    replace->stopPrice = order.stopPrice;
    replace->userId = order.userId;
    replace->cancel.serverId = order.serverId;
    return replace;
}

std::string AllReplaceLine(const std::string& label, const CMsgCancelReplace& replace)
{
    char line[512];
    std::snprintf(line, sizeof(line), "***** %s - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****",
                  label.c_str(), GetPositionSideName(replace.side, true), static_cast<int>(replace.quantity),
                  std::string(replace.Symbol()).c_str(), ShownPriceValue(replace.price),
                  GetFeedName(replace.market));
    return line;
}

// Besides the ids it copies side, quantity, price and market, which AllCancelLine prints, so the
// line can be made from the record alone.
std::unique_ptr<CMsgCancel> MakeAllOrderCancel(const CMsgOrder& order)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->orderId = order.orderId;
    cancel->serverId = order.serverId;
    // The text is cut to 15 characters before trimming, and the tag below to 18, the same limits
    // the positions window's cancel uses.
    SetFieldTrimmed(cancel->reference, FieldText(order.reference).substr(0, 15));
    SetFieldTrimmed(cancel->waveId, FieldText(order.waveId).substr(0, 18));
    cancel->SetSymbol(order.symbol);
    cancel->side = order.side;
    cancel->quantity = order.quantity;
    cancel->price = order.price;
    cancel->market = order.market;
    return cancel;
}

std::string AllCancelLine(const std::string& action, const CMsgCancel& cancel)
{
    char line[512];
    std::snprintf(line, sizeof(line), "***** Trader View All -> %s - Cancel Order: %s %d of %s at %.4f on %s *****",
                  action.c_str(), GetPositionSideName(cancel.side, true), static_cast<int>(cancel.quantity),
                  std::string(cancel.Symbol()).c_str(), ShownPriceValue(cancel.price), GetFeedName(cancel.market));
    return line;
}

// Keeps the first appearance of each symbol in input order and drops empty ones: "BBB", "", "AAA",
// "BBB" gives "BBB", "AAA". The comparison is exact, so case matters.
std::vector<std::string> DistinctSymbols(const std::vector<std::string>& symbols)
{
    std::vector<std::string> out;
    for (const std::string& s : symbols) {
        if (s.empty())
            continue;
        bool seen = false;
        // Scans the whole result for each symbol, so the cost grows with the square of the count;
        // fine for short lists.
        for (const std::string& o : out)
            seen = seen || o == s;
        if (!seen)
            out.push_back(s);
    }
    return out;
}
