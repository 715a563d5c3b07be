// The grid window: what its parent hears (column moves and their veto, header clicks, resizing,
// scrolling, in-place edits) and one paint checked by its pixels.

#include "platform/ui/CBitmap.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "platform/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A parent window that logs the grid's messages and notifications and may veto moves.
class ParentWnd : public CWnd {
public:
    struct Heard {
        UINT message;  // the window message, or the WM_NOTIFY code
        WPARAM wParam;
        LPARAM lParam;
        int row = -1;
        int col = -1;
    };
    std::vector<Heard> heard;
    LRESULT reply = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
            heard.push_back({nm->hdr.code, wParam, lParam, nm->iRow, nm->iColumn});
            return 0;
        }
        if (message >= GM_COLUMN_MOVING && message <= GM_FIXEDCOL_CLICK) {
            heard.push_back({message, wParam, lParam});
            return reply;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
    const Heard* Find(UINT message) const
    {
        for (const Heard& h : heard)
            if (h.message == message)
                return &h;
        return nullptr;
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class GridCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, "grid test", WS_OVERLAPPED, RECT{0, 0, 400, 300}, nullptr, 0));
        ASSERT_TRUE(grid.Create(RECT{0, 0, 300, 200}, &parent, 1542));
        // Three columns of 100 pixels with ids 10, 11, 12 under a 20-pixel header; 20 data rows.
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        grid.SetRowCount(21);
        grid.SetRowHeights(0, 20, 20);
        for (int c = 0; c < 3; ++c) {
            grid.SetColumnWidth(c, 100);
            grid.GetCell(0, c)->SetColumnId(10 + c);
            grid.SetItemText(0, c, "H" + std::to_string(c));
        }
        for (int r = 1; r <= 20; ++r)
            grid.SetItemText(r, 0, std::to_string(100 - r));
        UiThread::Pump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
    void Drag(int x0, int y0, int x1, int y1)
    {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At((x0 + x1) / 2, (y0 + y1) / 2));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x1, y1));
        grid.SendMessage(WM_LBUTTONUP, 0, At(x1, y1));
    }

    ParentWnd parent;
    CGridCtrl grid;
};

}  // namespace

TEST_F(GridCtrlTest, ColumnDragIsAnnouncedAndAVetoLeavesTheOrder)
{
    // Drag the header of column 0 onto the right half of column 1: it would land at position 1.
    parent.reply = -1;
    Drag(50, 10, 170, 10);
    const ParentWnd::Heard* moving = parent.Find(GM_COLUMN_MOVING);
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(LOWORD(moving->wParam), 0);
    EXPECT_EQ(HIWORD(moving->wParam), 2);
    EXPECT_EQ(moving->lParam, reinterpret_cast<LPARAM>(&grid));
    EXPECT_EQ(parent.Find(GM_COLUMN_MOVED), nullptr);
    EXPECT_EQ(grid.FindColumnById(10), 0);
    EXPECT_EQ(grid.GetItemText(0, 0), "H0");

    parent.heard.clear();
    parent.reply = 0;
    Drag(50, 10, 170, 10);
    ASSERT_NE(parent.Find(GM_COLUMN_MOVED), nullptr);
    EXPECT_EQ(grid.FindColumnById(10), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "H1");
    EXPECT_EQ(parent.Find(NM_CLICK), nullptr) << "a drag is no click";
}

TEST_F(GridCtrlTest, HeaderClickSortsAndTellsTheParent)
{
    grid.SetHeaderSort(true);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 10));
    grid.SendMessage(WM_LBUTTONUP, 0, At(150, 10));
    const ParentWnd::Heard* header = parent.Find(GM_HEADER_CLICK);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->wParam, (1u << 16) | 0u) << "column << 16 | row";
    const ParentWnd::Heard* click = parent.Find(NM_CLICK);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->row, 0);
    EXPECT_EQ(click->col, 1);
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_TRUE(grid.GetSortAscending());

    // Clicking column 0's header twice sorts it ascending, then descending.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 10));
    grid.SendMessage(WM_LBUTTONUP, 0, At(50, 10));
    EXPECT_EQ(grid.GetItemText(1, 0), "80");
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 10));
    grid.SendMessage(WM_LBUTTONUP, 0, At(50, 10));
    EXPECT_EQ(grid.GetItemText(1, 0), "99");
}

TEST_F(GridCtrlTest, DataClicksResizingAndScrollingReachTheParent)
{
    grid.SetListMode(true);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 50));  // row 2, column 1
    grid.SendMessage(WM_LBUTTONUP, 0, At(150, 50));
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{GVN_SELCHANGED, NM_CLICK}));
    EXPECT_EQ(parent.heard[1].row, 2);
    EXPECT_TRUE(grid.IsRowSelected(2));

    // Dragging the edge between columns 0 and 1 in the header 30 pixels right.
    parent.heard.clear();
    Drag(100, 10, 130, 10);
    const ParentWnd::Heard* resized = parent.Find(GM_COLUMN_RESIZED);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->wParam, 0u);
    EXPECT_EQ(resized->lParam, 130);
    EXPECT_EQ(grid.GetColumnWidth(0), 130);

    // At the edge a hidden column shares with its left neighbour, the drag re-opens the hidden column
    // only while the grid allows it.
    struct Edge {
        bool unhide;
        int want0, want1;
    };
    for (const Edge& e : {Edge{true, 130, 30}, Edge{false, 160, 0}}) {
        grid.SetColumnWidth(0, 130);
        grid.SetColumnWidth(1, 0);
        grid.EnableHiddenColUnhide(e.unhide);
        Drag(130, 10, 160, 10);
        EXPECT_EQ(grid.GetColumnWidth(0), e.want0) << "unhide " << e.unhide;
        EXPECT_EQ(grid.GetColumnWidth(1), e.want1) << "unhide " << e.unhide;
    }
    grid.SetColumnWidth(1, 100);

    // Scrolling as a window asks for it: one line is one row.
    parent.heard.clear();
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    const ParentWnd::Heard* scrolled = parent.Find(GM_VSCROLLED);
    ASSERT_NE(scrolled, nullptr);
    EXPECT_EQ(scrolled->wParam, 20u);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 2);
    parent.heard.clear();
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(parent.heard.size(), 1u) << "no message when the position did not change";
}

TEST_F(GridCtrlTest, InPlaceEditReportsAChangeOrNoChange)
{
    EXPECT_FALSE(grid.EditCell(0, 0)) << "the header is not editable";
    grid.SetItemState(3, 1, GVIS_READONLY);
    EXPECT_FALSE(grid.EditCell(3, 1));

    ASSERT_TRUE(grid.EditCell(2, 1));
    grid.SetEditText("typed");
    grid.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(2, 1), "typed");
    ASSERT_NE(parent.Find(GVN_ENDLABELEDIT), nullptr);
    EXPECT_EQ(parent.Find(GVN_ENDLABELEDIT)->row, 2);
    EXPECT_EQ(parent.Find(GVN_EDITNOCHANGE), nullptr);

    struct Case {
        const char* what;
        std::string typed;
        UINT key;
    };
    const Case cases[] = {
        {"same text kept", "typed", VK_RETURN},
        {"changed text abandoned", "other", VK_ESCAPE},
    };
    for (const Case& c : cases) {
        parent.heard.clear();
        ASSERT_TRUE(grid.EditCell(2, 1)) << c.what;
        grid.SetEditText(c.typed);
        grid.SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(grid.GetItemText(2, 1), "typed") << c.what;
        EXPECT_NE(parent.Find(GVN_EDITNOCHANGE), nullptr) << c.what;
        EXPECT_EQ(parent.Find(GVN_ENDLABELEDIT), nullptr) << c.what;
    }

    // Typing on the focus cell opens the editor with the typed character; Enter stores the text.
    grid.SetFocusCell(4, 2);
    for (UINT vk : {UINT('7'), UINT('5')})
        grid.DeliverKeyStroke(MakeKeyStroke(vk));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditText(), "75");
    grid.DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(4, 2), "75");
}

TEST_F(GridCtrlTest, PaintShowsCellAndSelectionColoursAndImages)
{
    // Two 8-pixel images: 0 is red, 1 is white, the transparent colour.
    CBitmap strip;
    strip.CreateBitmap(16, 8);
    strip.Image()->fill(QColor(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            strip.Image()->setPixelColor(x, y, QColor(255, 0, 0));
    grid.SetImageStrip(&strip, 8);
    grid.SetItemImage(1, 1, 0);
    grid.SetItemImage(1, 2, 1);
    grid.SetItemBkColour(1, 2, RGB(0, 0, 250));
    grid.GetCell(1, 1)->SetMargin(0);
    grid.GetCell(1, 2)->SetMargin(0);

    grid.SetGridLines(GVL_NONE);
    grid.GetCell(1, 0)->SetBackClr(RGB(10, 200, 30));
    grid.GetDefaultCell(false, false)->SetSelBackClr(RGB(200, 20, 40));
    grid.SetSelectedRange(2, 1, 2, 1);
    grid.SetGridBkColor(RGB(1, 2, 3));
    grid.SetRowCount(4);
    EXPECT_EQ(grid.RenderedPixel(50, 30), RGB(10, 200, 30)) << "row 1, column 0";
    EXPECT_EQ(grid.RenderedPixel(150, 50), RGB(200, 20, 40)) << "selected row 2, column 1";
    EXPECT_EQ(grid.RenderedPixel(150, 150), RGB(1, 2, 3)) << "below the last row";
    EXPECT_EQ(grid.RenderedPixel(103, 30), RGB(255, 0, 0)) << "image 0 at the left of row 1, column 1";
    EXPECT_EQ(grid.RenderedPixel(203, 30), RGB(0, 0, 250)) << "image 1 is all transparent";
}

TEST_F(GridCtrlTest, TemplateControlTakenOverAnswersKeysAndClicks)
{
    // A dialog's placeholder control 77 becomes a grid, as DDX_Control does it.
    CWnd placeholder;
    ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 77));
    CGridCtrl taken(5, 2, 1, 0);
    ASSERT_TRUE(taken.SubclassDlgItem(77, &parent));
    taken.SetListMode(true);
    taken.SetEditable(false);
    taken.SetRowHeights(0, 4, 20);
    UiThread::Pump();

    taken.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 30));
    taken.SendMessage(WM_LBUTTONUP, 0, At(10, 30));
    taken.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 30));
    taken.SendMessage(WM_LBUTTONUP, 0, At(10, 30));
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{GVN_SELCHANGED, NM_CLICK, NM_DBLCLK}))
        << "the button-up that ends a double click sends no second click";
    EXPECT_EQ(parent.heard.back().wParam, 77u) << "WM_NOTIFY carries the control id";

    parent.heard.clear();
    taken.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    taken.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(taken.GetFocusCell().row, 3);
    EXPECT_TRUE(taken.IsRowSelected(3));
    EXPECT_EQ(taken.GetSelectedCount(), 2) << "list mode keeps one whole row selected";
    ASSERT_EQ(parent.heard.size(), 2u);
    EXPECT_EQ(parent.heard[1].message, GVN_SELCHANGED);
    EXPECT_EQ(parent.heard[1].row, 3);
    taken.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    taken.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(taken.GetFocusCell().row, 4) << "the last row stops the focus";
    taken.DestroyWindow();
}

// One selection: after a click, a row the window selects by its own keys is where the arrow keys move on
// from, in list mode and out of it; in list mode a reset selection leaves the keys nothing to start from.
TEST_F(GridCtrlTest, TheArrowKeysMoveOnFromTheRowTheWindowSelected)
{
    for (const bool list : {true, false}) {
        SCOPED_TRACE(list ? "list mode" : "cell mode");
        CGridCtrl grid(8, 3, 1, 0);
        ASSERT_TRUE(grid.Create(RECT{0, 0, 300, 200}, &parent, 78));
        grid.SetListMode(list);
        grid.SetEditable(false);
        grid.SetRowHeights(0, 7, 20);
        UiThread::Pump();
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 30));   // row 1
        grid.SendMessage(WM_LBUTTONUP, 0, At(10, 30));
        ASSERT_EQ(grid.GetFocusCell().row, 1);
        grid.ResetSelectedRange();
        grid.SetSelectedRange(4, 0, 4, 2);   // the window's own key moved the highlight
        grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(grid.IsCellSelected(5, 0)) << "Down went on from the highlighted row";
        EXPECT_FALSE(grid.IsCellSelected(2, 0));
        // A selection that holds the focus leaves it where it is.
        grid.SetSelectedRange(1, 0, 6, 2);
        EXPECT_EQ(grid.GetFocusCell().row, 5);
        grid.ResetSelectedRange();
        EXPECT_EQ(grid.GetFocusCell().IsValid(), !list);
        grid.DestroyWindow();
    }
}

TEST_F(GridCtrlTest, CellWritesFromAnotherThreadWhileTheWindowRepaintsAndChangesRows)
{
    // A network-like thread writes cells and asks for repaints while the interface thread inserts,
    // deletes and sorts rows and paints: nothing may be read after it was freed.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int n = 0; !stop.load(); ++n) {
            const int row = 1 + n % 30;
            grid.SetItemText(row, n % 3, std::to_string(n));
            grid.SetItemBkColour(row, 1, RGB(n & 0xFF, 0, 0));
            if (n % 50 == 0)
                grid.RedrawCell(row, 1);
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        grid.InsertRow("new", 1);
        grid.DeleteRow(grid.GetRowCount() - 1);
        if (i % 5 == 0)
            grid.SortItems(i % 3, (i & 1) != 0);
        grid.GetWidget()->repaint();
        UiThread::Pump();
    }
    stop = true;
    writer.join();
    EXPECT_EQ(grid.GetRowCount(), 21);
}

TEST_F(GridCtrlTest, RowsAddedByAnotherThreadAreLaidOutOnALaterTick)
{
    // A network thread's burst is laid out once per tick, not per row: the last change must still
    // reach the window (here: the rows outgrow it and the vertical bar takes its width).
    grid.SetRowCount(2);
    ASSERT_TRUE(UiThread::PumpUntil([&] { return grid.GetClientSize().cx == 300; }, 5000));
    std::thread feeder([&] {
        for (int i = 0; i < 200; ++i)
            grid.InsertRow("fed", 1);
    });
    feeder.join();
    EXPECT_TRUE(UiThread::PumpUntil([&] { return grid.GetClientSize().cx < 300; }, 5000))
        << "the bar for 201 rows never appeared";
    EXPECT_EQ(grid.GetRowCount(), 202);
    // And back: rows deleted from the interface thread are laid out at once, as before.
    grid.SetRowCount(2);
    EXPECT_TRUE(UiThread::PumpUntil([&] { return grid.GetClientSize().cx == 300; }, 5000));
}

// A grid resized while its window is hidden gets its resize event only when the window shows: columns
// fitted before then are shared over the width it has, not the one it had (a column saved a pixel short
// came back a pixel wider at the next start).
TEST_F(GridCtrlTest, ColumnsFitTheWidthTheGridHasBeforeItsWindowShows)
{
    ASSERT_FALSE(parent.IsWindowVisible());
    for (const int width : {301, 250, 457, 300}) {
        grid.SetWindowPos(nullptr, 0, 0, width, 600, SWP_NOZORDER | SWP_NOMOVE);
        grid.ExpandColumnsToFit();
        int sum = 0;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            sum += grid.GetColumnWidth(c);
        EXPECT_EQ(sum, width) << "fitted to " << width;
    }
}
