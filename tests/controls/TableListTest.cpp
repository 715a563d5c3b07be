// The fast list and the table list on it: rows from another thread, cell texts by type, drawn
// cells, column widths, placing, scrolling and bottom-up hit tests.

#include "ControlsTestSupport.h"
#include "controls/CCVListCtrl.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CFont.h"
#include "platform/ui/TextFitCheck.h"
#include "platform/ui/CScrollBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <thread>

namespace {

// A row's data: an id first (the table's lookup compares first words), then the shown values.
struct Exec {
    std::int32_t id;
    std::int32_t shares;
    float price;
    std::int32_t seconds;
    char venue[8];
};

// The column types 0, 2, 4 and 3 stand in the same order as the value pointers that Row pushes; a
// column added here needs a matching value there.
class ExecList : public CCVListCtrl {
public:
    ExecList()
    {
        for (int type : {0, 2, 4, 3}) {
            CCVColInfo c;
            c.nType = type;
            c.nWidth = 30;
            c.nDecimals = 2;
            c.strCaption = "C" + std::to_string(type);
            m_Columns.push_back(c);
        }
    }
    // The rows go while this object is still an ExecList: once a base destructor runs, a virtual
    // call no longer reaches the DeleteItemData override below.
    ~ExecList() override { DeleteAllItems(); }
    void DeleteItemData(void* data) override { delete static_cast<Exec*>(data); }

    // The values are pointers into the Exec itself, so the item must not outlive its data. The
    // caller owns both until the list accepts the row.
    CQuickItem* Row(int id, COLORREF back = 0, int height = 10)
    {
        auto* e = new Exec{id, id * 100, 1.5f, 3725, "ARCA"};
        auto* item = new CQuickItem;
        item->m_pData = e;
        item->m_Values.push_back(&e->shares);
        item->m_Values.push_back(&e->price);
        item->m_Values.push_back(&e->seconds);
        item->m_Values.push_back(e->venue);
        item->m_crBack = back;
        item->m_nHeight = height;
        return item;
    }
};

TEST(TableList, CellTextByType)
{
    const std::int32_t i = -42, time = 3725, midnight = 0;
    const float price = 1234.5f;
    const double money = 98765.4321;
    // The type decides how the untyped pointer is read, so each value's C++ type must match it:
    // 32-bit integers for 0, 1 and 4, a float for 2, a double for 5 and characters for 3. Type 4
    // turns 3725 seconds into 1 hour 2 minutes and drops the last 5 seconds. Type 6 gives an empty
    // text even with a value.
    struct Case {
        int type;
        const void* value;
        int decimals;
        const char* text;
    } cases[] = {
        {0, &i, 0, "-42"},        {1, &i, 0, "-42"},       {2, &price, 2, "1,234.50"}, {3, "INET", 0, "INET"},
        {3, nullptr, 0, ""},      {4, &time, 0, "01:02"},  {4, &midnight, 0, "00:00"}, {5, &money, 2, "98,765.43"},
        {6, &i, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCVListCtrl::CellText(c.type, c.value, c.decimals), c.text) << c.type;
}

TEST(TableList, ColumnWidthsFollowTheListWidth)
{
    CCVList<CFastList::CCVColInfo> columns;
    for (float ratio : {0.355f, 0.376f, 0.269f, 0.01f}) {
        CFastList::CCVColInfo c;
        c.fWidthRatio = ratio;
        c.nMinWidth = 10;
        columns.push_back(c);
    }
    // Each width is the ratio times 400, cut to whole pixels: 0.376 gives 150.4 and so 150, 0.269
    // gives 107.6 and so 107. The last ratio gives about 4, which is raised to the minimum of 10.
    CCVListCtrl::ColumnWidthsForWidth(columns, 400);
    EXPECT_EQ(columns[0].nWidth, 141);  // 0.355 as a float is slightly below 0.355
    EXPECT_EQ(columns[1].nWidth, 150);
    EXPECT_EQ(columns[2].nWidth, 107);
    EXPECT_EQ(columns[3].nWidth, 10);   // the minimum
    // Four columns were added, so index 4 is one past the end; the index operator throws rather
    // than reading beyond the vector.
    EXPECT_THROW(columns[4], std::out_of_range);
}

TEST(TableList, DrawnCellsAndSelection)
{
    Host host(400, RECT{0, 0, 130, 60});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, FALSE, FALSE, 0));
    list.SetBkColor(RGB(255, 255, 255));
    list.m_nSelectMode = 1;
    CFastList::CQuickItem* plain = list.Row(1, RGB(0, 0, 128));
    CFastList::CQuickItem* coloured = list.Row(2, RGB(0, 128, 0));
    coloured->m_CellColors.push_back({CLR_NONE, RGB(255, 0, 0)});  // own background
    coloured->m_CellColors.push_back({CLR_NONE, CLR_NONE});        // the row's
    coloured->m_Values.m_vec[1] = nullptr;                         // no text over it
    // Fewer colours than columns: the last cells stay blank rather than failing.
    list.AddItem(plain, FALSE, FALSE);
    list.AddItem(coloured, FALSE, FALSE);
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&list));
    // Rows are 10 high and columns 30 wide: x 28 lies near the right end of cell 0 and x 45 in
    // cell 1, while y 8 falls in the first row and y 18 in the second.
    EXPECT_EQ(shot.GetPixel(28, 8), RGB(0, 0, 128));   // plain row background
    EXPECT_EQ(shot.GetPixel(28, 18), RGB(255, 0, 0));  // cell 0's own background
    EXPECT_EQ(shot.GetPixel(45, 18), RGB(0, 128, 0));  // -1: the row's background
    EXPECT_EQ(shot.GetPixel(5, 40), RGB(255, 255, 255));  // below the rows

    // y 5 is inside the first row, so the click should select the row with id 1.
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(28, 5));
    Pump();
    ASSERT_TRUE(shot.CaptureWindow(&list));
    EXPECT_EQ(shot.GetPixel(28, 8), RGB(0, 0, 255));   // selected: the highlight colour
    std::vector<void*> selected;
    ASSERT_TRUE(list.GetSelectedItems(&selected));
    ASSERT_EQ(selected.size(), 1u);
    // The selection holds the rows' data pointers, not the CQuickItem objects, hence the cast to
    // Exec. The list still owns them.
    EXPECT_EQ(static_cast<Exec*>(selected[0])->id, 1);
}

TEST(FastList, NetworkThreadAddsRowsWhileTheInterfaceThreadPaints)
{
    Host host(400, RECT{0, 0, 150, 200});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, TRUE, FALSE, 50));
    list.SetShowHeader(TRUE);
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int n = 0; n < 2000; ++n) {
            CFastList::CQuickItem* item = list.Row(n);
            // A negative result means the list did not take the row, so this thread must free the
            // data and then the item.
            if (list.AddItem(item, TRUE, TRUE) < 0) {
                list.DeleteItemData(item->m_pData);
                delete item;
            }
            // A bare integer serves as the key because the lookup compares only the first word,
            // which in Exec is the id. The first seven keys are negative and match nothing.
            std::int32_t key = n - 7;
            list.DeleteItemByKey(&key, TRUE, TRUE);
        }
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The interface thread keeps ticking and pumping so that painting overlaps the other thread's
    // changes. The 20 second bound ends this loop only; the join below still waits for the thread.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        list.TickRepaint();
        Pump(1);
    }
    network.join();
    Pump(60);
    EXPECT_TRUE(done);
    // The last key is 1999 - 7 = 1992, which leaves ids 1993 to 1999. At most eight rows exist at
    // once, so the limit of 50 does not come into play.
    EXPECT_EQ(list.GetItemCount(), 7);  // each row is deleted seven rows later
    EXPECT_GT(list.Paints(), 0);
    // Fewer paints than requests shows that several requests were merged into one paint.
    EXPECT_LT(static_cast<std::uint64_t>(list.Paints()), list.RepaintGate().Requests());
}

TEST(FastList, RowLimitKeepsNRows)
{
    Host host(400, RECT{0, 0, 150, 100});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, FALSE, FALSE, 3));
    for (int id = 0; id < 3; ++id)
        EXPECT_GE(list.AddItem(list.Row(id), FALSE, TRUE), 0);
    EXPECT_EQ(list.AddItem(list.Row(9), FALSE, TRUE), 0);  // at the head: the last row goes
    EXPECT_EQ(list.GetItemCount(), 3);
    // The pointer is kept because a refused row stays with the caller, who must free it below: the
    // data first, while the item still points to it.
    CFastList::CQuickItem* tail = list.Row(10);
    EXPECT_EQ(list.AddItem(tail, FALSE, FALSE), -1);        // appended: the new row itself goes back
    list.DeleteItemData(tail->m_pData);
    delete tail;
    EXPECT_EQ(list.GetItemCount(), 3);
    list.DeleteItem(99, FALSE, TRUE);                       // a bad index deletes nothing
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST(FastList, ScrollingAndBottomUpHits)
{
    Host host(400, RECT{0, 0, 150, 55});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, TRUE, FALSE, 0));
    for (int id = 0; id < 10; ++id)
        list.AddItem(list.Row(id), FALSE, FALSE);
    Pump();
    // Five rows of 10 fit whole into 55 pixels; the half-visible sixth is not counted.
    EXPECT_EQ(list.m_nVisibleRows, 5);
    int minimum = 0, maximum = 0;
    list.m_pScrollBar->GetScrollRange(&minimum, &maximum);
    // Here the maximum is rows less visible rows plus one: 10 - 5 + 1 = 6.
    EXPECT_EQ(maximum, 6);
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_END;
    EXPECT_TRUE(list.PreTranslateMessage(&msg));
    EXPECT_EQ(list.m_nTopIndex, 6);
    msg.wParam = VK_DOWN;
    list.PreTranslateMessage(&msg);
    // The top index already stands at the maximum, so another step down must leave it there.
    EXPECT_EQ(list.m_nTopIndex, 6);

    list.m_bBottomUp = TRUE;
    // The top index is still 6 from the keys above; without this scroll row 0 would not be in view
    // for the hit tests.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    // Counted up from the bottom edge at 55, row 0 covers y 45 to 54 and row 1 covers y 35 to 44.
    EXPECT_EQ(list.HitTest(POINT{5, 50}), 0);  // row 0 is drawn lowest
    EXPECT_EQ(list.HitTest(POINT{5, 40}), 1);
}

TEST(TableList, PlacingFollowsTheAutoSizeFlag)
{
    Host host(400, RECT{0, 0, 150, 100});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, FALSE, FALSE, 0));
    // The height of 13 differs from the 16 asked for below, so the last check on the item shows
    // that rows already in the list are resized too.
    list.AddItem(list.Row(1, 0, 13), FALSE, FALSE);
    RECT before;
    list.GetWindowRect(&before);
    list.PlaceAndFitEx(300, 100, 10, 10, 100, 50, 0.3f, FALSE, TRUE, 16);
    RECT after;
    list.GetWindowRect(&after);
    EXPECT_EQ(after, before);  // auto-size off: nothing moves
    EXPECT_EQ(list.m_nRowHeight, 20);

    list.SetAutoSizeColumns(TRUE);
    list.PlaceAndFitEx(300, 100, 10, 10, 100, 50, 0.3f, TRUE, TRUE, 16);
    list.GetWindowRect(&after);
    // The requested height of 50 loses the font height of 16, which leaves 34. The item height
    // checked below is the row height plus one, 17.
    EXPECT_EQ(after.Height(), 34);  // below a label: one font height lower
    EXPECT_EQ(list.m_nRowHeight, 16);
    EXPECT_EQ(list.m_nItemHeight, 17);
    EXPECT_EQ(list.GetItem(0)->m_nHeight, 16);
    // Fitting "Symbol" into 94 pixels gives a height at which it measures less than 94.
    const int h = list.FitFontToWidth(94, "Symbol");
    EXPECT_GE(h, 6);
    EXPECT_LE(h, 94);
    // At this tiny width the result equals the width itself and may fall below the 6 expected of
    // the wider case.
    EXPECT_EQ(list.FitFontToWidth(4, "Symbol"), 4);
}

// A caption wider than its column at the rows' font is drawn whole in a smaller one; a caption that
// fits keeps the rows' font.
TEST(TableList, HeaderCaptionsFitTheirColumns)
{
    Host host(400, RECT{0, 0, 200, 100});
    ExecList list;
    ASSERT_TRUE(list.Init(400, &host.parent, FALSE, FALSE, 0));
    list.m_Columns.clear();
    for (const auto& [caption, width] : {std::pair<const char*, int>{"Symbol", 40}, {"Price", 100}}) {
        CFastList::CCVColInfo c;
        c.nType = 3;
        c.nWidth = width;
        c.strCaption = caption;
        list.m_Columns.push_back(c);
    }
    list.SetShowHeader(TRUE);
    // At 27 the caption "Symbol" needs more than its 40 pixels while "Price" still fits in 100, so
    // one run covers both the shrunk and the unshrunk caption.
    list.SetFontHeight(27);
    // The check is switched on and its record emptied before anything is drawn, so that the record
    // holds only this test's texts. It is shared state, which is why the end of the test switches
    // it off and clears it again.
    SetClippedTextCheck(true);
    ClearClippedTexts();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&host.parent));
    Pump();
    EXPECT_TRUE(ClippedTexts().empty()) << ClippedTexts().front().text;
    int full = 0;
    {
        CClientDC dc(&list);
        // Text is measured in whichever font is selected, so the header font goes in first. The
        // old one is put back before the device context ends with this block.
        CFont* old = dc.SelectObject(&list.m_HeaderFont);
        // Without this precondition the test would also pass for a header that never shrinks a
        // caption.
        ASSERT_GT(dc.GetTextExtent("Symbol").cx, 40) << "the case needs a caption too wide at the rows' font";
        full = dc.GetTextExtent("Price").cx;
        dc.SelectObject(old);
    }
    // Keyed by text, so a caption drawn more than once keeps its last entry and still counts as
    // one.
    std::map<std::string, SHOWN_TEXT> drawn;
    for (const SHOWN_TEXT& t : ShownTexts(host.parent))
        drawn[t.text] = t;
    ASSERT_EQ(drawn.count("Symbol"), 1u);
    ASSERT_EQ(drawn.count("Price"), 1u);
    // The shrunk caption must leave 3 of the column's 40 pixels free.
    EXPECT_LE(drawn["Symbol"].width, 40 - 3);
    // An equal width shows that the fitting caption was not shrunk along with its neighbour.
    EXPECT_EQ(drawn["Price"].width, full);
    EXPECT_GE(drawn["Symbol"].inkTop, 0);
    EXPECT_LE(drawn["Symbol"].inkBottom, 27);
    SetClippedTextCheck(false);
    ClearClippedTexts();
}

}  // namespace
