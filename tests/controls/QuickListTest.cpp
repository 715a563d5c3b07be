// The quick list: rows from another thread while the interface thread paints, the drawn rows,
// clicks, scrolling and the repaint timer.

#include "controls/CQuickList.h"
#include "ControlsTestSupport.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScrollBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Rows hold an int; each row is filled with its own background colour.
class IntList : public CQuickList {
public:
    IntList()
    {
        m_nColumns = 1;
        m_pColWidths = new int[1]{50};
    }
    ~IntList() override { DeleteAllItems(); }
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* dc, CQuickItem* item, RECT* rect) override
    {
        ++drawn;
        dc->FillSolidRect(rect, item->m_bSelected ? item->m_crHighBack : item->m_crBack);
    }
    void DeleteItemData(void* data) override { delete static_cast<int*>(data); }
    int CompareItems(void* a, void* b, int) override { return *static_cast<int*>(a) - *static_cast<int*>(b); }
    void OnItemClick(void* data, int type) override { clicks.push_back({*static_cast<int*>(data), type}); }

    CQuickItem* Row(int value, COLORREF back, int height = 10)
    {
        auto* item = new CQuickItem;
        item->m_pData = new int(value);
        item->m_crBack = back;
        item->m_nHeight = height;
        return item;
    }
    std::atomic<int> drawn{0};
    std::vector<std::pair<int, int>> clicks;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST(QuickList, NetworkThreadAddsRowsWhileTheInterfaceThreadPaints)
{
    Host host(100, RECT{0, 0, 120, 200});
    IntList list;
    ASSERT_TRUE(list.Init(100, &host.parent, TRUE, TRUE, 50));
    list.Redraw();
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int n = 0; n < 3000; ++n) {
            CQuickList::CQuickItem* item = list.Row(n % 97, RGB(n % 255, 0, 0));
            if (list.AddItem(item, TRUE, FALSE) < 0) {
                list.DeleteItemData(item->m_pData);
                delete item;
            }
            int key = (n * 13) % 97;
            list.DeleteItemByKey(&key, TRUE, TRUE);
            list.Redraw();  // a paint request from the network thread never paints there
        }
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        list.TickRepaint();
        Pump(1);
    }
    network.join();
    list.TickRepaint();
    EXPECT_TRUE(done);
    EXPECT_LE(list.GetItemCount(), 50);
    // However many requests arrived, repaints happened only on ticks.
    EXPECT_GE(list.RepaintGate().Requests(), 3000u);
    EXPECT_LT(list.RepaintGate().TimedRepaints(), list.RepaintGate().Requests());
}

TEST(QuickList, RequestsAfterTheFirstPaintWaitForTheTimer)
{
    Host host(100, RECT{0, 0, 100, 40});
    IntList list;
    ASSERT_TRUE(list.Init(100, &host.parent, FALSE, FALSE, 0));
    list.AddItem(list.Row(1, kRed), FALSE, FALSE);
    list.Redraw();
    const int first = list.drawn;
    EXPECT_EQ(first, 1);  // the first request paints at once
    list.AddItem(list.Row(2, kGreen), TRUE, FALSE);
    list.Redraw();
    list.Redraw();
    EXPECT_EQ(list.drawn, first);  // later ones only mark the list
    Pump(120);                      // the 40 ms timer repaints once or more, not once per request
    EXPECT_GE(list.drawn, first + 2);
    const int after = list.drawn;
    Pump(100);
    EXPECT_EQ(list.drawn, after);   // nothing new: no repaint
}

TEST(QuickList, DrawnRowsTopDownAndBottomUp)
{
    for (const bool bottomUp : {false, true}) {
        Host host(100, RECT{0, 0, 60, 50});
        IntList list;
        ASSERT_TRUE(list.Init(100, &host.parent, FALSE, FALSE, 0));
        list.m_bBottomUp = bottomUp;
        list.SetBkColor(kBlue);
        list.AddItem(list.Row(0, kRed), FALSE, FALSE);
        list.AddItem(list.Row(1, kGreen), FALSE, FALSE);
        list.Redraw();
        CBitmap shot;
        ASSERT_TRUE(shot.CaptureWindow(&list));
        const int row0 = bottomUp ? 45 : 5, row1 = bottomUp ? 35 : 15, empty = bottomUp ? 5 : 45;
        EXPECT_EQ(shot.GetPixel(10, row0), kRed) << bottomUp;
        EXPECT_EQ(shot.GetPixel(10, row1), kGreen) << bottomUp;
        EXPECT_EQ(shot.GetPixel(10, empty), kBlue) << bottomUp;
        // Clicks hit the row drawn under the pointer.
        list.m_nSelectMode = 1;
        list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, static_cast<WORD>(row1)));
        ASSERT_EQ(list.clicks.size(), 1u);
        EXPECT_EQ(list.clicks[0].first, 1) << bottomUp;
    }
}

TEST(QuickList, ClickSelection)
{
    Host host(100, RECT{0, 0, 60, 50});
    IntList list;
    ASSERT_TRUE(list.Init(100, &host.parent, FALSE, FALSE, 0));
    for (int v = 0; v < 3; ++v)
        list.AddItem(list.Row(v, kRed), FALSE, FALSE);
    const LPARAM row1 = MAKELPARAM(5, 15);
    list.SendMessage(WM_LBUTTONDOWN, 0, row1);
    list.SendMessage(WM_RBUTTONDOWN, 0, row1);
    EXPECT_TRUE(list.clicks.empty());  // select mode 0: no clicks at all

    list.m_nSelectMode = 1;
    std::vector<void*> selected;
    list.SendMessage(WM_LBUTTONDOWN, 0, row1);
    ASSERT_TRUE(list.GetSelectedItems(&selected));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(*static_cast<int*>(selected[0]), 1);
    list.SendMessage(WM_LBUTTONDOWN, 0, row1);  // clicking the selected row deselects it
    list.GetSelectedItems(&selected);
    EXPECT_TRUE(selected.empty());
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 25));
    list.GetSelectedItems(&selected);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(list.clicks, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {2, 1}}));

    list.m_nSelectMode = 2;
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 25));
    list.GetSelectedItems(&selected);
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_TRUE(list.UnselectItems(TRUE, 0, FALSE));
    list.GetSelectedItems(&selected);
    EXPECT_TRUE(selected.empty());
}

TEST(QuickList, ScrollRangeAndKeys)
{
    Host host(100, RECT{0, 0, 60, 55});
    IntList list;
    ASSERT_TRUE(list.Init(100, &host.parent, TRUE, FALSE, 0));
    for (int v = 0; v < 10; ++v)
        list.AddItem(list.Row(v, kRed), FALSE, FALSE);
    Pump();
    EXPECT_EQ(list.m_nVisibleRows, 6);
    int minimum = -1, maximum = -1;
    list.m_pScrollBar->GetScrollRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 5);
    EXPECT_TRUE(list.m_pScrollBar->IsWindowEnabled());
    struct Step {
        int key;
        int top;
    } steps[] = {{VK_END, 5}, {VK_DOWN, 5}, {VK_UP, 4}, {VK_HOME, 0}, {VK_NEXT, 5}, {VK_PRIOR, 0}, {VK_UP, 0}};
    for (const Step& s : steps) {
        MSG msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(s.key);
        EXPECT_TRUE(list.PreTranslateMessage(&msg));
        EXPECT_EQ(list.m_nTopIndex, s.top) << s.key;
    }
    // Fewer rows than fit: the bar is disabled and the top goes back to row 0.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    while (list.GetItemCount() > 3)
        list.DeleteItem(0, TRUE, TRUE);
    Pump();
    EXPECT_EQ(list.m_nTopIndex, 0);
    EXPECT_FALSE(list.m_pScrollBar->IsWindowEnabled());
}

TEST(QuickList, RowsFromTheNetworkLeaveOneScrollMessageWaitingHoweverManyArrive)
{
    Host host(100, RECT{0, 0, 60, 55});
    IntList list;
    ASSERT_TRUE(list.Init(100, &host.parent, TRUE, FALSE, 0));
    Pump();
    // The interface thread is busy elsewhere while a feed adds rows: the scroll bar's state is handed
    // over once, not once per row (a queue that grows with the feed).
    std::thread network([&] {
        for (int v = 0; v < 5000; ++v)
            list.AddItem(list.Row(v, kRed), FALSE, FALSE);
    });
    network.join();
    EXPECT_LT(PumpMessages(), 50);
    int minimum = -1, maximum = -1;
    list.m_pScrollBar->GetScrollRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 4995) << "the latest state is the one shown";
    EXPECT_TRUE(list.m_pScrollBar->IsWindowEnabled());
}

// A parent that counts the context menus reaching it.
class MenuParent : public CWnd {
public:
    int menus = 0;
    void OnContextMenu(CWnd*, POINT) override { ++menus; }
};

// A list with no menu of its own leaves the right click to its window (whose menu is the only way to
// add a symbol to some windows); one with a menu shows its own.
TEST(QuickList, AListWithoutAMenuLeavesTheContextMenuToItsWindow)
{
    EnsureUiApplication();
    MenuParent parent;
    ASSERT_TRUE(parent.CreateEx(0, "menus", WS_OVERLAPPED, RECT{0, 0, 200, 200}, nullptr, 0));
    IntList list;
    ASSERT_TRUE(list.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 100}, &parent, 101));
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), MAKELPARAM(10, 10));
    EXPECT_EQ(parent.menus, 1);
    list.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
