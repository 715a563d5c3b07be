// Property sheets: pages made on first showing, validation when leaving a page, OK applying the
// pages that were made.

#include "tests/platform/ui/SheetCloses.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/KeyStroke.h"
#include "platform/core/VirtualKeys.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

void RegisterPages()
{
    static bool done = [] {
        std::vector<DialogTemplate> parsed;
        EXPECT_TRUE(ParseDialogTemplates(R"(
DIALOG 9101 "General" 0 0 150 80 CHILD
CONTROL EDIT 1200 "" 5 5 50 12
END
DIALOG 9102 "Orders" 0 0 180 90 CHILD
CONTROL EDIT 1201 "" 5 5 50 12
END
DIALOG 9104 "Keys" 0 0 180 90 CHILD
CONTROL EDIT 1400 "" 5 5 50 12 TABSTOP
CONTROL EDIT 1401 "" 5 20 50 12 TABSTOP
CONTROL EDIT 1402 "" 5 35 50 12 TABSTOP
END
DIALOG 9103 "Trading" 0 0 180 90 CHILD
CONTROL CHECKBOX 1300 "Greyed" 5 5 60 10 TABSTOP DISABLED
CONTROL CHECKBOX 1301 "Spread Limit" 5 20 60 10 TABSTOP
CONTROL EDIT 1302 "" 5 35 50 12 TABSTOP
CONTROL BUTTON 1303 "Disconnect" 5 55 50 14 TABSTOP
END
)",
                                         parsed));
        for (const auto& t : parsed)
            RegisterDialogTemplate(t);
        return true;
    }();
    (void)done;
}

class NumberPage : public CPropertyPage {
public:
    NumberPage(UINT id, int control) : CPropertyPage(id), m_control(control) {}
    int value = 5;
    int applied = 0;
    int resets = 0;
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, m_control, value); }
    BOOL OnApply() override
    {
        ++applied;
        return TRUE;
    }
    void OnReset() override { ++resets; }

private:
    int m_control;
};

TEST(PropertySheet, PagesAreMadeWhenShownAndValidatedWhenLeft)
{
    EnsureUiApplication();
    RegisterPages();
    CScriptedAnswerer answers;
    NumberPage general(9101, 1200), orders(9102, 1201);
    CPropertySheet sheet("Settings");
    sheet.AddPage(&general);
    sheet.AddPage(&orders);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
    EXPECT_EQ(sheet.GetTabControl()->GetItemText(1), "Orders");
    EXPECT_TRUE(general.IsCreated());
    EXPECT_FALSE(orders.IsCreated()) << "made on first showing";

    general.SetDlgItemText(1200, "abc");
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Enter an integer.");

    general.SetDlgItemText(1200, "12");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(orders.IsCreated());
    EXPECT_EQ(general.value, 12);
    EXPECT_EQ(orders.GetDlgItemText(1201), "5");

    // The pages sit in the sheet's page area, below the tabs.
    RECT page, tabs;
    orders.GetWindowRect(&page);
    sheet.GetTabControl()->GetWindowRect(&tabs);
    EXPECT_GE(page.top, tabs.top + sheet.GetTabControl()->GetTabBarHeight());
    sheet.DestroyWindow();
}

TEST(PropertySheet, ModalOkAppliesMadePagesAndCancelResetsThem)
{
    EnsureUiApplication();
    RegisterPages();
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        NumberPage general(9101, 1200), orders(9102, 1201);
        CPropertySheet sheet("Settings");
        sheet.AddPage(&general);
        sheet.AddPage(&orders);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(general.applied, 1);
        EXPECT_EQ(orders.applied, 0) << "never shown, never applied";
    }
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDCANCEL);
        NumberPage general(9101, 1200);
        CPropertySheet sheet("Settings");
        sheet.AddPage(&general);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(general.applied, 0);
        EXPECT_EQ(general.resets, 1);
    }
}

// A sheet opens with the keyboard on its page's first control that takes it (a greyed one is passed by),
// never on OK: a Space typed as it opens must not press OK.
TEST(PropertySheet, ModalSheetStartsTheKeyboardOnThePagesFirstControl)
{
    EnsureUiApplication();
    RegisterPages();
    CScriptedAnswerer answers;
    answers.PushResult(IDCANCEL);
    CPropertyPage trading(9103);
    CPropertySheet sheet("Settings");
    sheet.AddPage(&trading);
    QWidget* starts = nullptr;
    QWidget* expected = nullptr;
    CDialog::SetModalHook([&](CDialog& d) {
        starts = d.GetWidget()->focusWidget();
        if (CWnd* first = trading.GetDlgItem(1301))
            expected = first->GetWidget();
    });
    sheet.DoModal();
    CDialog::SetModalHook(nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(starts, expected) << "the keyboard started on "
                                << (starts ? starts->metaObject()->className() : "nothing");
}

// A sheet without OK and Cancel (modeless, or laid inside a window) outlives Enter and Escape typed in its
// pages: they close nothing.
TEST(PropertySheet, EnterAndEscapeNeverCloseASheetWithoutButtons)
{
    EnsureUiApplication();
    RegisterPages();
    CScriptedAnswerer answers;
    CPropertyPage trading(9103);
    NumberPage general(9101, 1200);
    CPropertySheet sheet("Blotters");
    sheet.AddPage(&general);
    sheet.AddPage(&trading);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_VISIBLE));
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
        for (CWnd* at : {general.GetDlgItem(1200), static_cast<CWnd*>(&general)}) {
            SCOPED_TRACE(vk == VK_RETURN ? "Enter" : "Escape");
            at->DeliverKeyStroke(MakeKeyStroke(vk));
            at->DeliverKeyStroke(MakeKeyStroke(vk, false));
            UiThread::Pump();
            ASSERT_TRUE(sheet.IsWindow());
            EXPECT_TRUE(sheet.IsWindowVisible());
            EXPECT_TRUE(general.IsWindow());
        }
    }
    EXPECT_EQ(general.resets, 0);
    EXPECT_TRUE(answers.Asked().empty());
    sheet.DestroyWindow();
}

// A page that notes each focus notification of its fields that reaches it once its teardown began.
class WatchedPage : public CPropertyPage {
public:
    explicit WatchedPage(UINT id) : CPropertyPage(id) {}
    std::vector<std::string> heardTornDown;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT code = HIWORD(wParam);
        if (m_tornDown && (code == EN_SETFOCUS || code == EN_KILLFOCUS))
            heardTornDown.push_back((code == EN_SETFOCUS ? "EN_SETFOCUS from " : "EN_KILLFOCUS from ") +
                                    std::to_string(LOWORD(wParam)));
        return CPropertyPage::OnCommand(wParam, lParam);
    }
    void OnDestroy() override
    {
        m_tornDown = true;
        CPropertyPage::OnDestroy();
    }

private:
    bool m_tornDown = false;
};

// However a sheet ends with the keyboard on a page's field, the focus moves the toolkit makes as the
// page's fields go one by one never reach the page (its handlers would read fields already gone).
TEST(PropertySheet, NoFocusMoveReachesAPageAsItsSheetCloses)
{
    EnsureUiApplication();
    RegisterPages();
    for (const sheetcloses::SHEET_CLOSE_WAY& close : sheetcloses::Ways()) {
        const sheetcloses::SHEET_CLOSE way = close.way;
        const std::string name = close.name;
        SCOPED_TRACE(name);
        CScriptedAnswerer answers;
        answers.PushResult(IDCANCEL);   // for a key the page kept
        WatchedPage keys(9104);
        NumberPage general(9101, 1200);
        CPropertySheet sheet("Settings");
        sheet.AddPage(&keys);
        sheet.AddPage(&general);
        bool ran = false;
        CDialog::SetModalHook([&](CDialog&) {
            ran = true;
            CWnd* field = keys.GetDlgItem(1400);
            ASSERT_NE(field, nullptr);
            sheetcloses::CloseWith(sheet, keys, *field, way);
        });
        sheet.DoModal();
        CDialog::SetModalHook(nullptr);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(sheet.IsWindow());
        EXPECT_EQ(keys.heardTornDown, std::vector<std::string>{});
    }
}

}  // namespace
