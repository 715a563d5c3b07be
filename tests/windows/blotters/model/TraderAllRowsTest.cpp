// The All page's Qt-free rules: the walk over an order's history, its texts, and the records and log
// lines of the page's commands.

#include <gtest/gtest.h>

#include "windows/blotters/model/TraderAllRows.h"
#include "windows/blotters/model/TraderPageTimer.h"

namespace {

// Builds the events from which the All page's row rules are tested: kind 0 is the order, 1 a fill
// and 2 a cancel. A history starts with its order, and WalkAllRow turns it into one row of texts
// and a colour. AllRowRewrites then compares two such rows and returns the columns to write again.
// The later tests cover the cell texts, the replace and cancel records with their log lines, and
// the timer that defers sorting.
ORDER_SUMMARY_EVENT Event(int kind, int size, float price, int64_t time = 1700000000, int destination = 31)
{
    ORDER_SUMMARY_EVENT e;
    e.kind = kind;
    e.time = time;
    e.symbol = "MSFT";
    e.side = 1;
    e.size = size;
    e.price = price;
    e.destination = destination;
    return e;
}

TEST(TraderAllRows, WalkGivesStateColourTypeAndRunningAverage)
{
    const ORDER_SUMMARY_EVENT order = Event(0, 500, 0);
    const ORDER_SUMMARY_EVENT first = Event(1, 200, 10.00f, 1700000100);
    const ORDER_SUMMARY_EVENT second = Event(1, 300, 10.10f, 1700000200);
    // Both fills together give the average (200 * 10.00 + 300 * 10.10) / 500 = 10.06, which the
    // "filled" case expects.
    const ORDER_SUMMARY_EVENT cancel = Event(2, 300, 0, 1700000300);
    // Colour and type are separate results: a cancel after a partial fill reads "Canceled" but has
    // the done colour, and only a cancel with nothing executed gets the canceled colour. The time
    // stays empty until something follows the order.
    const struct {
        const char* name;
        std::vector<ORDER_SUMMARY_EVENT> events;
        COLORREF color;
        const char* type;
        const char* execSize;
        const char* execPrice;
        std::string time;
    } cases[] = {
        {"new market order", {order}, kAllOrderColor, "Order", "0", "0", ""},
        {"one partial fill", {order, first}, kAllPartialColor, "Partial", "200", "10.00", AllTimeText(1700000100)},
        {"filled", {order, first, second}, kAllDoneColor, "Filled", "500", "10.06", AllTimeText(1700000200)},
        {"cancel, nothing done", {order, cancel}, kAllCanceledColor, "Canceled", "0", "0", AllTimeText(1700000300)},
        {"cancel after a partial", {order, first, cancel}, kAllDoneColor, "Canceled", "200", "10.00",
         AllTimeText(1700000300)},
    };
    for (const auto& c : cases) {
        const ALL_ROW row = WalkAllRow(c.events, 0, false);
        EXPECT_EQ(row.color, c.color) << c.name;
        EXPECT_EQ(row.type, c.type) << c.name;
        EXPECT_EQ(row.execSize, c.execSize) << c.name;
        EXPECT_EQ(row.execPrice, c.execPrice) << c.name;
        EXPECT_EQ(row.time, c.time) << c.name;
        // Size, price, side and order time come from the order event, so they are the same in each
        // case whatever followed.
        EXPECT_EQ(row.size, "500") << c.name;
        EXPECT_EQ(row.price, "MKT") << c.name;
        EXPECT_EQ(row.stopPrice, "") << c.name;
        EXPECT_EQ(row.orderTime, AllTimeText(1700000000)) << c.name;
        EXPECT_EQ(row.side, "BUY") << c.name;
    }
}

TEST(TraderAllRows, ContraPricesAndFourDecimals)
{
    ORDER_SUMMARY_EVENT order = Event(0, 1500, 1234.5f);
    order.stopPrice = 12.125f;
    const ORDER_SUMMARY_EVENT fill = Event(1, 1000, 12.3456f);
    // The last argument switches all three price texts to four decimals, while sizes stay whole
    // numbers with separators.
    ALL_ROW row = WalkAllRow({order, fill}, 0, true);
    EXPECT_EQ(row.price, "1,234.5000");
    EXPECT_EQ(row.stopPrice, "12.1250");
    EXPECT_EQ(row.execPrice, "12.3456");
    EXPECT_EQ(row.size, "1,500");
    EXPECT_EQ(row.execSize, "1,000");
    EXPECT_EQ(row.contra, "INET");
    // The flag wins over the destination: the same order without it would read INET, as the row
    // above does.
    EXPECT_EQ(WalkAllRow({order}, kOrderFlagDirectPlus, false).contra, "Direct+");
    EXPECT_EQ(WalkAllRow({Event(0, 100, 1, 0, 0)}, 0, false).contra, "HUNT");

    // Side numbers outside 1 to 4 give an empty text.
    const struct {
        int side;
        const char* text;
    } sides[] = {{1, "BUY"}, {2, "SELL"}, {3, "SHORT"}, {4, "COVER"}, {5, ""}, {0, ""}};
    for (const auto& s : sides)
        EXPECT_EQ(AllSideText(s.side), s.text) << s.side;
}

// A rebuild writes only what the history changed, unless the row's colour or symbol moved.
TEST(TraderAllRows, RebuildRewritesWhatTheHistoryChanged)
{
    const ORDER_SUMMARY_EVENT order = Event(0, 500, 10.0f);
    const ORDER_SUMMARY_EVENT first = Event(1, 100, 10.00f, 1700000100);
    // With the first fill this makes 200 of 500 at an average of 10.10, so the row stays partial
    // and only time, price and size of the execution change.
    const ORDER_SUMMARY_EVENT second = Event(1, 100, 10.20f, 1700000200);
    // 100 + 400 reaches the order's 500, so the row turns from partial to done and every column
    // must be written again.
    const ORDER_SUMMARY_EVENT rest = Event(1, 400, 10.20f, 1700000300);
    ORDER_SUMMARY_EVENT resized = order;
    resized.size = 800;
    ORDER_SUMMARY_EVENT renamed = order;
    renamed.symbol = "MSFT.B";
    // Builds the expected mask with one bit per column key, the form AllRowRewrites returns.
    auto bits = [](std::initializer_list<ALL_COLUMN_KEY> keys) {
        uint32_t out = 0;
        for (ALL_COLUMN_KEY k : keys)
            out |= 1u << k;
        return out;
    };
    const struct {
        const char* name;
        std::vector<ORDER_SUMMARY_EVENT> before, after;
        uint32_t columns;
    } cases[] = {
        {"the same history", {order, first}, {order, first}, 0},
        {"a fill that keeps it partial", {order, first}, {order, first, second},
         bits({kAllTime, kAllExecPrice, kAllExecSize})},
        {"the first fill turns the colour", {order}, {order, first}, kAllEveryColumn},
        {"the last fill turns the colour", {order, first}, {order, first, rest}, kAllEveryColumn},
        {"an order update of the size", {order}, {resized}, bits({kAllSize})},
        {"another symbol", {order}, {renamed}, kAllEveryColumn},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllRowRewrites(WalkAllRow(c.before, 0, false), WalkAllRow(c.after, 0, false)), c.columns) << c.name;
}

TEST(TraderAllRows, MoneyTextsAndSignColours)
{
    EXPECT_EQ(AllMoneyText(0), "0");
    EXPECT_EQ(AllMoneyText(-1234.5), "-1,234.50");
    EXPECT_EQ(AllSignColor(1), kAllDoneColor);
    EXPECT_EQ(AllSignColor(-0.5), kAllCanceledColor);
    EXPECT_EQ(AllSignColor(0), 0u);
    bool empty = false;
    EXPECT_DOUBLE_EQ(AllCellValue("1,234.50", &empty), 1234.5);
    EXPECT_FALSE(empty);
    // Only the flag tells an empty cell, so the returned number is not looked at.
    AllCellValue("", &empty);
    EXPECT_TRUE(empty);
}

// Gives a sell order whose reference is padded and longer than a cancel keeps, so that the cut and
// the trim both show. Callers vary the type and the share count.
CMsgOrder LimitOrder(int type, int shares)
{
    CMsgOrder o;
    o.SetSymbol(std::string_view("IBM"));
    o.side = 2;
    o.market = 31;
    o.quantity = shares;
    o.price = 101.25f;
    o.stopPrice = 0;
    o.userId = 77;
    o.orderType = type;
    o.serverId = 5001;
    o.orderId = 42;
    SetField(o.reference, "  REF12345678901234 ");
    SetField(o.waveId, "123456789-12345678");
    return o;
}

TEST(TraderAllRows, ReplaceAndCancelRecords)
{
    // These order types yield no record, so a caller has to test the pointer before using it.
    for (int type : {1, 109, 110})
        EXPECT_EQ(MakeMarketReplace(LimitOrder(type, 100)), nullptr) << type;
    const auto market = MakeMarketReplace(LimitOrder(2, 300));
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->type, M_CANCEL_REPLACE);
    EXPECT_EQ(market->size, 596);
    // Only the type turns to market: the limit price of 101.25 stays in the record and still shows
    // in the log line.
    EXPECT_EQ(market->orderType, 1);
    // The embedded cancel part names the order being replaced by its server id.
    EXPECT_EQ(market->cancel.serverId, 5001);
    EXPECT_EQ(market->Symbol(), "IBM");
    EXPECT_EQ(market->market, 31);
    EXPECT_EQ(market->userId, 77);
    EXPECT_EQ(market->quantity, 300);
    EXPECT_EQ(AllReplaceLine("Trader View All -> Order Update to Market", *market),
              "***** Trader View All -> Order Update to Market - Send Cancel Replace Order: SELL 300 of IBM at "
              "101.2500 on INET *****");

    // A size replace takes the new total, not the difference: 250 becomes 200, and the order type
    // is kept.
    const auto step = MakeSizeReplace(LimitOrder(2, 250), 200);
    EXPECT_EQ(step->quantity, 200);
    EXPECT_EQ(step->orderType, 2);
    EXPECT_EQ(step->cancel.serverId, 5001);

    const auto cancel = MakeAllOrderCancel(LimitOrder(2, 300));
    EXPECT_EQ(cancel->serverId, 5001);
    EXPECT_EQ(cancel->orderId, 42);
    // The cut comes before the trim: two blanks and "REF1234567890" fill the 15 characters, then
    // the blanks go.
    EXPECT_EQ(FieldText(cancel->reference), "REF1234567890");  // 15 characters, trimmed
    EXPECT_EQ(FieldText(cancel->waveId), "123456789-12345678");
    EXPECT_EQ(AllCancelLine("Cancel Selected Order", *cancel),
              "***** Trader View All -> Cancel Selected Order - Cancel Order: SELL 300 of IBM at 101.2500 on INET "
              "*****");

    // Empty symbols and repeats are dropped, and the first appearance sets the order.
    EXPECT_EQ(DistinctSymbols({"IBM", "", "MSFT", "IBM", "GE"}), (std::vector<std::string>{"IBM", "MSFT", "GE"}));
}

TEST(TraderAllRows, NewRowSortsAtOnceOnlyOnAQuietPage)
{
    int sorts = 0;
    auto sort = [&] { ++sorts; };
    // The clock starts at 100, so the first call comes after one second and the second after nine
    // more.
    CTraderPageTimer timer(100);
    timer.NewRow(101, false, true, sort);  // a change one second after the last: repaint, no sort yet
    EXPECT_EQ(sorts, 0);
    EXPECT_TRUE(timer.SortPending());
    EXPECT_TRUE(timer.RedrawNeeded());
    timer.NewRow(110, false, false, sort);  // quiet for the sort delay: the pending sort runs now
    EXPECT_EQ(sorts, 1);
    EXPECT_FALSE(timer.SortPending());

    // Starting from 0, a row at 500 would look like one after a long quiet spell, yet it must not
    // sort at once. The counter is shared with the timer above, so it stays at 1.
    CTraderPageTimer first(0);
    first.NewRow(500, true, true, sort);  // the first row starts the clock: no sort, no repaint yet
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(first.SortPending());
    EXPECT_FALSE(first.RedrawNeeded());
}

}  // namespace
