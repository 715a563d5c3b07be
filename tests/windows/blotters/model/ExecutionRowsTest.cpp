// The executions list's rules: order by execution id with its row limit, the row colour, the cell and
// clipboard texts and the layout's 500-pixel rule.

#include <gtest/gtest.h>

#include <cstdlib>

#include "BlottersModelSupport.h"
#include "controls/model/CListRows.h"
#include "windows/blotters/model/ExecutionRows.h"

namespace {

// Price 1234.5 is exact in a float and large enough to show the thousands separator in the text
// tests. Side and position default to a plain non-flat row, so the ordering tests need to pass
// only an id.
CMsgExecution MakeExecution(int32_t id, const char* symbol = "MSFT", int32_t side = 1, int32_t position = 100)
{
    return blotterstest::MakeExecution(id, symbol, side, position, 1234.5f, "REF1");
}

// Rows ordered the way the executions list adds them (sorted, added at the head, the limit dropping the tail).
class ExecutionRows : public CListRowHooks {
public:
    int CompareRows(void* a, void* b, int mode) override
    {
        return CompareExecutions(*static_cast<CMsgExecution*>(a), *static_cast<CMsgExecution*>(b), mode);
    }
    void DeleteRowData(void* data) override { delete static_cast<CMsgExecution*>(data); }

    // False when the row was not kept (then it is freed here, as the window does).
    bool Add(int32_t id, int limit)
    {
        auto* row = new CListItem;
        row->m_pData = new CMsgExecution(MakeExecution(id));
        ListInsertRule rule{true, true, true, limit, DropEnd::Tail};
        // A negative index means the list did not take the row, so ownership stays here and both
        // the record and the item must be freed. After a kept insert neither may be touched, since
        // the list now owns them.
        if (rows.Add(row, rule) >= 0)
            return true;
        DeleteRowData(row->m_pData);
        delete row;
        return false;
    }
    std::vector<uint32_t> Ids() const
    {
        // Ids are read from the top row down and cast to unsigned, so an id of -1 appears as
        // 0xFFFFFFFF, the value it is sorted by.
        std::vector<uint32_t> out;
        for (CListItem* item : rows.Items())
            out.push_back(static_cast<uint32_t>(static_cast<CMsgExecution*>(item->m_pData)->executionId));
        return out;
    }
    // The rows must go while this class's DeleteRowData can still be called, because only that
    // override knows the record type behind the void pointer.
    ~ExecutionRows() override { rows.DeleteAll(); }
    CListRows rows{*this};
};

TEST(ExecutionRowsModel, HighestIdOnTopAndTheLimitDropsTheLowest)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        int limit;
        std::vector<uint32_t> expected;
        int notKept;
    };
    // With limit 3, adding 5, 9, 7 gives 9, 7, 5; a following 8 goes in second and pushes 5 off
    // the tail, and Add still succeeds. A following 1 would itself be the tail, so it is the new
    // row that is refused and notKept becomes 1.
    const Case cases[] = {
        {"descending by id", {5, 9, 7}, 100, {9, 7, 5}, 0},
        {"ids compare unsigned", {5, -1, 7}, 100, {0xFFFFFFFFu, 7, 5}, 0},
        {"the lowest id drops when full", {5, 9, 7, 8}, 3, {9, 8, 7}, 0},
        {"a new lowest id is not kept", {5, 9, 7, 1}, 3, {9, 7, 5}, 1},
    };
    for (const Case& c : cases) {
        ExecutionRows rows;
        int notKept = 0;
        for (int32_t id : c.ids)
            notKept += rows.Add(id, c.limit) ? 0 : 1;
        EXPECT_EQ(rows.Ids(), c.expected) << c.name;
        EXPECT_EQ(notKept, c.notKept) << c.name;
    }
    const CMsgExecution a = MakeExecution(4), b = MakeExecution(4);
    EXPECT_EQ(CompareExecutions(a, b, 0), 0) << "an equal id goes above the row it equals";
    EXPECT_EQ(CompareExecutions(a, b, 1), 0);
}

TEST(ExecutionRowsModel, RowColourByPositionThenSide)
{
    // Four different colours make a mix-up between any two of them visible.
    const EXECUTION_COLORS colors{RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4)};
    struct Case {
        int32_t side, position;
        COLORREF expected;
    };
    // A position of 0 decides first, whatever the side. Otherwise sides 2 and 3 take the sell
    // colour and 1 and 4 the buy colour, with the sign of the position ignored; sides 0 and 5 fall
    // through to black.
    const Case cases[] = {{2, 0, colors.flat}, {1, 0, colors.flat},   {2, 5, colors.sell}, {3, -5, colors.sell},
                          {1, 5, colors.buy},  {4, -5, colors.buy},   {5, 5, RGB(0, 0, 0)}, {0, 5, RGB(0, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(ExecutionRowColor(MakeExecution(1, "MSFT", c.side, c.position), colors), c.expected)
            << c.side << " " << c.position;
    COLORREF fill = 0, outline = 0;
    ASSERT_TRUE(ExecutionSideFill(4, fill, outline));
    EXPECT_EQ(fill, RGB(0, 128, 0));
    ASSERT_TRUE(ExecutionSideFill(3, fill, outline));
    EXPECT_EQ(outline, RGB(128, 0, 0));
    EXPECT_FALSE(ExecutionSideFill(5, fill, outline));
}

TEST(ExecutionRowsModel, CellsAndClipboardText)
{
    // The time cells are local time, so the zone is fixed to keep the expected texts the same on
    // every machine. The setting applies to the whole process and stays after this test.
    setenv("TZ", "UTC", 1);
    tzset();
    CMsgExecution fraction = MakeExecution(2, "/ESZ", 3, 0);
    // 46800 + 300 + 9 seconds after the epoch, which reads 13:05:09 in UTC.
    fraction.time = 3600 * 13 + 60 * 5 + 9;
    const EXECUTION_CELLS cells = ExecutionCells(fraction);
    const EXECUTION_CELLS expected = {"13:05:09", "/ESZ", "SHT", "1,234.5", "100", "NSDQ", "INET", "0", "REF1"};
    EXPECT_EQ(cells, expected);
    // Side 5 has no text, so its cell is empty, but the clipboard line must keep the tab for it or
    // later columns would shift.
    CMsgExecution zero = MakeExecution(3, "MSFT", 5, 7);
    zero.price = 0;
    EXPECT_EQ(ExecutionCells(zero)[3], "0");
    EXPECT_EQ(ExecutionCells(zero)[2], "");

    EXPECT_EQ(ExecutionsClipboardText({}), "Time\tSymbol\tSide\tPrice\tSize\tMarket Maker\tFeed\tPosition\tOrderRef#\r\n");
    // The clipboard writes four decimals, 1,234.5000, where the cell shows 1,234.5; a zero price
    // is a bare 0 in both.
    EXPECT_EQ(ExecutionsClipboardText({fraction, zero}),
              "Time\tSymbol\tSide\tPrice\tSize\tMarket Maker\tFeed\tPosition\tOrderRef#\r\n"
              "13:05:09\t/ESZ\tSHT\t1,234.5000\t100\tNSDQ\tINET\t0\tREF1\r\n"
              "00:00:00\tMSFT\t\t0\t100\tNSDQ\tINET\t7\tREF1\r\n");
}

TEST(ExecutionRowsModel, LayoutRescalesOnlyAboveFiveHundredPixelsOrAtTheFirstLayout)
{
    // With a margin of 7 and a header of 30, the list starts at 44, is 986 wide and ends at 393.
    const EXECUTIONS_LAYOUT wide = LayoutExecutions(1000, 400, false);
    EXPECT_EQ(wide.headerHeight, 30);
    EXPECT_EQ(wide.list.top, 7 + 30 + 7);
    EXPECT_EQ(wide.list.left, 7);
    EXPECT_EQ(wide.list.right - wide.list.left, 1000 - 14);
    EXPECT_EQ(wide.list.bottom, 400 - 7);
    EXPECT_EQ(wide.rowHeight, 30);
    EXPECT_EQ(wide.headerFontHeight, 27);
    // At 500 pixels and below the faces are their floors, whatever width came before.
    for (const int width : {500, 400, 300}) {
        const EXECUTIONS_LAYOUT narrow = LayoutExecutions(width, 200, true);
        EXPECT_EQ(narrow.listFontHeight, 15) << width;
        EXPECT_EQ(narrow.rowHeight, 20) << width;
        EXPECT_EQ(narrow.headerFontHeight, 14) << width;
    }

    const std::array<int, kExecutionColumns> floors = {55, 50, 20, 73, 40, 50, 50, 50, 100};
    // The floors add up to 488, so at 100 pixels the columns are wider than the list instead of
    // shrinking to fit it.
    EXPECT_EQ(ExecutionColumnWidths(100), floors);
    EXPECT_EQ(ExecutionColumnWidths(1000)[8], 185);
}

}  // namespace
