/*
 * Gathers the history of one order by its id and renders single events as coloured text.
 * BuildOrderEvents converts matching records to a common event type, filling in an order event
 * from fills and cancels if the order is not found, and then sorts. SummaryLine takes one such
 * event and returns the pieces in display order, leaving the drawing to the caller.
 */
#include "windows/blotters/model/TraderOrderSummary.h"

#include <algorithm>
#include <ctime>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"

namespace {

// The event of an order (kind 0), an execution (1) or a cancel (2).
template <class Record>
ORDER_SUMMARY_EVENT RecordEvent(const Record& record, int kind)
{
    // Stop price and time in force are not copied here, so they stay at 0 and 99999 unless the
    // caller fills them in.
    ORDER_SUMMARY_EVENT ev;
    ev.kind = kind;
    ev.time = record.time;
    ev.symbol = std::string(record.Symbol());
    ev.side = record.side;
    ev.size = record.quantity;
    ev.price = record.price;
    ev.destination = record.market;
    return ev;
}

// An order the session no longer knows is summed up from its executions and cancels: the time each
// record keeps of its order, the last one's symbol, side, price and venue, and their sizes added.
void TakeIntoOrder(ORDER_SUMMARY_EVENT& order, const ORDER_SUMMARY_EVENT& ev, int32_t orderTime)
{
    order.time = orderTime;
    order.symbol = ev.symbol;
    order.side = ev.side;
    order.price = ev.price;
    order.destination = ev.destination;
    // Sizes add up while the other fields are overwritten: fills of 100 and 200 and a cancel of
    // 200 give an order size of 500.
    order.size += ev.size;
}

}  // namespace

std::vector<ORDER_SUMMARY_EVENT> BuildOrderEvents(int32_t smartId, const std::vector<CMsgOrder>& orders,
                                                  const std::vector<CMsgExecution>& executions,
                                                  const std::vector<CMsgCancel>& cancels)
{
    // The default kind 0 makes this an order event even when no order is found. If nothing matches
    // the id, the result is this one blank event.
    ORDER_SUMMARY_EVENT order;
    bool found = false;
    for (const CMsgOrder& o : orders) {
        if (o.serverId != smartId)
            continue;
        order = RecordEvent(o, 0);
        order.stopPrice = o.stopPrice;
        order.timeInForce = o.timeInForce;
        found = true;
        break;
    }
    std::vector<ORDER_SUMMARY_EVENT> events;
    for (const CMsgExecution& e : executions) {
        if (e.serverId != smartId)
            continue;
        events.push_back(RecordEvent(e, 1));
        if (!found)
            TakeIntoOrder(order, events.back(), e.lastWord);
    }
    // Cancels run after executions, so for an unknown order the last matching cancel supplies
    // symbol, side, price and venue.
    for (const CMsgCancel& c : cancels) {
        if (c.serverId != smartId)
            continue;
        events.push_back(RecordEvent(c, 2));
        events.back().timeInForce = c.reserved4;
        if (!found)
            TakeIntoOrder(order, events.back(), c.reserved6);
    }
    events.push_back(order);
    if (events.size() > 1)
        std::stable_sort(events.begin(), events.end(), [](const ORDER_SUMMARY_EVENT& a, const ORDER_SUMMARY_EVENT& b) {
        // Kind outranks time, which brings the order event to the front although it was pushed
        // last. The stable sort keeps input order for equal times.
        return a.kind != b.kind ? a.kind < b.kind : a.time < b.time;
    });
    return events;
}

std::vector<SUMMARY_PIECE> SummaryLine(const ORDER_SUMMARY_EVENT& event, const SUMMARY_SIDE_COLORS& colors)
{
    std::vector<SUMMARY_PIECE> pieces;
    if (event.time != 0) {
        char text[16] = {};
        const std::time_t t = static_cast<std::time_t>(event.time);
        std::tm local{};
        if (localtime_r(&t, &local))
            std::strftime(text, sizeof text, "%H:%M:%S", &local);
        pieces.push_back({std::string(text) + " ", 0});
    }
    const bool execution = event.kind == 1;
    std::string word;
    COLORREF color = 0;
    switch (event.side) {
    case 1: word = execution ? "BOUGHT" : "BUY"; color = colors.buy; break;
    case 2: word = execution ? "SOLD" : "SELL"; color = colors.sell; break;
    case 3: word = execution ? "SOLD" : "SHORT"; color = colors.shortSell; break;
    case 4: word = execution ? "BOUGHT" : "COVER"; color = colors.buy; break;
    default: break;
    }
    // An unknown side leaves the word empty with colour 0, but the piece is still added.
    pieces.push_back({(event.kind == 2 ? "UR OUT - Canceled " + word : word) + " ", color});

    std::string rest;
    if (event.size != 0)
        rest += std::to_string(event.size);
    // Size 300, symbol ABC, no price and destination 0 give "300 ABC \r\n"; with size 0 the text
    // starts with the space.
    rest += " " + event.symbol;
    if (event.price != 0) {
        std::string price;
        FormatNumber(event.price, price, true, true, false, 4, true);
        rest += " @ " + price;
    }
    rest += " ";
    if (event.destination != 0)
        rest += GetFeedName(event.destination);
    rest += "\r\n";
    pieces.push_back({rest, 0});
    return pieces;
}
