// The NYSE open book on stand-ins for its facets (no session): the column command's order dialog, one per
// window, whose OK reorders the lists, and the order closing keeps. Its book from the server is tested end to
// end (OpenBookEndToEndTest).

#include <gtest/gtest.h>

#include "platform/ui/CListBox.h"
#include "platform/ui/UiThread.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2ColOrderDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"
#include "windows/quotes/model/VenueBookRules.h"

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class OpenBookWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(windowstest::LoadTemplateFile("254-open-book.dlg"));
    }
    void TearDown() override
    {
        if (m_window && CBaseDlg::IsLiveObject(m_window))
            m_window->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    CNYSEOpenBook* Open()
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_NYSE_OPEN_BOOK;
        s.windowRect = RECT{10, 10, 410, 410};
        SetField(s.symbol, "IBM");
        auto* w = new CNYSEOpenBook(m_facets.Facets(), s);
        if (!w->Create(WT_NYSE_OPEN_BOOK)) {
            ADD_FAILURE() << "no book window";
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_window = w;
        return w;
    }
    // Closes the window as the session does and returns the record it wrote.
    WINDOW_SETTINGS Close(CBaseDlg* w)
    {
        w->SetSaveSettingsOnDestroy(true);
        m_facets.profile.layout.windows.clear();
        m_facets.PostDeleteDialog(w);
        EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
        EXPECT_EQ(m_facets.profile.layout.windows.size(), 1u);
        return m_facets.profile.layout.windows.empty() ? WINDOW_SETTINGS{} : m_facets.profile.layout.windows.back();
    }

    CQuoteWindowFacets m_facets;
    CNYSEOpenBook* m_window = nullptr;
};

TEST_F(OpenBookWindowTest, ColumnCommandOpensTheOrderDialogWhoseOkReordersTheLists)
{
    ASSERT_TRUE(windowstest::LoadTemplateFile("1022-level2-columns.dlg"));
    auto* w = Open();
    ASSERT_NE(w, nullptr);

    // Both sides: the venue column is "EXCH"; "Size" to the top reorders both lists and their titles.
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdColumns, 0));
    CLevel2ColOrderDlg* d = w->GetColumnDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetWindowText(), "Bid/Ask Columns");
    EXPECT_EQ(d->GetLines(), (std::vector<std::string>{"EXCH", "Price", "Size"}));
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdColumns, 0));
    EXPECT_EQ(w->GetColumnDialog(), d) << "one dialog per window";
    d->GetList()->SetCurSel(2);
    d->MoveSelected(-1);
    d->MoveSelected(-1);
    d->OnOK();
    EXPECT_TRUE(WaitFor([&] { return w->GetColumnDialog() == nullptr; }));
    for (CLevel2List* list : {w->GetBidList(), w->GetAskList()}) {
        EXPECT_EQ(list->m_nMMIDCol, 1);
        EXPECT_EQ(list->m_nPriceCol, 2);
        EXPECT_EQ(list->m_nSizeCol, 0);
    }
    EXPECT_EQ(w->GetLabelText(1103), "Size");
    EXPECT_EQ(w->GetLabelText(1105), "Bid");

    // The ask list's own command edits the ask side only.
    w->GetAskList()->OnChangeColumns();
    d = w->GetColumnDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetWindowText(), "Ask Columns");
    EXPECT_EQ(d->GetLines(), (std::vector<std::string>{"Size", "EXCH", "Ask"}));
    d->GetList()->SetCurSel(0);
    d->MoveSelected(1);
    d->MoveSelected(1);
    d->OnOK();
    EXPECT_TRUE(WaitFor([&] { return w->GetColumnDialog() == nullptr; }));
    EXPECT_EQ(w->GetAskList()->m_nSizeCol, 2);
    EXPECT_EQ(w->GetAskList()->m_nMMIDCol, 0);
    EXPECT_EQ(w->GetBidList()->m_nSizeCol, 0) << "the bid side keeps its order";

    // A window closed with its dialog open takes the dialog with it.
    w->GetBidList()->OnChangeColumns();
    ASSERT_NE(w->GetColumnDialog(), nullptr);
    const WINDOW_SETTINGS s = Close(w);
    EXPECT_EQ(s.columnSettings, FormatColumnOrder({1, 2, 0}, {0, 1, 2}));
}

}  // namespace
}  // namespace quotestest
