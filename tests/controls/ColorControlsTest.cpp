// Controls with colours of their own: the colour request their dialog passes on, the colour list
// box's swatches and the report list's row colours.

#include "ControlsTestSupport.h"
#include "controls/CBTListBox.h"
#include "controls/CChkComboBox.h"
#include "controls/CColorListBox.h"
#include "controls/CColorisableListCtrl.h"
#include "controls/CColorEdit.h"
#include "controls/CColorStatic.h"
#include "controls/CTransparentStatic.h"
#include "platform/ui/CBitmap.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A parent window that offers each colour request to the control itself before it falls back on
// the platform's default colours.
class ReflectingDlg : public CWnd {
public:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
    {
        // A null brush means the control has no colours to give, and the request goes on to the
        // base class. Asking in the other order would let the default brush hide the control's
        // own.
        if (CBrush* own = ReflectCtlColor(dc, wnd))
            return own;
        return CWnd::OnCtlColor(dc, wnd, kind);
    }
};

TEST(ColorControls, OwnColoursWinTheColourRequest)
{
    EnsureUiApplication();
    ReflectingDlg dlg;
    dlg.CreateEx(0, "Time and Sales", WS_OVERLAPPED, RECT{0, 0, 200, 100}, nullptr, 0);
    CColorStatic label;
    label.Create("Last", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 20}, &dlg, 10);
    CColorEdit edit;
    edit.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 30, 60, 50}, &dlg, 11);
    CTransparentStatic clear;
    clear.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 60, 60, 80}, &dlg, 12);
    CStatic plain;
    plain.Create("", WS_CHILD | WS_VISIBLE, RECT{100, 0, 160, 20}, &dlg, 13);

    label.SetBkColor(RGB(0, 0, 128));
    label.SetTextColor(RGB(255, 255, 0));
    edit.SetBkColor(RGB(1, 2, 3));
    const CWnd::CtlColors l = label.QueryCtlColors(CTLCOLOR_STATIC);
    EXPECT_TRUE(l.hasBack && l.hasText);
    EXPECT_EQ(l.back, RGB(0, 0, 128));
    EXPECT_EQ(l.text, RGB(255, 255, 0));
    // An edit control that is enabled and writable asks with the EDIT kind, unlike the static
    // controls around it.
    const CWnd::CtlColors e = edit.QueryCtlColors(CTLCOLOR_EDIT);
    EXPECT_EQ(e.back, RGB(1, 2, 3));
    EXPECT_FALSE(clear.QueryCtlColors(CTLCOLOR_STATIC).hasBack);  // hollow: the parent shows through
    // The plain control is the counter-check: its parent adds no background of its own, so the one
    // reported for the label comes from the label.
    EXPECT_FALSE(plain.QueryCtlColors(CTLCOLOR_STATIC).hasBack);
    clear.SetText("a long text");
    clear.SetText("short");
    EXPECT_EQ(clear.GetWindowText(), "short");
}

}  // namespace

namespace {

TEST(ColorListBox, SelectionDataAndSwatches)
{
    Host host(810, RECT{0, 0, 120, 80});
    CColorListBox box;
    ASSERT_TRUE(box.Attach(810, &host.parent));
    // Zero is also the value of black, so this result alone cannot tell an empty selection from a
    // black row.
    EXPECT_EQ(box.GetCurSelData(), 0u);       // nothing selected yet
    EXPECT_EQ(box.SetCurSelData(5), -1);
    EXPECT_EQ(box.AddStringWithData("VWAP", RGB(255, 0, 0)), 0);
    EXPECT_EQ(box.AddStringWithData("MA 20", RGB(0, 0, 255)), 1);
    box.SetCurSel(1);
    EXPECT_EQ(box.GetCurSelData(), RGB(0, 0, 255));
    // The 0 here reports success, not a row index: the selected row is row 1, and it turns from
    // blue to green, as the second pixel below confirms.
    EXPECT_EQ(box.SetCurSelData(RGB(0, 255, 0)), 0);
    // The rows have to be painted before the window is captured.
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&box));
    const int h = box.GetItemHeight();
    // Both samples are taken at mid-height of a row: with a row height of 16, y is 8 for row 0 and
    // 24 for row 1.
    EXPECT_EQ(shot.GetPixel(10, h / 2), RGB(255, 0, 0));
    EXPECT_EQ(shot.GetPixel(10, h + h / 2), RGB(0, 255, 0));
}

// The lists drawn in place of a dialog's list box: a click on a row makes it current and tells the
// parent once; a click on the current row or below the rows changes nothing. The check combo box
// drawn in place of a combo box opens its list on a click instead.
TEST(StandInLists, ClickedRowBecomesCurrentAndNotifiesOnce)
{
    Host host(820, RECT{10, 10, 200, 200}, RECT{0, 0, 300, 300}, LBN_SELCHANGE);
    NotifiedParent& parent = host.parent;
    CBTListBox tabs;
    CColorListBox colours;
    CChkComboBox checks;
    // Attaching and adding differ between the two classes (the colour list wants a colour with
    // each text), so they are wrapped as functions; the rest of the check runs through the common
    // base pointer.
    struct LIST {
        const char* name;
        CStandInList* list;
        std::function<bool()> attach;
        std::function<void(const char*)> add;
    };
    const LIST lists[] = {
        {"tab columns", &tabs, [&] { return tabs.Attach(820, &parent) != FALSE; },
         [&](const char* text) { tabs.AddString(text); }},
        {"colours", &colours, [&] { return colours.Attach(820, &parent) != FALSE; },
         [&](const char* text) { colours.AddStringWithData(text, RGB(1, 2, 3)); }},
    };
    for (const LIST& l : lists) {
        SCOPED_TRACE(l.name);
        // The controls take turns at the same id, 820, so the placeholder is made visible again
        // before each one attaches.
        host.placeholder->ShowWindow(SW_SHOW);
        ASSERT_TRUE(l.attach());
        for (const char* text : {"A", "B", "C"})
            l.add(text);
        // Reset after the rows are added, so that only the clicks below are counted.
        parent.notifications = 0;
        const int h = l.list->GetItemHeight();
        // Mid-height of row 1: with a row height of 16, y is 24, and 24 / 16 gives 1.
        l.list->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, h + h / 2));
        EXPECT_EQ(l.list->GetCurSel(), 1);
        EXPECT_EQ(parent.notifications, 1);
        // Another point of row 1, which is already current, so the count stays at 1.
        l.list->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, h + 1));
        EXPECT_EQ(parent.notifications, 1);
        // Three rows cover y from 0 to 3 * h - 1, so this point lies just below the last one.
        l.list->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 3 * h + 1));
        EXPECT_EQ(l.list->GetCurSel(), 1);
        EXPECT_EQ(parent.notifications, 1);
        EXPECT_EQ(l.list->SetCurSel(3), -1);   // out of range: no current row
        // The window has to go before the next control takes over the id; the object itself lives
        // until the test ends.
        l.list->DestroyWindow();
    }

    host.placeholder->ShowWindow(SW_SHOW);
    ASSERT_TRUE(checks.Attach(820, &parent));
    checks.AddString("Volume");
    parent.notifications = 0;
    checks.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 2));
    EXPECT_NE(checks.GetDroppedList(), nullptr);
    // Opening the list chooses nothing, so there is still no current entry and the parent hears
    // nothing.
    EXPECT_EQ(checks.GetCurSel(), -1);
    EXPECT_EQ(parent.notifications, 0);
    checks.ShowDropDown(FALSE);
}

// Rows with a colour of their own: every third row.
class HeadlineList : public CColorisableListCtrl {
public:
    BOOL GetRowColor(int nItem, COLORREF* pColor) override
    {
        // Rows 0, 3, 6 and so on pass this test and turn yellow; for the others the base class
        // decides.
        if (nItem % 3 != 0)
            return CColorisableListCtrl::GetRowColor(nItem, pColor);
        *pColor = RGB(255, 255, 0);
        return TRUE;
    }
};

TEST(ColorisableList, RowsTakeTheirOwnColour)
{
    EnsureUiApplication();
    CWnd host;
    host.CreateEx(0, "News", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 220, 120}, nullptr, 0);
    HeadlineList list;
    ASSERT_TRUE(list.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 200, 100},
                              &host, 12));
    list.InsertColumn(0, "Headline", LVCFMT_LEFT, 180);
    // Empty texts keep glyphs out of the sampled pixels, which then show the row background.
    list.InsertItem(0, "");
    list.InsertItem(1, "");
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&list));
    // Without a column header row 0 starts at the top, so y = 6 falls in row 0 and y = 24 in row 1
    // for row heights from 13 to 24. The second check only rules out yellow, since row 1 takes
    // whatever the base class gives.
    EXPECT_EQ(shot.GetPixel(150, 6), RGB(255, 255, 0));
    EXPECT_NE(shot.GetPixel(150, 24), RGB(255, 255, 0));
}

}  // namespace
