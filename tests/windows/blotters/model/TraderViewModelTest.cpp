// The trader view pages' Qt-free rules: the realised P&L book, the shared settings text, the cell
// order and the deferred sort and repaint.

#include <gtest/gtest.h>

#include <vector>

#include "protocol/OrderRecords.h"
#include "windows/blotters/model/TraderCellOrder.h"
#include "windows/blotters/model/TraderPageSettings.h"
#include "windows/blotters/model/TraderPageTimer.h"
#include "windows/blotters/model/TraderPnLBook.h"

namespace {

CMsgExecution Fill(const char* symbol, int32_t side, int32_t shares, float price)
{
    CMsgExecution e;
    e.SetSymbol(std::string_view(symbol));
    e.side = side;
    e.quantity = shares;
    e.price = price;
    return e;
}

TEST(TraderPnLBook, AddsReducesAndTurnsOver)
{
    CTraderPnLBook book;
    book.AddExecution(Fill("MSFT", 1, 100, 10.0f));  // buy
    book.AddExecution(Fill("MSFT", 2, 150, 11.0f));  // sell: turns the position over
    const CMsgPosition* p = book.Find("MSFT");
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->profit, 100.0, 1e-6);
    EXPECT_EQ(p->shares, -50);
    EXPECT_FLOAT_EQ(p->price, 11.0f);
    EXPECT_NEAR(p->amount, -550.0, 1e-6);
    EXPECT_FLOAT_EQ(book.LastRealized(), 100.0f);

    // Adding to the short moves the average; covering part of it realises against that average.
    book.AddExecution(Fill("MSFT", 2, 50, 13.0f));
    EXPECT_FLOAT_EQ(book.Find("MSFT")->price, 12.0f);
    book.AddExecution(Fill("MSFT", 1, 40, 10.0f));
    EXPECT_NEAR(book.Find("MSFT")->profit, 100.0 + 80.0, 1e-4);
    EXPECT_EQ(book.Find("MSFT")->shares, -60);
    EXPECT_FLOAT_EQ(book.TotalRealized(), 180.0f);

    book.Clear();
    EXPECT_EQ(book.Find("MSFT"), nullptr);
    EXPECT_FLOAT_EQ(book.TotalRealized(), 180.0f);
}

TEST(TraderPageSettings, TagsAndPeriods)
{
    const struct {
        int type;
        const char* tag;
        int ms;
    } cases[] = {{283, "~", 1000}, {284, ";", 100}, {285, "|", 100}, {287, "<", 1000}, {318, ">", 100},
                 {1044, "!", 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(TraderPageTag(c.type), c.tag) << c.type;
        EXPECT_EQ(TraderPageTimerMs(c.type), c.ms) << c.type;
    }
}

// Writes a full default block the way a page does on first use.
void WriteBlock(std::string& text, const std::string& tag, const std::string& layout, int first)
{
    SetSettingSection(text, tag, tag + layout + tag, 0);
    SetSettingSection(text, tag, "1,2,3" + tag, 1);
    for (int k = 2; k < kTraderPageSections; ++k)
        SetSettingSection(text, tag, std::to_string(first + k) + tag, k);
}

TEST(TraderPageSettings, SectionsOfOneAndTwoPages)
{
    std::string text;
    WriteBlock(text, "~", "Time,60,Symbol,50,", 0);
    EXPECT_EQ(text, "~Time,60,Symbol,50,~1,2,3~2~3~4~5~6~7~8~9~10~");
    EXPECT_EQ(GetSettingSection(text, "~", 0), "Time,60,Symbol,50,");
    EXPECT_EQ(GetSettingSection(text, "~", 10), "10");

    WriteBlock(text, ";", "Side,40,", 100);
    EXPECT_EQ(text.rfind(";", 0), 0u);  // the new block stands first
    for (int k = 2; k < kTraderPageSections; ++k) {
        EXPECT_EQ(SectionInt(GetSettingSection(text, "~", k)), k) << k;
        EXPECT_EQ(SectionInt(GetSettingSection(text, ";", k)), 100 + k) << k;
    }
    EXPECT_EQ(GetSettingSection(text, ";", 0), "Side,40,");
    EXPECT_EQ(GetSettingSection(text, "~", 0), "Time,60,Symbol,50,");

    // A rewrite of one section leaves the others alone.
    SetSettingSection(text, "~", "-1~", 2);
    EXPECT_EQ(GetSettingSection(text, "~", 2), "-1");
    EXPECT_EQ(GetSettingSection(text, "~", 3), "3");
    EXPECT_EQ(GetSettingSection(text, ";", 2), "102");

    EXPECT_EQ(GetSettingSection("", "~", 3), "");
    EXPECT_EQ(GetSettingSection("no tags", "~", 0), "");
    EXPECT_EQ(SectionInt("x"), 0);
}

TEST(TraderPageSettings, LayoutAndColourList)
{
    const auto columns = ParseColumnLayout("Time,60,Nope,-4,Side", 4);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0], std::make_pair(std::string("Time"), 60));
    EXPECT_EQ(columns[1], std::make_pair(std::string("Nope"), 0));
    EXPECT_EQ(columns[2], std::make_pair(std::string("Side"), 0));
    EXPECT_EQ(columns[3], std::make_pair(std::string(""), 0));

    const TraderColorList colors = ParseColorList("0,16777215,,-1,5");
    EXPECT_EQ(colors[0], 0u);
    EXPECT_EQ(colors[1], 16777215u);
    EXPECT_FALSE(colors[2].has_value());
    EXPECT_EQ(colors[3], static_cast<COLORREF>(-1));
    EXPECT_EQ(colors[4], 5u);
    EXPECT_FALSE(colors[15].has_value());

    std::array<COLORREF, kTraderColorCount> all{};
    all[0] = static_cast<COLORREF>(-1);
    all[15] = RGB(255, 0, 0);
    const std::string list = FormatColorList(all);
    EXPECT_EQ(list, "-1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,255");
    const TraderColorList back = ParseColorList(list);
    for (int i = 0; i < kTraderColorCount; ++i)
        EXPECT_EQ(back[i], all[i]) << i;
}

TEST(TraderCellOrder, IsAStrictWeakOrderingKeepingTheOrdinaryOrder)
{
    const std::vector<TRADER_SORT_CELL> cells = {
        {"", "", 7, 0},           // empty
        {"12", "", 0, 0},         // unstamped
        {"1,234.50", "A", 0, 0},  //
        {"999.00", "B", 0, 0},    //
        {"abc", "C", 0, 0},       //
        {"0", "D", 0, 0},         //
        {"abd", "", 9, 0},        //
        {"", "", 0, 0},           // empty and unstamped
    };
    for (bool ascending : {true, false}) {
        auto cmp = [&](std::size_t i, std::size_t j) { return CompareTraderCells(cells[i], cells[j], 0, ascending); };
        const std::size_t n = cells.size();
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(cmp(i, i), 0) << i;
            for (std::size_t j = 0; j < n; ++j) {
                EXPECT_EQ(cmp(i, j), -cmp(j, i)) << i << "," << j;
                for (std::size_t k = 0; k < n; ++k) {
                    if (cmp(i, j) < 0 && cmp(j, k) < 0) {
                        EXPECT_LT(cmp(i, k), 0) << i << j << k;
                    }
                    if (cmp(i, j) == 0 && cmp(j, k) == 0) {
                        EXPECT_EQ(cmp(i, k), 0) << i << j << k;
                    }
                }
            }
        }
    }
    // The stated results, ascending.
    auto asc = [&](std::size_t i, std::size_t j) { return CompareTraderCells(cells[i], cells[j], 0, true); };
    EXPECT_EQ(asc(0, 4), 1);   // an empty first text goes after
    EXPECT_EQ(asc(4, 0), -1);  // a text before an empty one
    EXPECT_EQ(asc(0, 7), 0);   // empty and unstamped are equal
    EXPECT_EQ(asc(1, 0), 0);
    EXPECT_EQ(asc(2, 3), 1);   // 1,234.50 after 999.00 by value
    EXPECT_EQ(asc(5, 3), -1);  // 0 is a number
    EXPECT_EQ(asc(4, 6), -1);  // texts as strings
    EXPECT_EQ(asc(3, 4), -1);  // numbers before texts
    // Descending: the grid negates, so the last cells still end last.
    EXPECT_EQ(CompareTraderCells(cells[0], cells[4], 0, false), -1);
}

TEST(TraderCellOrder, TreeCellsCompareOnlyWithinTheirGroup)
{
    const TRADER_SORT_CELL a{"5", "MSFT_1", 1, 2};
    const TRADER_SORT_CELL b{"3", "MSFT_2", 2, 2};
    const TRADER_SORT_CELL other{"1", "IBM_1", 3, 2};
    const TRADER_SORT_CELL anchor{"1", "MSFT_", 4, 1};
    EXPECT_EQ(CompareTraderCells(a, b, 1, true), 1);
    EXPECT_EQ(CompareTraderCells(a, b, 0, true), 0);  // a flat sort leaves tree cells alone
    EXPECT_EQ(CompareTraderCells(a, other, 1, true), 0);
    EXPECT_EQ(CompareTraderCells(a, anchor, 1, true), 0);

    EXPECT_TRUE(IsGroupKey("MSFT_"));
    EXPECT_FALSE(IsGroupKey("_"));
    EXPECT_FALSE(IsGroupKey("MSFT_1"));
    EXPECT_FALSE(IsGroupKey("MSFT"));
}

TEST(TraderPageTimer, DefersTheSortAndCoalescesRepaints)
{
    CTraderPageTimer timer(100);
    int sorts = 0;
    auto sort = [&] { ++sorts; };
    EXPECT_FALSE(timer.Tick(100, true, false, sort));

    timer.Changed(100, true);
    EXPECT_FALSE(timer.Tick(100, true, false, sort));  // nothing before the redraw delay
    timer.Changed(101, true);                          // a change keeps deferring the sort
    EXPECT_FALSE(timer.Tick(101, true, false, sort));
    EXPECT_TRUE(timer.Tick(102, true, false, sort));  // redraw delay passed, sort not yet
    EXPECT_EQ(sorts, 0);
    EXPECT_TRUE(timer.Tick(103, true, false, sort));  // sort delay passed: sort and repaint
    EXPECT_EQ(sorts, 1);
    EXPECT_FALSE(timer.Tick(104, true, false, sort));

    // Without a sort column the request waits; a reconnect repaints once.
    timer.Changed(200, true);
    EXPECT_TRUE(timer.Tick(205, false, false, sort));
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(timer.SortPending());
    EXPECT_TRUE(timer.Tick(205, false, true, sort));
    EXPECT_FALSE(timer.Tick(206, false, true, sort));
    EXPECT_FALSE(timer.Tick(207, false, false, sort));
    EXPECT_TRUE(timer.Tick(208, false, true, sort));
}

}  // namespace

#include "windows/blotters/model/ProfitText.h"
#include "windows/blotters/model/TraderPnLFigures.h"

namespace {

CMsgAccount Account(double open, double closed, int32_t traded)
{
    CMsgAccount a;
    a.openProfit = open;
    a.closedProfit = closed;
    a.sharesTraded = traded;
    a.buyingPower = 50000;
    a.openingEquity = 1234.5;
    a.openShares = 0;
    return a;
}

TEST(TraderPnLFigures, BoxesFromTheAccount)
{
    const struct {
        double value;
        const char* text;
        COLORREF color;
    } cases[] = {{1234.5, "$ 1,234.50", kProfitAboveColor},
                 {-1234.5, "$ -1,234.50", kProfitBelowColor},
                 {-0.004, "$ 0", kProfitBelowColor},
                 {0.000004, "$ 0", kProfitZeroColor},
                 {0, "$ 0", kProfitZeroColor}};
    for (const auto& c : cases) {
        CTraderPnLFigures figures;
        const CMsgAccount a = Account(c.value, c.value + 10, 0);
        const auto values = figures.Update(false, &a, 0, 0, 0, {});
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(MoneyText(values->first), c.text) << c.value;
        EXPECT_EQ(ProfitColor(values->first), c.color) << c.value;
    }
    // Baselines come off.
    CTraderPnLFigures figures;
    const CMsgAccount a = Account(300, 500, 0);
    EXPECT_EQ(figures.Update(false, &a, 0, 100, 450, {}), std::make_pair(200.0, 50.0));

    const TRADER_ACCOUNT_TEXTS texts = TraderAccountTexts(Account(0, 0, 12345));
    EXPECT_EQ(texts.total, "12,345");
    EXPECT_EQ(texts.open, "0");
    EXPECT_EQ(texts.inOpen, "$ 1,234.50");
    EXPECT_EQ(texts.power, "$ 48,765.50");
}

TEST(TraderPnLFigures, CommissionToggledChangedAndCleared)
{
    CTraderPnLFigures figures;
    figures.Update(true, nullptr, 0.005f, 0, 0, {});  // option off: only the rate is taken
    EXPECT_FLOAT_EQ(figures.m_fCommission, 0.005f);
    TRADER_PNL_BOXES boxes{"1,000", "$ 1,234.50", "$ -20.00"};

    figures.m_bCommission = true;  // switched on: both lower by 5.00
    auto on = figures.Update(false, nullptr, 0, 0, 0, boxes);
    ASSERT_TRUE(on.has_value());
    EXPECT_NEAR(on->first, 1229.50, 1e-3);
    EXPECT_NEAR(on->second, -25.00, 1e-3);

    boxes = {"1,000", MoneyText(on->first), MoneyText(on->second)};
    figures.m_bCommission = false;  // switched off: restored
    auto off = figures.Update(false, nullptr, 0, 0, 0, boxes);
    EXPECT_NEAR(off->first, 1234.50, 1e-3);
    EXPECT_NEAR(off->second, -20.00, 1e-3);

    // A changed rate while on replaces the old commission by the new one.
    figures.m_bCommission = true;
    auto changed = figures.Update(true, nullptr, 0.01f, 0, 0, {"1,000", MoneyText(on->first), MoneyText(on->second)});
    EXPECT_NEAR(changed->first, 1224.50, 1e-3);
    // With an account record the commission in force before the call applies.
    const CMsgAccount a = Account(100, 0, 1000);
    EXPECT_NEAR(figures.Update(false, &a, 0, 0, 0, {})->first, 90.0, 1e-6);

    // A rate of 0 turns the option off.
    figures.Update(true, nullptr, 0, 0, 0, boxes);
    EXPECT_FALSE(figures.m_bCommission);

    EXPECT_EQ(PnLBoxValue("12.00"), 0);
    EXPECT_EQ(PnLBoxValue("$ 0"), 0);
    EXPECT_NEAR(PnLBoxValue("$ -1,000.25"), -1000.25, 1e-3);
}

}  // namespace

#include "windows/blotters/model/TraderOrderSummary.h"

namespace {

std::string Joined(const std::vector<SUMMARY_PIECE>& pieces)
{
    std::string all;
    for (const SUMMARY_PIECE& p : pieces)
        all += p.text;
    return all;
}

TEST(TraderOrderSummary, EventsAndLines)
{
    const SUMMARY_SIDE_COLORS colors{RGB(0, 128, 0), RGB(255, 0, 0), RGB(9, 9, 9)};
    CMsgOrder order;
    order.SetSymbol(std::string_view("MSFT"));
    order.serverId = 7;
    order.side = 1;
    order.quantity = 300;
    order.time = 0;
    order.market = 0;
    order.price = 10.5f;
    CMsgExecution e1 = Fill("MSFT", 1, 100, 10.5f);
    e1.lastWord = 0;
    e1.serverId = 7;
    e1.time = 20;
    e1.market = 0;
    CMsgExecution e2 = Fill("MSFT", 1, 200, 10.25f);
    e2.lastWord = 0;
    e2.serverId = 7;
    e2.time = 10;
    e2.market = 0;
    CMsgExecution other = Fill("IBM", 1, 5, 1.0f);
    other.serverId = 8;

    // A buy order with two executions: the order line, then the fills oldest first.
    auto events = BuildOrderEvents(7, {order}, {e1, other, e2}, {});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[1].size, 200);
    EXPECT_EQ(events[2].size, 100);
    auto line = SummaryLine(events[0], colors);
    ASSERT_EQ(line.size(), 2u);  // time 0: no time piece
    EXPECT_EQ(line[0].text, "BUY ");
    EXPECT_EQ(line[0].color, colors.buy);
    EXPECT_EQ(line[1].text, "300 MSFT @ 10.5000 \r\n");
    EXPECT_EQ(SummaryLine(events[1], colors)[1].text, "BOUGHT ");

    // A cancelled sell order.
    CMsgCancel cancel;
    cancel.SetSymbol(std::string_view("MSFT"));
    cancel.serverId = 9;
    cancel.side = 2;
    cancel.quantity = 100;
    cancel.price = 0;
    cancel.time = 0;
    cancel.market = 0;
    cancel.reserved6 = 0;
    events = BuildOrderEvents(9, {}, {}, {cancel});
    ASSERT_EQ(events.size(), 2u);
    line = SummaryLine(events[1], colors);
    EXPECT_EQ(line[0].text, "UR OUT - Canceled SELL ");
    EXPECT_EQ(line[0].color, colors.sell);

    // Nothing known: one line of blanks.
    events = BuildOrderEvents(99, {order}, {e1}, {cancel});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Joined(SummaryLine(events[0], colors)), "   \r\n");

    // The order unknown: its line sums the fills and takes the last fill's price and side.
    events = BuildOrderEvents(7, {}, {e1, e2}, {});
    EXPECT_EQ(events[0].size, 300);
    EXPECT_FLOAT_EQ(events[0].price, 10.25f);
    EXPECT_EQ(Joined(SummaryLine(events[0], colors)), "BUY 300 MSFT @ 10.2500 \r\n");

    // Unknown with a fill and a cancel: the order's time is the one the last record keeps of its order,
    // the sizes add up, and the cancel keeps its time in force.
    CMsgExecution fill = e1;
    fill.serverId = 9;
    fill.lastWord = 111;
    cancel.reserved6 = 222;
    cancel.reserved4 = 300;
    events = BuildOrderEvents(9, {}, {fill}, {cancel});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].time, 222);
    EXPECT_EQ(events[0].size, 200);
    EXPECT_EQ(events[0].side, 2);
    EXPECT_EQ(events[1].kind, 1);
    EXPECT_EQ(events[1].timeInForce, 99999);
    EXPECT_EQ(events[2].kind, 2);
    EXPECT_EQ(events[2].timeInForce, 300);
}

}  // namespace
