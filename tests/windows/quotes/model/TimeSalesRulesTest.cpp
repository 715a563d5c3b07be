// Time and sales rules: print classes, live rows, exchanges, the trade filter, ranges and texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/core/CClock.h"
#include "protocol/DataRecords.h"
#include "windows/quotes/model/TimeSalesRules.h"
#include "windows/quotes/model/TosColorTable.h"
#include "windows/quotes/model/TosRowMaker.h"

TEST(TimeSalesRules, ClassifyPrintTable)
{
    // A trade is compared with the standing bid and ask, while a bid or ask is compared with its
    // own previous value. The order of the checks shows where two answers fit: in a locked market
    // 10.00 equals both sides and counts as at the ask, and in a crossed one 10.02 is both below
    // the bid and above the ask and counts as above the ask.
    struct Case {
        const char* what;
        float p;
        TosSide side;
        float bid, ask;
        // The class of the row before. Just an unchanged bid or ask returns it; with no earlier
        // quote the result is 0x00 even when q is 0x50 or 0x70.
        uint8_t q, expected;
    } cases[] = {
        {"at bid", 10.00f, TosSide::Trade, 10.00f, 10.05f, 0, 0x00},
        {"at ask", 10.05f, TosSide::Trade, 10.00f, 10.05f, 0, 0x10},
        {"locked", 10.00f, TosSide::Trade, 10.00f, 10.00f, 0, 0x10},
        {"crossed: below bid, above ask", 10.02f, TosSide::Trade, 10.05f, 10.00f, 0, 0x30},
        {"below bid", 9.99f, TosSide::Trade, 10.00f, 10.05f, 0, 0x20},
        {"above ask", 10.06f, TosSide::Trade, 10.00f, 10.05f, 0, 0x30},
        {"inside", 10.02f, TosSide::Trade, 10.00f, 10.05f, 0, 0x40},
        {"no quote yet", 10.02f, TosSide::Trade, 0, 0, 0x50, 0x00},
        {"bid up", 10.01f, TosSide::Bid, 10.00f, 10.05f, 0, 0x50},
        {"bid down", 9.99f, TosSide::Bid, 10.00f, 10.05f, 0, 0x60},
        {"bid unchanged keeps last class", 10.00f, TosSide::Bid, 10.00f, 10.05f, 0x70, 0x70},
        {"first bid", 10.00f, TosSide::Bid, 0, 0, 0x70, 0x00},
        {"ask up", 10.06f, TosSide::Ask, 10.00f, 10.05f, 0, 0x70},
        {"ask down", 10.04f, TosSide::Ask, 10.00f, 10.05f, 0, 0x7F},
        {"ask unchanged keeps last class", 10.05f, TosSide::Ask, 10.00f, 10.05f, 0x60, 0x60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPrint(c.p, c.side, c.bid, c.ask, c.q), c.expected) << c.what;
}

TEST(TimeSalesRules, RoundingTruncatesAfterNudge)
{
    // Cents are cut, not rounded: 10.019 gives 10.01 and not 10.02. The small nudge is needed
    // because a float can hold a whole-cent price slightly below the cent, where plain truncation
    // would lose a cent.
    EXPECT_FLOAT_EQ(RoundTosPrice(10.019f), 10.01f);
    EXPECT_FLOAT_EQ(RoundTosPrice(10.00995f), 10.01f);   // the nudge lifts it over the cent
    EXPECT_FLOAT_EQ(RoundTosPrice(25.5f), 25.5f);
}

namespace {
// A zero price or size stands for a side the quote doesn't carry; the letter goes in as the ask's
// code.
CMsgLevel1 Quote(float bid, int32_t bidSize, float ask, int32_t askSize, char letter = 0, int32_t market = 0)
{
    CMsgLevel1 q;
    q.bidPrice = bid;
    q.bidSize = bidSize;
    q.askPrice = ask;
    q.askSize = askSize;
    q.askCode = letter;
    q.market = market;
    return q;
}
}  // namespace

TEST(TimeSalesRules, QuoteRows)
{
    // One maker serves the whole test, and each quote is classed against the bid and ask left by
    // the earlier ones, so the calls can't be reordered.
    TosRowMaker maker;
    CLabelItem both = maker.MakeQuoteRow(Quote(10.001f, 500, 10.059f, 1250, 'N'), 100);
    EXPECT_EQ(both.kind, 4);
    EXPECT_FLOAT_EQ(both.price, 10.00f);
    EXPECT_FLOAT_EQ(both.askPrice, 10.05f);
    // Quote sizes are stored in hundreds with the rest dropped: 500 gives 5 and 1250 gives 12.
    // Trade sizes further down stay in shares.
    EXPECT_EQ(both.size, 5);
    EXPECT_EQ(both.askSize, 12);
    EXPECT_EQ(both.Exchange(), "NYS");
    EXPECT_EQ(both.time, 100);
    EXPECT_EQ(static_cast<uint8_t>(both.mark), 0x00);   // nothing known before

    // Bid up and ask down in one quote: the class is the ask's.
    CLabelItem second = maker.MakeQuoteRow(Quote(10.01f, 100, 10.04f, 100), 101);
    EXPECT_EQ(static_cast<uint8_t>(second.mark), 0x7F);

    // The bid rises from 10.01 to 10.02. The missing ask leaves the known 10.04 in place, which
    // the next quote then matches as unchanged.
    CLabelItem bidOnly = maker.MakeQuoteRow(Quote(10.02f, 300, 0, 0), 102);
    EXPECT_EQ(bidOnly.kind, 3);
    EXPECT_EQ(static_cast<uint8_t>(bidOnly.mark), 0x50);

    CLabelItem askOnly = maker.MakeQuoteRow(Quote(0, 0, 10.04f, 700), 103);
    EXPECT_EQ(askOnly.kind, 2);
    EXPECT_EQ(askOnly.askSize, 7);
    EXPECT_EQ(static_cast<uint8_t>(askOnly.mark), 0x50);   // unchanged ask keeps the bid's class

    // With both sizes zero there is no row, even though the prices are filled. The last check of
    // this test shows that its bid of 10.0 did not replace 10.02.
    EXPECT_EQ(maker.MakeQuoteRow(Quote(10.0f, 0, 10.1f, 0), 104).kind, 0);

    // Trades against the state, which they do not change.
    CMsgTrade t;
    // Equal to the remembered ask, so the mark is 0x10.
    t.price = 10.04f;
    t.shares = 300;
    SetField(t.marketCenter, std::string_view("NAS"));
    CLabelItem trade = maker.MakeTradeRow(t, 105);
    EXPECT_EQ(trade.kind, 1);
    EXPECT_EQ(trade.size, 300);
    EXPECT_EQ(trade.Exchange(), "NAS");
    EXPECT_EQ(static_cast<uint8_t>(trade.mark), 0x10);
    EXPECT_FLOAT_EQ(maker.LastBid(), 10.02f);
}

TEST(TimeSalesRules, ParticipantLetters)
{
    const char* names[] = {"AMX", "BOS", "CIN", "ADF", "CQS", "INET", "CHI", "NYS", "PSE", "NAS", "CBO", "PHL"};
    const char letters[] = "ABCDEIMNPTWX";
    // Names and letters pair up by index. The letter array also holds a closing zero, so the loop
    // stops at 12 and not at the array's size.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ExchangeFromCode(letters[i], 0), names[i]) << letters[i];
    // For an unknown letter the market number decides: 2 gives NYS, 1 gives NAS, and others give
    // an empty name.
    EXPECT_EQ(ExchangeFromCode('Z', 2), "NYS");
    EXPECT_EQ(ExchangeFromCode('Z', 1), "NAS");
    EXPECT_EQ(ExchangeFromCode('Z', 3), "");
    EXPECT_EQ(ExchangeFromCode(0, 0), "");
}

TEST(TimeSalesRules, TradeExchangeFilter)
{
    const std::vector<std::string> none, hidden = {"PSE", "CIN"};
    struct Case {
        const char* exchange;
        bool regional;
        const std::vector<std::string>* hidden;
        const char* symbol;
        bool passes;
    } cases[] = {
        {"NYS", false, &none, "IBM", true},     {"AMX", false, &none, "IBM", true},
        {"NAS", false, &none, "IBM", false},    {"NAS", false, &none, "MSFT", true},
        {"NAS", false, &none, "BRK.A", false},  {"NAS", false, &none, "ABC$D", false},
        {"PSE", false, &none, "MSFT", false},   {"PSE", true, &none, "MSFT", true},
        {"ADF", true, &none, "IBM", true},      {"PSE", true, &hidden, "MSFT", false},
        {"NAS", true, &hidden, "IBM", true},
    };
    // Without regional exchanges, NAS prints pass for MSFT but not for IBM, BRK.A or ABC$D, and
    // PSE is dropped. With them both pass, unless the exchange is on the hidden list, which wins
    // over the regional switch.
    for (const Case& c : cases)
        EXPECT_EQ(PassesTosExchange(c.exchange, c.regional, *c.hidden, c.symbol), c.passes)
            << c.exchange << " " << c.regional << " " << c.symbol;
}

TEST(TimeSalesRules, StartTimeAndRange)
{
    // Fixes the time zone so that local times don't depend on the machine; tzset makes the C
    // library take up the new value. The setting stays for the rest of the process.
    setenv("TZ", "America/New_York", 1);
    tzset();
    int h = 0, m = 0;
    // An empty text is valid and means 6:00. Hour and minute are folded into one number for the
    // check, so 9:30 reads as 930.
    EXPECT_TRUE(ParseTosStartTime("", h, m));
    EXPECT_EQ(h * 100 + m, 600);
    EXPECT_TRUE(ParseTosStartTime("9:30", h, m));
    EXPECT_EQ(h * 100 + m, 930);
    EXPECT_TRUE(ParseTosStartTime("13", h, m));
    EXPECT_EQ(h * 100 + m, 1300);
    for (const char* bad : {"24:00", "9:60", "-1:00", "x:10"})
        EXPECT_FALSE(ParseTosStartTime(bad, h, m)) << bad;

    const int64_t noon = CClock::FromLocal(2026, 3, 10, 12, 0, 0);
    int32_t start = 0, end = 0;
    // The range runs from the start time to 20:00 on the same day, even though the given time is
    // only noon.
    ASSERT_TRUE(ComputeTosRange(noon, "9:30", start, end));
    EXPECT_EQ(start, CClock::FromLocal(2026, 3, 10, 9, 30, 0));
    EXPECT_EQ(end, CClock::FromLocal(2026, 3, 10, 20, 0, 0));
    EXPECT_FALSE(ComputeTosRange(noon, "25", start, end));
}

TEST(TimeSalesRules, ColourTextRoundTripAndPartial)
{
    TosColorTable table;
    // Each pair gets its own values, so a swapped or skipped entry would change the text. The
    // background of pair 0 is 0x00FF0000, written as 16711680.
    for (int i = 0; i < TosColorTable::kPairs; ++i) {
        table.At(i).text = static_cast<COLORREF>(i);
        table.At(i).back = static_cast<COLORREF>(0x00FF0000 + i);
    }
    const std::string text = table.GetColorString();
    EXPECT_EQ(text.substr(0, 13), "0,16711680,1,");
    TosColorTable copy;
    copy.ApplyColorString(text);
    EXPECT_EQ(copy.GetColorString(), text);

    copy.ApplyColorString("255,,7");   // text of pair 1, its background kept, text of pair 2
    COLORREF fg = 0, bg = 0;
    // Class 0x40 uses the first pair and 0x10 the second, so the pairs don't follow the numeric
    // order of the classes.
    copy.GetRowColors(0x40, fg, bg);
    EXPECT_EQ(fg, 255u);
    EXPECT_EQ(bg, 0x00FF0000u);
    copy.GetRowColors(0x10, fg, bg);
    EXPECT_EQ(fg, 7u);
    // An empty text changes nothing: the 255 set before remains.
    copy.ApplyColorString("");
    copy.GetRowColors(0x40, fg, bg);
    EXPECT_EQ(fg, 255u);

    // Codes without a pair of their own fall back to black on white.
    for (uint8_t code : {0x0F, 0x80, 0xFF}) {
        copy.GetRowColors(code, fg, bg);
        EXPECT_EQ(fg, 0u);
        EXPECT_EQ(bg, 0x00FFFFFFu);
    }
    // Colours are read and written as signed numbers, so -1 becomes 0xFFFFFFFF and comes back as
    // -1.
    copy.ApplyColorString("-1,");
    copy.GetRowColors(0x40, fg, bg);
    EXPECT_EQ(fg, 0xFFFFFFFFu);
    EXPECT_EQ(copy.GetColorString().substr(0, 3), "-1,");
}

TEST(TimeSalesRules, ColumnAndSettingsTexts)
{
    // The text starts with the column count, followed by index, heading and width for each column.
    const std::string text = BuildTosColumnText(DefaultTosColumns());
    EXPECT_EQ(text.substr(0, 22), "8,0,Date,50,1,Time,60,");
    std::vector<TosColumn> read;
    ASSERT_TRUE(ParseTosColumnText(text, read));
    ASSERT_EQ(read.size(), 8u);
    EXPECT_EQ(read[7].heading, "Sizes");
    EXPECT_EQ(read[6].width, 60);

    read.clear();
    // The result is false, but the complete Date column read before the cut stays in the list, so
    // a caller must check the result and not just whether the list is empty.
    EXPECT_FALSE(ParseTosColumnText("3,0,Date,50,1,Time", read));   // cut inside the second triple
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].heading, "Date");
    read.clear();
    EXPECT_FALSE(ParseTosColumnText("", read));
    EXPECT_FALSE(ParseTosColumnText("x,", read));
    EXPECT_TRUE(read.empty());

    std::string colours, columns;
    // A dash ends each part: the colours come before the first, the columns before the second, and
    // neither keeps its dash.
    SplitTosSettingsText("1,2,-2,0,Date,50,1,Time,60,-", colours, columns);
    EXPECT_EQ(colours, "1,2,");
    EXPECT_EQ(columns, "2,0,Date,50,1,Time,60,");
    // Without a dash the whole text is colours, and the columns left from the call above are
    // cleared.
    SplitTosSettingsText("1,2,3,", colours, columns);
    EXPECT_EQ(colours, "1,2,3,");
    EXPECT_EQ(columns, "");
}
