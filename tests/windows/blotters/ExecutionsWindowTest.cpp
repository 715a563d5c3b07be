// The executions window made from stand-ins for its session's facets: rows by execution id with the 100-row limit, colours taken at open and after
// Refresh, the clipboard copy, the 500-pixel layout rule, its two hotkeys and the row painter.

#include "BlottersStandIns.h"
#include "model/BlottersModelSupport.h"

#include "platform/core/CSingleLock.h"
#include "platform/ui/DesktopServices.h"
#include "windows/blotters/CExecutionList.h"
#include "windows/blotters/CExecutionsDlg.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CScrollBar.h"
#include "settings/ColorScheme.h"

namespace blotterstest {
namespace {

// The reference is derived from the id, so id 7 gives "R7" and a copied row can be traced to its
// execution. The position argument is the Position column, not the traded size: the copy test
// passes -100 and 0, and both rows show size 100.
CMsgExecution LocalExecution(int32_t id, const char* symbol = "MSFT", int32_t side = 1, int32_t position = 100)
{
    return MakeExecution(id, symbol, side, position, 10.25f, "R" + std::to_string(id));
}

class ExecutionsWindowTest : public BlottersOnFacets {
protected:
    CExecutionsDlg* OpenExecutions() { return Open<CExecutionsDlg>(WT_EXECUTIONS); }
    // Lists the ids from the top row down, so front() is the top row and back() the lowest.
    std::vector<uint32_t> Ids(CExecutionsDlg* window)
    {
        std::vector<uint32_t> out;
        for (const CMsgExecution& e : window->GetList()->CopyRows())
            out.push_back(static_cast<uint32_t>(e.executionId));
        return out;
    }
};

TEST_F(ExecutionsWindowTest, OpenCopiesTheSessionsExecutions)
{
    // Filled before the window is made, because the window takes the session's executions when it
    // opens. The lower id comes first here, so the expected order shows that the window sorts.
    m_facets.executions = {LocalExecution(7, "MSFT"), LocalExecution(9, "IBM")};
    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetHeader(8)->GetText(), "OrderRef#");
    EXPECT_EQ(Ids(window), (std::vector<uint32_t>{9, 7})) << "the newest execution id on top";
}

TEST_F(ExecutionsWindowTest, TheLimitKeepsTheHighestHundredIds)
{
    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    // Ids 1000 to 1099 fill the list exactly to its limit, with 1099 on top and 1000 at the
    // bottom.
    for (int32_t id = 1000; id < 1100; ++id)
        window->AddExecutionRow(LocalExecution(id), true);
    ASSERT_EQ(window->GetList()->GetItemCount(), 100);
    // The scroll bar follows the rows on the next repaint tick.
    CExecutionList* list = window->GetList();
    // The bar is still disabled although the rows are already in; adding rows alone does not
    // update it.
    EXPECT_FALSE(list->m_pScrollBar->IsWindowEnabled());
    list->TickRepaint();
    EXPECT_TRUE(UiThread::PumpUntil([&] { return list->m_pScrollBar->IsWindowEnabled() != FALSE; }, 20000));
    // A new highest id goes on top and the lowest row goes; a new lowest id is not shown (and is freed).
    EXPECT_GE(window->AddExecutionRow(LocalExecution(5000), true), 0);
    EXPECT_EQ(window->AddExecutionRow(LocalExecution(1), true), -1);
    const std::vector<uint32_t> ids = Ids(window);
    ASSERT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.front(), 5000u);
    EXPECT_EQ(ids.back(), 1001u);
    // An equal id stands above the one it equals.
    EXPECT_EQ(window->AddExecutionRow(LocalExecution(1050, "IBM"), true), 50);
}

TEST_F(ExecutionsWindowTest, RowColoursComeFromTheSchemeAtOpenAndAfterRefresh)
{
    CColorMap& colors = m_facets.colors;
    // Four different colours, none of them black, so each expected value below points to one
    // scheme entry or to none.
    colors.SetAt(COLOR_FLAT, RGB(1, 1, 1));
    colors.SetAt(COLOR_SELL, RGB(2, 2, 2));
    colors.SetAt(COLOR_BUY, RGB(3, 3, 3));
    colors.SetAt(COLOR_DEFAULT_TEXT, RGB(4, 4, 4));
    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    // The position is looked at before the side: this sell leaves position 0 and so takes the flat
    // colour, not the sell colour.
    window->AddExecutionRow(LocalExecution(1, "A", 2, 0), true);
    window->AddExecutionRow(LocalExecution(2, "B", 3, -5), true);
    window->AddExecutionRow(LocalExecution(3, "C", 4, 5), true);
    window->AddExecutionRow(LocalExecution(4, "D", 5, 5), true);
    // The scheme changes; rows made after Refresh take the new colours, the others keep theirs.
    colors.SetAt(COLOR_BUY, RGB(9, 9, 9));
    window->AddExecutionRow(LocalExecution(5, "E", 1, 5), true);
    window->Refresh();
    window->AddExecutionRow(LocalExecution(6, "F", 1, 5), true);
    std::vector<COLORREF> backs;
    {
        // The items are read through the list's own pointers, so its lock is held for the whole
        // walk.
        CSingleLock hold(window->GetList()->m_Items.Lock());
        for (CListItem* item : window->GetList()->m_Items.Items()) {
            backs.push_back(item->m_crBack);
            EXPECT_EQ(item->m_crText, RGB(4, 4, 4));
        }
    }
    // Read from the newest id down: 6 has the new buy colour, 5 the old one since it was added
    // before Refresh, 4 is black because side 5 has no colour, 3 (side 4) counts as a buy, 2 (side
    // 3) as a sell, and 1 is flat.
    EXPECT_EQ(backs, (std::vector<COLORREF>{RGB(9, 9, 9), RGB(3, 3, 3), RGB(0, 0, 0), RGB(3, 3, 3), RGB(2, 2, 2),
                                            RGB(1, 1, 1)}));
}

TEST_F(ExecutionsWindowTest, CopyPutsTheRowsOnTheClipboard)
{
    // The expected rows hold 00:00:00, so the time zone is fixed before any row is made; in
    // another zone the clock text could differ. tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    const std::string header = "Time\tSymbol\tSide\tPrice\tSize\tMarket Maker\tFeed\tPosition\tOrderRef#\r\n";
    EXPECT_EQ(PressCommand(window, CMD_COPY_EXECUTIONS), 1);
    EXPECT_EQ(GetClipboardText(), header) << "header only when there are no rows";
    window->AddExecutionRow(LocalExecution(7, "/ESZ", 2, -100), true);
    window->AddExecutionRow(LocalExecution(8, "MSFT", 4, 0), true);
    ASSERT_TRUE(window->CopyExecutionsToClipboard());
    // Rows are copied from the top down, so id 8 precedes 7. Sides 4 and 2 become CVR and SELL,
    // and the price is written with four decimals.
    EXPECT_EQ(GetClipboardText(), header + "00:00:00\tMSFT\tCVR\t10.2500\t100\tNSDQ\tINET\t0\tR8\r\n"
                                           "00:00:00\t/ESZ\tSELL\t10.2500\t100\tNSDQ\tINET\t-100\tR7\r\n");
    EXPECT_EQ(PressCommand(window, CMD_SET_TRADER_VIEW_FOCUS), 0) << "other commands are left to the caller";
}

TEST_F(ExecutionsWindowTest, LayoutRescalesOnlyAboveFiveHundredPixels)
{
    // The window is 400 pixels wide, under the limit, so a scaled layout here can only come from
    // the rule for the first one.
    CExecutionsDlg* window = Open<CExecutionsDlg>(WT_EXECUTIONS, RECT{100, 100, 500, 400});
    ASSERT_NE(window, nullptr);
    window->AddExecutionRow(LocalExecution(1), true);
    CExecutionList* list = window->GetList();
    const int first = list->m_nItemHeight;
    EXPECT_EQ(first, 20) << "the first layout always scales";
    window->MoveWindow(100, 100, 450, 300, TRUE);
    EXPECT_EQ(list->m_nItemHeight, first) << "at or under 500 pixels only the list is resized";
    window->MoveWindow(100, 100, 900, 300, TRUE);
    RECT client;
    window->GetClientRect(&client);
    // Taken from the client width, which a frame could make smaller than the 900 asked for. The
    // product is cut to a whole number: a client 900 wide gives 27.
    const int expected = static_cast<int>(0.03 * client.right);
    EXPECT_EQ(list->m_nItemHeight, expected);
    EXPECT_EQ(list->GetItem(0)->m_nHeight, expected) << "existing rows too";
    RECT box;
    window->GetHeader(0)->GetWindowRect(&box);
    // The header boxes are separate windows, so they must be given the same widths as the list's
    // columns or the titles no longer stand over their cells.
    EXPECT_EQ(box.right - box.left, list->m_pColWidths[0]);
}

TEST_F(ExecutionsWindowTest, RowsArePaintedOnTheListBackground)
{
    m_facets.colors.SetAt(COLOR_DEFAULT_BACKGROUND, RGB(10, 20, 30));
    m_facets.colors.SetAt(COLOR_BUY, RGB(0, 0, 200));
    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    window->AddExecutionRow(LocalExecution(1, "MSFT", 1, 100), true);
    CExecutionList* list = window->GetList();
    // The row must be drawn by a repaint tick before the capture, otherwise the picture would not
    // show it.
    list->TickRepaint();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(list));
    RECT row;
    list->GetItemRect(&row, 0);
    // Each probe sits 2 pixels below the row's top and 3 pixels left of a column's right edge,
    // found by adding up the widths so far. A probe must miss the cell's text, since the colours
    // are compared exactly.
    const int y = row.top + 2;
    const int* w = list->m_pColWidths;
    EXPECT_EQ(shot.GetPixel(w[0] - 3, y), RGB(10, 20, 30)) << "the time cell shows the list background";
    EXPECT_EQ(shot.GetPixel(w[0] + w[1] - 3, y), RGB(0, 0, 200)) << "the symbol cell the row colour";
    // This green is not the scheme's buy colour, which was set to blue above; the side cell of a
    // buy has a colour of its own.
    EXPECT_EQ(shot.GetPixel(w[0] + w[1] + w[2] - 3, y), RGB(0, 128, 0)) << "a buy's side cell green";
    // Side 5 with a position: Symbol, Side and Pos cells take the row colour, black.
    window->AddExecutionRow(LocalExecution(2, "IBM", 5, 100), true);
    list->TickRepaint();
    ASSERT_TRUE(shot.CaptureWindow(list));
    // The newer id 2 has taken row 0, so the rectangle now belongs to the IBM row.
    list->GetItemRect(&row, 0);
    const int top = row.top + 2;
    EXPECT_EQ(shot.GetPixel(w[0] + w[1] + w[2] - 3, top), RGB(0, 0, 0));
    // Eight widths added up reach the right edge of the Position column, the eighth of the nine.
    EXPECT_EQ(shot.GetPixel(w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + w[6] + w[7] - 3, top), RGB(0, 0, 0));
    EXPECT_EQ(shot.GetPixel(w[0] - 3, top), RGB(10, 20, 30));
}

}  // namespace
}  // namespace blotterstest
