// Standard controls: filled from another thread, combo box search and sorted insert, list view
// owner data, custom draw and selection notifications.

#include "platform/ui/CBitmap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableView>

#include <cstring>
#include <thread>

namespace {

class Host : public CWnd {
public:
    std::vector<std::pair<UINT, int>> notes;  // code, item
    std::vector<std::pair<UINT, UINT>> commands;  // code, id
    COLORREF subItemText = RGB(200, 0, 0);

    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        switch (hdr->code) {
        case LVN_GETDISPINFO: {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lp);
            const std::string text = "R" + std::to_string(info->item.iItem) + "C" + std::to_string(info->item.iSubItem);
            std::strncpy(info->item.pszText, text.c_str(), static_cast<std::size_t>(info->item.cchTextMax) - 1);
            return TRUE;
        }
        case NM_CUSTOMDRAW: {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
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
        case LVN_ITEMCHANGED: notes.emplace_back(hdr->code, reinterpret_cast<NMLISTVIEW*>(lp)->iItem); return TRUE;
        default: notes.emplace_back(hdr->code, -1); return TRUE;
        }
    }
    BOOL OnCommand(WPARAM wp, LPARAM) override
    {
        commands.emplace_back(HIWORD(wp), LOWORD(wp));
        return TRUE;
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(host.CreateEx(0, "host", WS_OVERLAPPED, RECT{0, 0, 300, 200}, nullptr, 0));
    }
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
            const int row = list.InsertItem(list.GetItemCount(), "S" + std::to_string(i));
            list.SetItemText(row, 1, std::to_string(i * 2));
        }
    });
    network.join();
    auto* view = qobject_cast<QTableView*>(list.GetWidget());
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
    EXPECT_EQ(view->model()->index(999, 1).data().toString(), QString("R999C1"));

    // The user selects a row: the parent hears LVN_ITEMCHANGED for it; code selection is stored.
    view->selectRow(3);
    bool heard = false;
    for (auto [code, item] : host.notes)
        heard = heard || (code == LVN_ITEMCHANGED && item == 3);
    EXPECT_TRUE(heard);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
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
        for (const char* s : {"NYSE", "arca", "Nasdaq", "BATS", "amex"})
            combo.SetItemData(combo.AddString(s), std::strlen(s));
    }).join();
    const char* sorted[] = {"amex", "arca", "BATS", "Nasdaq", "NYSE"};
    ASSERT_EQ(combo.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo.GetLBText(i), sorted[i]);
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
    EXPECT_EQ(combo.GetItemData(3), 6u);
    EXPECT_EQ(combo.GetItemData(9), static_cast<std::uintptr_t>(CB_ERR));

    UiThread::Pump();
    auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_EQ(widget->count(), 5);
    combo.SetCurSel(2);
    UiThread::Pump();
    EXPECT_EQ(widget->currentIndex(), 2);
    EXPECT_TRUE(host.commands.empty()) << "code selection sends nothing";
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
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetText(1), "c");
    box.DeleteString(1);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.DeleteString(7), LB_ERR);
    EXPECT_EQ(box.GetCount(), 2);
}

}  // namespace
