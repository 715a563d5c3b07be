// Standard controls: filled from another thread, combo box search and sorted insert, list view
// owner data, custom draw and selection notifications.

#include "platform/ui/CBitmap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CRichEditCtrl.h"
#include "platform/ui/CScrollBar.h"
#include "foundation/TypedNumber.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

#include <cstring>
#include <thread>

namespace {

// The parent window of the controls under test. It answers the notifications that need a reply,
// such as item texts, colours and step requests, and keeps the rest in lists, so that a test can
// check what a control told its parent.
class Host : public CWnd {
public:
    std::vector<std::pair<UINT, int>> notes;  // code, item
    std::vector<std::pair<UINT, UINT>> commands;  // code, id
    std::vector<std::pair<UINT, UINT>> scrolls;   // code, position
    int vetoDelta = 0;                            // refuse UDN_DELTAPOS once when set
    std::vector<int> deltas;                      // proposed changes of UDN_DELTAPOS

    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
        // Recording does not consume the message; the base class still handles it and supplies the
        // result.
        return CWnd::WindowProc(message, wp, lp);
    }
    COLORREF subItemText = RGB(200, 0, 0);

    // TRUE says the notification was handled; an answer beyond that goes through result or is
    // written into the structure behind lp.
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override
    {
        // Every notification structure begins with an NMHDR, so the code can be read first and the
        // pointer then cast to the larger type that belongs to it.
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        switch (hdr->code) {
        case LVN_GETDISPINFO: {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lp);
            // The text names its own cell, so a test can tell that the right one was asked for:
            // row 999, column 1 gives "R999C1".
            const std::string text = "R" + std::to_string(info->item.iItem) + "C" + std::to_string(info->item.iSubItem);
            std::strncpy(info->item.pszText, text.c_str(), static_cast<std::size_t>(info->item.cchTextMax) - 1);
            return TRUE;
        }
        case NM_CUSTOMDRAW: {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
            // Drawing goes by stages, and a later stage is sent just when the earlier reply asks
            // for it. The first reply requests the items, the second colours the row and requests
            // its sub-items, and the third recolours column 1, so column 0 keeps the row's colour.
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                *result = CDRF_NOTIFYITEMDRAW;
            else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                cd->clrTextBk = RGB(0, 0, 80);
                *result = CDRF_NOTIFYSUBITEMDRAW;
            } else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1) {
                cd->clrTextBk = subItemText;
            }
            return TRUE;
        }
        case UDN_DELTAPOS:
            deltas.push_back(reinterpret_cast<NMUPDOWN*>(lp)->iDelta);
            *result = vetoDelta ? 1 : 0;
            // A nonzero result refuses the step. Clearing the flag afterwards lets the next one
            // through.
            vetoDelta = 0;
            return TRUE;
        case TVN_SELCHANGED: notes.emplace_back(hdr->code, 0); return TRUE;
        case LVN_ITEMCHANGED: notes.emplace_back(hdr->code, reinterpret_cast<NMLISTVIEW*>(lp)->iItem); return TRUE;
        default: notes.emplace_back(hdr->code, -1); return TRUE;
        }
    }
    BOOL OnCommand(WPARAM wp, LPARAM) override
    {
        // The high word holds the notification code and the low word the control's id, which is
        // the last argument a test gives to CreateEx.
        commands.emplace_back(HIWORD(wp), LOWORD(wp));
        return TRUE;
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made. If the window then
        // fails to come up, the fatal assertion keeps the test body from running.
        EnsureUiApplication();
        ASSERT_TRUE(host.CreateEx(0, "host", WS_OVERLAPPED, RECT{0, 0, 300, 200}, nullptr, 0));
    }
    // Belongs to the fixture, so it outlives the controls, which are locals of the test bodies.
    Host host;
};

TEST_F(ControlsTest, ListRowsAddedFromANetworkThreadShowInOrder)
{
    CListCtrl list;
    ASSERT_TRUE(list.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 150}, &host, 10));
    list.InsertColumn(0, "Symbol");
    list.InsertColumn(1, "Price", LVCFMT_RIGHT, 50);
    std::thread network([&] {
        for (int i = 0; i < 200; ++i) {
            // The row number is used at once in the next call, so the insertion must take effect
            // in the control itself before the widget on the UI thread has caught up.
            const int row = list.InsertItem(list.GetItemCount(), "S" + std::to_string(i));
            list.SetItemText(row, 1, std::to_string(i * 2));
        }
    });
    // The UI thread waits here without pumping. A list call that waited for the UI thread would
    // never return, and the test would hang.
    network.join();
    auto* view = qobject_cast<QTableView*>(list.GetWidget());
    // The widget's model follows on the UI thread, so messages are pumped until all 200 rows have
    // arrived or the limit runs out.
    ASSERT_TRUE(UiThread::PumpUntil([&] { return view->model()->rowCount() == 200; }, 5000));
    EXPECT_EQ(view->model()->index(150, 0).data().toString(), QString("S150"));
    EXPECT_EQ(view->model()->index(150, 1).data().toString(), QString("300"));
    EXPECT_EQ(list.GetItemText(199, 1), "398");
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QString("Price"));
}

TEST_F(ControlsTest, OwnerDataAsksTheParentAndSelectionIsReported)
{
    CListCtrl list;
    ASSERT_TRUE(list.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL,
                              RECT{0, 0, 200, 150}, &host, 11));
    list.InsertColumn(0, "A");
    list.InsertColumn(1, "B");
    list.SetItemCountEx(1000);
    auto* view = qobject_cast<QTableView*>(list.GetWidget());
    UiThread::Pump();
    ASSERT_EQ(view->model()->rowCount(), 1000);
    // Nothing was inserted: the list knows just the count of 1000, and this text comes from the
    // host's LVN_GETDISPINFO answer.
    EXPECT_EQ(view->model()->index(999, 1).data().toString(), QString("R999C1"));

    // The user selects a row: the parent hears LVN_ITEMCHANGED for it; code selection is stored.
    view->selectRow(3);
    bool heard = false;
    // Other notifications may have come as well, so the list is searched instead of expecting one
    // at a fixed place.
    for (auto [code, item] : host.notes)
        heard = heard || (code == LVN_ITEMCHANGED && item == 3);
    EXPECT_TRUE(heard);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
    // The search starts before the first row, so it would have found row 3 if that were still
    // selected.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 7) << "single selection";
    UiThread::Pump();
    EXPECT_TRUE(view->selectionModel()->isRowSelected(7, QModelIndex()));
}

TEST_F(ControlsTest, CustomDrawColoursReachTheScreen)
{
    CListCtrl list;
    ASSERT_TRUE(list.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 200, 100},
                              &host, 12));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 80);
    // An empty text leaves no letters at the sampled points. With no header and columns 80 wide, x
    // 40 and x 120 are the middles of columns 0 and 1 in the first row.
    list.InsertItem(0, "");
    UiThread::Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&list));
    EXPECT_EQ(shot.GetPixel(40, 8), RGB(0, 0, 80)) << "item stage background";
    EXPECT_EQ(shot.GetPixel(120, 8), RGB(200, 0, 0)) << "sub-item stage background";
}

TEST_F(ControlsTest, ComboSortsFindsByPrefixAndTellsOnlyUserChoices)
{
    CComboBox combo;
    ASSERT_TRUE(combo.CreateEx(0, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, RECT{0, 0, 100, 120}, &host, 20));
    std::thread([&] {
        // The index from AddString holds until the next sorted insertion, so the data is attached
        // right away. It must then travel with its item as others are inserted before it.
        for (const char* s : {"NYSE", "arca", "Nasdaq", "BATS", "amex"})
            combo.SetItemData(combo.AddString(s), std::strlen(s));
    }).join();
    const char* sorted[] = {"amex", "arca", "BATS", "Nasdaq", "NYSE"};
    ASSERT_EQ(combo.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo.GetLBText(i), sorted[i]);
    // The search begins behind the given index and goes round once. After 1, "a" finds nothing at
    // 2 to 4 and comes back to "amex" at 0. Letter case does not matter, and the exact search
    // wants the whole text, so "a" fails there.
    struct Find {
        int after;
        const char* text;
        int prefix, exact;
    } finds[] = {
        {-1, "a", 0, CB_ERR},  {0, "a", 1, CB_ERR},   {1, "a", 0, CB_ERR},  // wraps around
        {-1, "NAS", 3, CB_ERR}, {-1, "nyse", 4, 4},   {-1, "x", CB_ERR, CB_ERR},
    };
    for (const Find& f : finds) {
        EXPECT_EQ(combo.FindString(f.after, f.text), f.prefix) << f.text << " after " << f.after;
        EXPECT_EQ(combo.FindStringExact(f.after, f.text), f.exact) << f.text;
    }
    // Item 3 is "Nasdaq", six letters long, though it was added third and other items were sorted
    // in around it.
    EXPECT_EQ(combo.GetItemData(3), 6u);
    EXPECT_EQ(combo.GetItemData(9), static_cast<std::uintptr_t>(CB_ERR));

    UiThread::Pump();
    auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_EQ(widget->count(), 5);
    combo.SetCurSel(2);
    UiThread::Pump();
    EXPECT_EQ(widget->currentIndex(), 2);
    EXPECT_TRUE(host.commands.empty()) << "code selection sends nothing";
    // Qt emits this signal for choices made by the user and not for changes from code, so emitting
    // it stands for a pick and must lead to CBN_SELCHANGE.
    widget->activated(4);  // what a user's pick emits
    EXPECT_EQ(combo.GetCurSel(), 4);
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands[0], std::make_pair(CBN_SELCHANGE, 20u));
    EXPECT_EQ(combo.GetWindowText(), "NYSE");
}

TEST_F(ControlsTest, ListBoxDeletesKeepTheSelectionOnItsItem)
{
    CListBox box;
    ASSERT_TRUE(box.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, RECT{0, 0, 100, 100}, &host, 30));
    for (const char* s : {"a", "b", "c", "d"})
        box.AddString(s);
    box.SetCurSel(2);
    box.DeleteString(0);
    // "c" was selected at index 2 and moved to 1 when "a" went, and the selection moved with it.
    // Deleting "c" itself then leaves nothing selected.
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetText(1), "c");
    box.DeleteString(1);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.DeleteString(7), LB_ERR);
    // Two of four items are gone; the refused deletion at index 7 took none.
    EXPECT_EQ(box.GetCount(), 2);
}

TEST_F(ControlsTest, ListBoxShowsALineAddedOrDroppedWithoutBuildingItsListAgain)
{
    CListBox box;
    ASSERT_TRUE(box.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &host, 31));
    auto* list = qobject_cast<QListWidget*>(box.GetWidget());
    ASSERT_NE(list, nullptr);
    // Reads the rows the widget shows, while the next helper reads those the control stores. The
    // test is about the two staying equal.
    auto shown = [&] {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    };
    auto items = [&] {
        std::vector<std::string> rows;
        for (int i = 0; i < box.GetCount(); ++i)
            rows.push_back(box.GetText(i));
        return rows;
    };
    for (int i = 0; i < 20; ++i)
        box.AddString("line " + std::to_string(i));
    // A status list's way: newest on top, the oldest dropped past its limit; also from another thread.
    QListWidgetItem* kept = list->item(5);
    box.InsertString(0, "newest");
    box.DeleteString(box.GetCount() - 1);
    // The same item object, now one place lower because of the new first line. A rebuilt list
    // would hold other objects.
    EXPECT_EQ(list->item(6), kept) << "the rows already shown stay as they are";
    std::thread feeder([&] {
        for (int i = 0; i < 200; ++i) {
            // Insertions go round positions 0, 1 and 2 and every second pass drops the last line,
            // so 20 lines grow to 120 while the widget has yet to catch up.
            box.InsertString(i % 3, "fed " + std::to_string(i));
            if (i % 2)
                box.DeleteString(box.GetCount() - 1);
        }
    });
    feeder.join();
    // Whole lists are compared, as equal counts could hide rows in the wrong order.
    ASSERT_TRUE(UiThread::PumpUntil([&] { return shown() == items(); }, 10000));
    box.SetItemHeight(0, 18);
    box.InsertString(1, "after a new height");
    EXPECT_EQ(shown(), items());
    box.ResetContent();
    box.AddString("only");
    EXPECT_EQ(shown(), std::vector<std::string>{"only"});
}

TEST_F(ControlsTest, TreeFilledFromANetworkThreadSortsAndRefusesStaleHandles)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 150, 150}, &host, 40));
    HTREEITEM cme = nullptr;
    std::thread([&] {
        for (const char* root : {"NYBOT", "CME", "EUREX"})
            tree.InsertItem(root, TVI_ROOT, TVI_SORT);
        // Taken after all three roots are in: sorted insertion has put CME first, although NYBOT
        // was added before it.
        cme = tree.GetChildItem(TVI_ROOT);
        for (const char* c : {"ESZ6", "CLF7", "6EZ6"})
            tree.InsertItem(c, cme, TVI_SORT);
        tree.Expand(cme, TVE_EXPAND);
    }).join();
    EXPECT_EQ(tree.GetItemText(cme), "CME");
    std::vector<std::string> roots, kids;
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
        roots.push_back(tree.GetItemText(i));
    for (HTREEITEM i = tree.GetChildItem(cme); i; i = tree.GetNextSiblingItem(i))
        kids.push_back(tree.GetItemText(i));
    EXPECT_EQ(roots, (std::vector<std::string>{"CME", "EUREX", "NYBOT"}));
    EXPECT_EQ(kids, (std::vector<std::string>{"6EZ6", "CLF7", "ESZ6"}));
    EXPECT_EQ(tree.GetCount(), 6u);
    UiThread::Pump();
    auto* view = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_EQ(view->topLevelItemCount(), 3);
    // The expansion asked for on the other thread has reached the widget together with the items.
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());

    // The user selects an option: the parent hears TVN_SELCHANGED and the selection is stored.
    HTREEITEM option = tree.GetChildItem(cme);
    view->setCurrentItem(view->topLevelItem(0)->child(0));
    // Child 0 of the first root in the widget must lead back to the handle of CME's first child.
    EXPECT_EQ(tree.GetSelectedItem(), option);
    EXPECT_EQ(tree.GetParentItem(option), cme);
    // A top-level item answers null, not TVI_ROOT.
    EXPECT_EQ(tree.GetParentItem(cme), nullptr);
    // Deleting the root takes its children and the selection; the stale handles are refused.
    EXPECT_TRUE(tree.DeleteItem(cme));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(option), "");
    EXPECT_FALSE(tree.DeleteItem(option));
    EXPECT_EQ(tree.InsertItem("x", option), nullptr);
    // Six items less CME and its three children. The refused insertion under the old handle added
    // none.
    EXPECT_EQ(tree.GetCount(), 2u);
}

TEST_F(ControlsTest, SpinStepsWithinItsRangeAndAsksFirst)
{
    CEdit buddy;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(buddy.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 20}, &host, 50));
    // UDS_AUTOBUDDY takes the window created just before as the buddy, so the edit has to come
    // first. The arrows are 16 wide, which leaves it 44 of its 60.
    ASSERT_TRUE(spin.CreateEx(0, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT,
                              RECT{0, 0, 16, 20}, &host, 51));
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    RECT b;
    buddy.GetClientRect(&b);
    EXPECT_EQ(b.Width(), 44) << "the buddy gives its right edge to the arrows";
    spin.SetRange32(0, 3);
    spin.SetPos(2);
    EXPECT_EQ(buddy.GetWindowText(), "2");
    spin.Step(+1);
    spin.Step(+1);  // stops at the upper end
    EXPECT_EQ(spin.GetPos(), 3);
    EXPECT_EQ(buddy.GetWindowText(), "3");
    ASSERT_FALSE(host.scrolls.empty());
    // The parent is told the new position, here 3 after the first step up from 2.
    EXPECT_EQ(host.scrolls.front(), std::make_pair(SB_THUMBPOSITION, 3u));
    host.vetoDelta = 1;
    spin.Step(-1);
    EXPECT_EQ(spin.GetPos(), 3) << "refused by the parent";
    buddy.SetWindowText("1");  // typed by the user: the next step starts there
    spin.Step(-1);
    // The step counts from the typed 1, not from the stored 3, which would have given 2.
    EXPECT_EQ(spin.GetPos(), 0);
}

// A buddy that is a number field is stepped from the number it reads: a text it refuses ("1,000" is no
// count of shares, though the C library reads 1 in it) is not stepped.
TEST_F(ControlsTest, SpinStepsANumberFieldBuddyFromItsReading)
{
    CEdit buddy;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(buddy.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 20}, &host, 53));
    buddy.SetNumberField(SharesField("Count"));
    ASSERT_TRUE(spin.CreateEx(0, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY, RECT{0, 0, 16, 20},
                              &host, 54));
    // The range has room for 1,000 and the step after it, so the refusal below comes from how the
    // field reads the text and not from a limit.
    spin.SetRange32(0, 5000);
    buddy.SetWindowText(" 300 ");
    spin.Step(+1);
    EXPECT_EQ(buddy.GetWindowText(), "301");
    buddy.SetWindowText("1,000");
    spin.Step(+1);
    EXPECT_EQ(buddy.GetWindowText(), "1,000") << "stepped a text the field refuses";
    // The refused step leaves the stored position as it was, as well as the text.
    EXPECT_EQ(spin.GetPos(), 301);
}

TEST_F(ControlsTest, SpinProposesChangesInTheDirectionOfItsRange)
{
    // The default range runs from 100 down to 0: the up arrow proposes -1, as list owners expect.
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 16, 20}, &host, 52));
    spin.SetPos(50);
    spin.Step(+1);
    spin.Step(-1);
    spin.SetRange32(0, 100);
    spin.Step(+1);
    // Recorded by the host before each step is carried out. Up and down give -1 and +1 in the
    // falling default range; after the range is turned to run from 0 to 100, up gives +1.
    EXPECT_EQ(host.deltas, (std::vector<int>{-1, +1, +1}));
}

TEST_F(ControlsTest, ScrollBarLeavesItsThumbToTheParent)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.CreateEx(0, "", WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 16, 100}, &host, 60));
    bar.SetScrollRange(0, 10);
    bar.SetScrollPos(5);
    auto* widget = qobject_cast<QScrollBar*>(bar.GetWidget());
    // Acts like a click on the lower arrow. The host just records the message, so neither the
    // stored position nor the widget may move from 5.
    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_FALSE(host.scrolls.empty());
    EXPECT_EQ(host.scrolls.front().first, SB_LINEDOWN);
    EXPECT_EQ(bar.GetScrollPos(), 5);
    EXPECT_EQ(widget->value(), 5) << "the parent moves the thumb, not the bar";
    bar.SetScrollPos(6);
    EXPECT_EQ(widget->value(), 6);
    bar.SetScrollPos(99);
    // 99 lies beyond the range and is cut to its upper end.
    EXPECT_EQ(bar.GetScrollPos(), 10);
}

TEST_F(ControlsTest, RichEditAppendsColouredLinesFromAnotherThread)
{
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.CreateEx(0, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{0, 0, 200, 100}, &host, 70));
    std::thread([&] {
        rich.AppendText("09:30:01 ", RGB(0, 0, 0));
        rich.AppendText("BOUGHT", RGB(0, 128, 0), true);
        rich.AppendText(" 100 MSFT\r\n", RGB(0, 0, 0));
    }).join();
    UiThread::Pump();
    auto* edit = qobject_cast<QTextEdit*>(rich.GetWidget());
    EXPECT_EQ(edit->toPlainText(), QString("09:30:01 BOUGHT 100 MSFT\n"));
    // The control keeps the line end as it was given, while the widget holds it as a single "\n".
    EXPECT_EQ(rich.GetWindowText(), "09:30:01 BOUGHT 100 MSFT\r\n");
    QTextCursor c(edit->document());
    // "09:30:01 " takes the first nine characters, so "BOUGHT" covers 9 to 14.
    c.setPosition(11);  // inside "BOUGHT"
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    rich.SetWindowText("");
    UiThread::Pump();
    EXPECT_TRUE(edit->toPlainText().isEmpty());
}

}  // namespace
