// The Prints window offscreen on stand-ins for its facets (no session): columns, symbol entry and the
// settings it writes. Its prints from the server are tested end to end (PrintsEndToEndTest).

#include <gtest/gtest.h>

#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/CTradeList.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CPrintsDlg.h"

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class PrintsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(windowstest::LoadTemplateFile("292-prints.dlg"));
    }
    void TearDown() override
    {
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    CPrintsDlg* OpenPrints(const std::string& symbol)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_PRINTS;
        s.windowRect = RECT{10, 10, 210, 410};
        SetField(s.symbol, symbol);
        auto* w = new CPrintsDlg(m_facets.Facets(), s);
        if (!w->Create(WT_PRINTS)) {
            ADD_FAILURE() << "no prints window";
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_windows.push_back(w);
        return w;
    }

    CQuoteWindowFacets m_facets;
    std::vector<CBaseDlg*> m_windows;
};

TEST_F(PrintsWindowTest, ThirdColumnTogglesRelayoutOnlyWhenTheColumnSetChanges)
{
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(w->IsShowExchange());
    EXPECT_EQ(w->GetLabelText(1111), "MMID");
    int relayouts = w->RelayoutCount();
    // Exchange shown -> time: one third column for another, no relayout.
    w->ToggleThirdColumn(false);
    EXPECT_TRUE(w->IsShowTime());
    EXPECT_FALSE(w->IsShowExchange());
    EXPECT_EQ(w->GetLabelText(1111), "Time");
    EXPECT_EQ(w->RelayoutCount(), relayouts);
    EXPECT_TRUE(w->GetTradeList()->IsTimeShown());
    EXPECT_FALSE(w->GetTradeList()->IsExchangeShown());
    // Time off: no third column, relayout, label hidden, price half and size two fifths.
    w->ToggleThirdColumn(false);
    EXPECT_EQ(w->RelayoutCount(), relayouts + 1);
    EXPECT_FALSE(w->IsLabelVisible(1111));
    RECT r{};
    w->GetTradeList()->GetClientRect(&r);
    const TRADE_COLUMN_WIDTHS widths = w->GetTradeList()->Widths();
    EXPECT_EQ(widths.third, 0);
    EXPECT_EQ(widths.price, static_cast<int>(r.right * 0.5));
    // Back to the exchange column: relayout again.
    w->ToggleThirdColumn(true);
    EXPECT_EQ(w->RelayoutCount(), relayouts + 2);
    EXPECT_TRUE(w->IsLabelVisible(1111));
    EXPECT_EQ(w->GetLabelText(1111), "MMID");
}

TEST_F(PrintsWindowTest, EnterLinksTheTypedSymbolAndTheNextKeyClearsTheBox)
{
    CPrintsDlg* w = OpenPrints("IBM");
    w->GetDlgItem(1000)->SetWindowText("MSFT");
    w->OnOK();
    EXPECT_EQ(w->GetSymbol(), "MSFT");
    EXPECT_EQ(w->GetWindowText(), "Prints - MSFT");
    EXPECT_EQ(w->GetBoxText(), "MSFT");
    ASSERT_FALSE(m_facets.Calls().empty());
    EXPECT_EQ(m_facets.Calls().back(), "subscribe MSFT") << "the new symbol's prints are asked for";
    // The next key starts a new symbol (the keys that empty the box: SymbolBoxKeysTest).
    auto type = [w](char c) {
        w->GetDlgItem(1000)->DeliverKeyStroke(MakeKeyStroke(static_cast<UINT>(c)));
        ResetKeyState();
    };
    type('X');
    EXPECT_EQ(w->GetBoxText(), "X");
    // Only once: a second key leaves a new text alone.
    w->GetDlgItem(1000)->SetWindowText("AB");
    type('Y');
    EXPECT_EQ(w->GetBoxText(), "ABY");
}

TEST_F(PrintsWindowTest, DestroyWritesTheFlagsAndALongSymbolCut)
{
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(w->OnCommand(CPrintsDlg::kCmdBats, 0));
    ASSERT_TRUE(w->OnCommand(CPrintsDlg::kCmdInet, 0));
    w->ToggleThirdColumn(false);
    w->LinkSymbol(std::string(40, 'Q'));
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = m_facets.profile.layout.windows.size();
    m_facets.PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    ASSERT_EQ(m_facets.profile.layout.windows.size(), saved + 1);
    const WINDOW_SETTINGS& s = m_facets.profile.layout.windows.back();
    EXPECT_EQ(FieldText(s.symbol), std::string(31, 'Q'));
    EXPECT_EQ(s.hasBats, 1);
    EXPECT_EQ(s.changeColors, 0);
    EXPECT_EQ(s.hasArca, 0);
    EXPECT_EQ(s.showInsideBidAsk, 0);
    EXPECT_EQ(s.showTimeInPrints, 1);
    EXPECT_EQ(s.showPrints, 1);
    EXPECT_EQ(s.font.FaceName(), "Haettenschweiler");
}

}  // namespace
}  // namespace quotestest
