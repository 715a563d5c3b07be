// The personal ticker and its picker on stand-ins for the two facets the window is made from.

#include <gtest/gtest.h>

#include "platform/ui/CListBox.h"
#include "platform/ui/UiThread.h"
#include "session/SessionFacets.h"
#include "tests/session/FacetStandIns.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTickerPersonalDlg.h"
#include "windows/quotes/CTickersSelectDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace personaltickertest {

std::string Caption(CBaseDlg* w)
{
    std::string text;
    w->GetCaption(text);
    return text;
}

// The two facets the personal ticker is made from, writing down what it asks of them, in order; any other
// call fails the test.
class CTickerFacets final : public sessiontest::CMarketDataStandIn, public sessiontest::CRecordsStandIn {
public:
    static constexpr int64_t kNow = 1700000000;

    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window) override
    {
        std::string call = "subscribe";
        for (const std::string& symbol : symbols)
            call += " " + symbol;
        calls.push_back(call);
        subscriber = window;
    }
    void ChangePhantomCount(const std::string& symbol, int command) override
    {
        calls.push_back((command == ISessionRecords::kPhantomIncrease ? "+" : "-") + symbol);
    }
    int64_t Now() const override { return kNow; }

    SESSION_FACETS Facets() { return SESSION_FACETS{.records = this, .marketData = this}; }

    std::vector<std::string> calls;
    CBaseDlg* subscriber = nullptr;
};

// The window made from the stand-ins alone: no session.
class PersonalTickerOnFacetsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override
    {
        if (m_window)
            m_window->DestroyWindow();  // frees it
    }

    CTickerPersonalDlg* Open(const STRING_LIST& symbols)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PERSONAL_TICKER;
        record.symbolList = symbols;
        auto* window = new CTickerPersonalDlg(m_facets.Facets(), record);
        if (!window->Create(WT_PERSONAL_TICKER)) {
            delete window;
            return nullptr;
        }
        m_window = window;
        return window;
    }
    static CListBox* PickerList(CTickersSelectDlg* picker) { return dynamic_cast<CListBox*>(picker->GetDlgItem(1681)); }
    static std::vector<std::string> Items(CListBox* list) { return ListBoxTexts(list); }

    CTickerFacets m_facets;
    CTickerPersonalDlg* m_window = nullptr;
};

// The old symbols are released before the new are registered: the session's count of a symbol stops at zero,
// so a symbol kept across the change would otherwise end up released. Lines take the session's clock.
TEST_F(PersonalTickerOnFacetsTest, ReleasesTheOldSymbolsBeforeTakingTheNewAndStampsLinesWithTheSessionClock)
{
    CTickerPersonalDlg* window = Open({"MSFT", "IBM"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_facets.calls, (std::vector<std::string>{"-MSFT", "-IBM", "subscribe MSFT IBM", "+MSFT", "+IBM"}));
    EXPECT_EQ(m_facets.subscriber, window);

    m_facets.calls.clear();
    window->SetTickers({"IBM", "ORCL"});
    EXPECT_EQ(m_facets.calls, (std::vector<std::string>{"-MSFT", "-IBM", "subscribe IBM ORCL", "+IBM", "+ORCL"}));
    EXPECT_EQ(Caption(window), "Personal Ticker - IBM, ORCL");
    EXPECT_EQ(window->GetStoredTickers(), (std::vector<std::string>{"IBM", "ORCL"}));

    window->AddMessage("MSFT", "released", nullptr);
    window->AddMessage("ORCL", "ORCL 5.01 Last", nullptr);
    ASSERT_EQ(window->List()->GetItemCount(), 1);
    std::string text;
    COLORREF colour = 0;
    ASSERT_TRUE(window->List()->GetRowText(0, text, colour));
    EXPECT_EQ(text, TickerClockText(CTickerFacets::kNow) + "  ORCL 5.01 Last");
    EXPECT_EQ(colour, kTickerWhite);
}

TEST_F(PersonalTickerOnFacetsTest, ThePickerAddsRemovesAppliesAndCancels)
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
    m_facets.calls.clear();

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
    EXPECT_EQ(m_facets.calls, (std::vector<std::string>{"-MSFT", "subscribe IBM", "+IBM"}))
        << "nothing reaches the session before Apply";
    m_facets.calls.clear();

    // Cancel applies nothing.
    window->OnAddTicker();
    picker = window->Picker();
    ASSERT_NE(picker, nullptr);
    PickerList(picker)->ResetContent();
    picker->OnCancel();
    EXPECT_EQ(window->Picker(), nullptr);
    EXPECT_EQ(Caption(window), "Personal Ticker - IBM");
    EXPECT_TRUE(m_facets.calls.empty());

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
