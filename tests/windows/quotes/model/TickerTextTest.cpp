/*
 * Checks the ticker's text rules: the row text and colour made from each record kind, the font
 * size for a window width, the wrapping of admin lines and the window captions. The row tests go
 * through one helper that returns text and colour together, and each changes a few fields of a
 * record to show which field decides the wording. The admin wrapping test depends on its call
 * order, because the running number and the first piece carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "windows/quotes/model/TickerText.h"

namespace {

struct Row {
    std::string text;
    COLORREF color = 0;
};

Row Draw(const CMessage& record, int64_t time = 0, COLORREF own = 0)
{
    Row row;
    EXPECT_TRUE(TickerRowText(record, time, own, row.text, row.color));
    return row;
}

TEST(TickerRowText, EachRecordKindHasItsTextAndColour)
{
    const std::string feed = GetFeedName(1);
    CMsgExecution sold;
    sold.SetSymbol("MSFT");
    sold.market = 1;
    sold.side = 2;
    sold.price = 1234.5f;
    sold.quantity = 100;
    // Differs from quantity on purpose: the row must show 300, so the shares come from the
    // position size and not from the 100 executed.
    sold.positionSize = 300;
    Row row = Draw(sold);
    EXPECT_EQ(row.text, "   CLOSED: 300 shares of MSFT at 1,234.5000 on " + feed);
    EXPECT_EQ(row.color, 0xC0C0C0u);

    CMsgExecution shorted = sold;
    // Side 3 turns CLOSED into OPENING, and a filled venue adds the "from" part, which the empty
    // one above left out.
    shorted.side = 3;
    SetField(shorted.venue, "NSDQ");
    row = Draw(shorted);
    EXPECT_EQ(row.text, "   OPENING: 300 shares of MSFT at 1,234.5000 on " + feed + " from NSDQ");
    EXPECT_EQ(row.color, 0xFF8080u);

    CMsgCancel cancel;
    cancel.SetSymbol("IBM");
    cancel.market = 1;
    cancel.side = 1;
    cancel.quantity = 200;
    // With a zero price the text takes the second price, 12.5, whose float bits are copied
    // unconverted into the reserved word.
    cancel.price = 0.0f;
    const float second = 12.5f;
    std::memcpy(&cancel.reserved2, &second, sizeof(second));   // the word at 260
    row = Draw(cancel);
    EXPECT_EQ(row.text, "   UR OUT: BUY 200 shares of IBM at 12.5000 on " + feed);
    EXPECT_EQ(row.color, 0xABFFFCu);

    CMsgReject reject;
    reject.SetSymbol("IBM");
    reject.market = 1;
    reject.side = 3;
    reject.quantity = 100;
    reject.price = 10.25f;
    reject.price2 = 99.0f;
    SetField(reject.reason, "no shares");
    SetField(reject.text188, "DESK");
    // Kind 2 names the sender from text188. Kind 1 below drops it although the field is still set,
    // and takes the cancel's colour.
    reject.kind = 2;
    row = Draw(reject);
    EXPECT_EQ(row.text, "   Cancel rejected (no shares): SHORT 100 shares of IBM at 10.2500 on " + feed + " from DESK");
    EXPECT_EQ(row.color, 0xFFFFFFu);
    reject.kind = 1;
    row = Draw(reject);
    EXPECT_EQ(row.text, "   UR OUT(no shares): SHORT 100 shares of IBM at 10.2500 on " + feed);
    EXPECT_EQ(row.color, 0xABFFFCu);

    CMsgText text;
    SetField(text.text, "FYI: halted");
    const int64_t at = 1700000000;
    row = Draw(text, at, 0x00FFFF);
    EXPECT_EQ(row.text, TickerClockText(at) + "  FYI: halted");
    EXPECT_EQ(row.color, 0x00FFFFu);

    // A type with no ticker row returns false, so this calls TickerRowText directly: Draw expects
    // true.
    CMessage other;
    other.type = M_SYMBOL_DATA;
    std::string none;
    COLORREF c = 0;
    EXPECT_FALSE(TickerRowText(other, 0, 0, none, c));
}

TEST(TickerFont, ScalesWithTheWidthDownToAFaceThatReads)
{
    struct Case {
        int width, cx, cy;
    } cases[] = {{950, 10, 20}, {951, 11, 21}, {523, 6, 12}, {475, 6, 11}, {388, 6, 11}, {95, 6, 11}, {0, 6, 11}};
    // One pixel past 950 already gives the next width, 11. From 475 down to 0 the size stays at 6
    // by 11.
    for (const Case& c : cases) {
        const TickerFontSize size = ScaleTickerFont(c.width);
        EXPECT_EQ(size.width, c.cx) << c.width;
        EXPECT_EQ(size.height, c.cy) << c.width;
    }
}

TEST(AdminWrap, LongLinesBreakAtBlanksOrCommasOrAreCut)
{
    int count = 0;
    std::string first;
    // No blank or comma at all: two full pieces with the mark, then the last ten characters.
    const std::string solid(150, 'x');
    // 150 characters split as 70, 70 and 10. Later pieces are indented five blanks, the width of
    // "> 1) ".
    std::vector<std::string> lines = WrapAdminLine(solid, count, first);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "> 1) " + std::string(70, 'x') + "\xBB");
    EXPECT_EQ(lines[1], "     " + std::string(70, 'x') + "\xBB");
    EXPECT_EQ(lines[2], "     " + std::string(10, 'x'));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, std::string(70, 'x') + "\xBB");

    // A comma at 62 comes before a blank at 65: the piece ends with the comma.
    std::string broken(80, 'y');
    broken[62] = ',';
    broken[65] = ' ';
    lines = WrapAdminLine(broken, count, first);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "> 2) " + broken.substr(0, 63));
    EXPECT_EQ(lines[1], "     " + broken.substr(63));
    // The number is padded to three places, so "  2) " and " 12) " both keep the text in the same
    // column.
    EXPECT_EQ(UnmarkedAdminLine(2, first), "  2) " + broken.substr(0, 63));

    // Short lines stay whole; a blank before position 60 is no break.
    lines = WrapAdminLine("09:30:00 market open", count, first);
    EXPECT_EQ(lines, std::vector<std::string>{"> 3) 09:30:00 market open"});
    EXPECT_EQ(UnmarkedAdminLine(12, "x"), " 12) x");
}

TEST(TickerCaptions, ListSymbolsAndTheAdminCount)
{
    EXPECT_EQ(TickerCaption({}, false, 0), "Ticker");
    // The symbol part and its dash appear only when there are symbols, as the next case shows.
    EXPECT_EQ(TickerCaption({"MSFT", "IBM"}, true, 2), "Ticker - Phantom Positions: MSFT, IBM - ADMIN Messages: 2");
    EXPECT_EQ(TickerCaption({}, true, 1), "Ticker - ADMIN Messages: 1");
    EXPECT_EQ(PersonalTickerCaption({}), "Personal Ticker");
    EXPECT_EQ(PersonalTickerCaption({"MSFT", "IBM"}), "Personal Ticker - MSFT, IBM");
}

}  // namespace
