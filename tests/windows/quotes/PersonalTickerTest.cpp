// The personal ticker and its picker on a session that is not connected.

#include "OfflineClientFixture.h"

#include "platform/ui/CListBox.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/quotes/CTickerPersonalDlg.h"
#include "windows/quotes/CTickersSelectDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

class PersonalTickerTest : public quotestest::OfflineClientTest {
protected:
    void SetUp() override
    {
        OfflineClientTest::SetUp();
        if (!HasFatalFailure())
            m_client->SetLocalClock([] { return int64_t{1700000000}; });
    }

    CTickerPersonalDlg* Open(const STRING_LIST& symbols)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PERSONAL_TICKER;
        record.symbolList = symbols;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTickerPersonalDlg*>(m_client->FindLastDialog(WT_PERSONAL_TICKER));
    }
    static std::string Caption(CBaseDlg* w)
    {
        std::string text;
        w->GetCaption(text);
        return text;
    }
    static CListBox* PickerList(CTickersSelectDlg* picker) { return dynamic_cast<CListBox*>(picker->GetDlgItem(1681)); }
    static std::vector<std::string> Items(CListBox* list)
    {
        return ListBoxTexts(list);
    }
};

TEST_F(PersonalTickerTest, KeepsLinesOfItsChosenSymbolsOnly)
{
    CTickerPersonalDlg* window = Open({"MSFT", "IBM"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Personal Ticker - MSFT, IBM");
    EXPECT_EQ(m_client->GetPhantomCount("MSFT"), 1) << "released, then registered again";
    EXPECT_FALSE(window->AcceptsMessage(M_TRADE));

    m_client->AddPersonalTickerLine("ORCL", "not chosen", 0xFFFFFF);
    m_client->AddPersonalTickerLine("ibm", "not exact", 0xFFFFFF);
    EXPECT_EQ(window->List()->GetItemCount(), 0);
    m_client->AddPersonalTickerLine("IBM", "IBM 10.02 High Bid", 185);
    std::string text;
    COLORREF colour = 0;
    ASSERT_TRUE(window->List()->GetRowText(0, text, colour));
    EXPECT_EQ(text, TickerClockText(1700000000) + "  IBM 10.02 High Bid");
    EXPECT_EQ(colour, 185u);
    m_client->EraseAllTradingData();
    EXPECT_EQ(window->List()->GetItemCount(), 0);
}

TEST_F(PersonalTickerTest, ThePickerAddsRemovesAppliesAndCancels)
{
    CTickerPersonalDlg* window = Open({"MSFT"});
    ASSERT_NE(window, nullptr);
    window->OnAddTicker();
    CTickersSelectDlg* picker = window->Picker();
    ASSERT_NE(picker, nullptr);
    window->OnAddTicker();
    EXPECT_EQ(window->Picker(), picker) << "one picker at a time";
    CListBox* list = PickerList(picker);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), std::vector<std::string>{"MSFT"});

    picker->SetDlgItemText(1680, "IBM");
    picker->OnAdd();
    EXPECT_EQ(picker->GetDlgItemText(1680), "");
    picker->SetDlgItemText(1680, "msft");
    picker->OnOK();   // Enter adds too; the edit shows capitals and a listed symbol stays in it
    EXPECT_EQ(picker->GetDlgItemText(1680), "MSFT");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"MSFT", "IBM"}));
    picker->OnRemove();   // nothing selected
    EXPECT_EQ(list->GetCount(), 2);
    list->SetCurSel(0);
    picker->OnRemove();
    picker->OnApply();
    EXPECT_EQ(window->Picker(), nullptr);
    EXPECT_EQ(Caption(window), "Personal Ticker - IBM");
    EXPECT_EQ(window->GetSettings()->symbolList, STRING_LIST{"IBM"});
    EXPECT_EQ(m_client->GetPhantomCount("MSFT"), 0);

    // Cancel applies nothing.
    window->OnAddTicker();
    picker = window->Picker();
    ASSERT_NE(picker, nullptr);
    PickerList(picker)->ResetContent();
    picker->OnCancel();
    EXPECT_EQ(window->Picker(), nullptr);
    EXPECT_EQ(Caption(window), "Personal Ticker - IBM");

    // Every symbol removed, then OK.
    window->OnAddTicker();
    picker = window->Picker();
    ASSERT_NE(picker, nullptr);
    PickerList(picker)->SetCurSel(0);
    picker->OnRemove();
    picker->OnApply();
    EXPECT_EQ(Caption(window), "Personal Ticker");
    EXPECT_TRUE(window->GetSettings()->symbolList.empty());
}

}  // namespace
