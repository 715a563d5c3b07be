// The indices window and its selection dialog on stand-ins for the market data it is made from: the
// list, values and colours, the four-decimal mode, the layout and the dialog's rules.

#include <gtest/gtest.h>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"
#include "session/SessionFacets.h"
#include "tests/session/FacetStandIns.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/CIndicesSelectDlg.h"
#include "windows/quotes/model/IndicesText.h"

namespace {

// The market data the window asks of: the chart connection's state, and the symbols it subscribes (no
// cached quotes). Any other call fails the test.
class CIndicesFacets final : public sessiontest::CMarketDataStandIn {
public:
    using sessiontest::CMarketDataStandIn::Subscribe;
    bool IsChartLoggedIn() const override { return chartLoggedIn; }
    CStockCache* GetStockCache() const override { return nullptr; }
    // Records the symbol and reports success; the window, and the two numbers after it, are
    // ignored.
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        subscribed.push_back(symbol);
        return TRUE;
    }

    // The returned facets hold a plain pointer to this object, so it must outlive the window. The
    // fixture ensures that by destroying the window in TearDown, before its own members go.
    SESSION_FACETS Facets() { return SESSION_FACETS{.marketData = this}; }

    // While this is false, opening a window subscribes nothing; the last test relies on that.
    bool chartLoggedIn = false;
    // Kept in call order with repeats, so a symbol asked for twice would show up twice.
    std::vector<std::string> subscribed;
};

// Messages go straight into the window's OnMessage, and the tests read back cell text, colours and
// layout. No server takes part, so results are there at once except where the window posts work to
// itself.
class IndicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        for (const char* name : {"1024-indices.dlg", "1025-select-indices.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
    }
    void TearDown() override
    {
        // No test here closes the window itself, so a non-null pointer still refers to a live
        // window.
        if (m_window)
            m_window->DestroyWindow();  // frees it
    }

    // The record carries these options in fields named for other things: cells per row in
    // linkedOpenBookRect.top and the four-decimal mode in hasArca. Zero for perRow gives the
    // window's default of four.
    CIndicesDlg* Open(const STRING_LIST& symbols, int perRow = 0, int four = 0)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_INDICES;
        record.symbolList = symbols;
        record.linkedOpenBookRect.top = perRow;
        record.hasArca = four;
        auto* window = new CIndicesDlg(m_facets.Facets(), record);
        if (!window->Create(WT_INDICES)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        m_window = window;
        return window;
    }
    // The previous close travels in info.price2. A last price of 0 means there has been no trade,
    // and the cell then shows the close alone, without a change.
    static void SymbolData(CIndicesDlg* w, const char* symbol, float close, float last)
    {
        auto data = std::make_unique<CMsgSymbolData>(symbol);
        data->info.price2 = close;
        data->lastTrade.price = last;
        w->OnMessage(data.get());
    }
    static void Trade(CIndicesDlg* w, const char* symbol, float price)
    {
        CMsgTrade t;
        t.SetSymbol(std::string_view(symbol));
        t.price = price;
        w->OnMessage(&t);
    }
    static std::vector<std::string> Items(CIndicesSelectDlg* d)
    {
        return ListBoxTexts(dynamic_cast<CListBox*>(d->GetDlgItem(1676)));
    }

    CIndicesFacets m_facets;
    CIndicesDlg* m_window = nullptr;
};

TEST_F(IndicesTest, DefaultsTheListLimitAndTheLayout)
{
    CIndicesDlg* w = Open({});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetStoredSymbols(), (std::vector<std::string>{"$INDU", "$COMPQ", "$NDX", "$SPX"}));
    EXPECT_EQ(w->GetCellCount(), 4);
    EXPECT_EQ(w->GetFieldsPerRow(), 4) << "a new window shows four to a row";
    EXPECT_EQ(w->GetRowCount(), 1);
    EXPECT_TRUE(w->IsCellShown(3));
    EXPECT_FALSE(w->IsCellShown(4));
    EXPECT_EQ(w->GetCellText(0), "$INDU:");
    EXPECT_EQ(w->GetCellRect(1).left, w->GetCellRect(0).right - 1) << "neighbours overlap by a pixel";

    std::vector<std::string> many;
    // Of 25 names the first 20 are kept, and 20 cells at four to a row make five rows.
    for (int i = 0; i < 25; ++i)
        many.push_back("S" + std::to_string(i));
    w->SetSymbols(many, false);
    EXPECT_EQ(w->GetCellCount(), 20);
    EXPECT_EQ(w->GetStoredSymbols().size(), 20u);
    EXPECT_EQ(w->GetRowCount(), 5);

    // An empty list set on an open window stays empty, whereas a window opened with an empty list
    // takes the four defaults. The row count does not fall below one.
    w->SetSymbols({}, false);
    w->Relayout();
    EXPECT_EQ(w->GetCellCount(), 0);
    EXPECT_EQ(w->GetRowCount(), 1);
    EXPECT_FALSE(w->IsCellShown(0));
    EXPECT_EQ(w->GetFontHeight(), 18) << "a width fitting without cells gives 20";
}

TEST_F(IndicesTest, ValuesColoursAndFourDecimals)
{
    CIndicesDlg* w = Open({"$INDU", "$SPX", "$TICK"}, 0, 0);
    ASSERT_NE(w, nullptr);
    SymbolData(w, "$INDU", 1234.5f, 0.0f);
    EXPECT_EQ(w->GetCellText(0), "$INDU: 1,234.50");
    EXPECT_EQ(w->GetCellBack(0), kIndexUnchanged);
    // A trade at exactly the close adds a change of 0.00, which was absent before any trade, and
    // keeps the unchanged colour.
    Trade(w, "$INDU", 1234.5f);
    EXPECT_EQ(w->GetCellText(0), "$INDU: 1,234.50   0.00");
    EXPECT_EQ(w->GetCellBack(0), kIndexUnchanged);
    // The change is measured from the close, not from the trade before: 1200.00 - 1234.50 =
    // -34.50.
    Trade(w, "$INDU", 1200.0f);
    EXPECT_EQ(w->GetCellText(0), "$INDU: 1,200.00   -34.50");
    EXPECT_EQ(w->GetCellBack(0), kIndexFall);
    SymbolData(w, "$SPX", 10.0f, 10.5f);
    EXPECT_EQ(w->GetCellText(1), "$SPX: 10.50   0.50");
    EXPECT_EQ(w->GetCellBack(1), kIndexRise);
    Trade(w, "$TICK", 5.0f);   // no previous close yet: the whole price is the change
    EXPECT_EQ(w->GetCellText(2), "$TICK: 5.00   5.00");
    Trade(w, "MSFT", 5.0f);    // no cell: nothing

    w->OnShowFourDecimals();
    EXPECT_TRUE(w->ShowsFourDecimals());
    // New symbol data replaces the earlier 10.50 trade as well as the close, so the cell falls
    // back to the close alone.
    SymbolData(w, "$SPX", 1.2345f, 0.0f);
    EXPECT_EQ(w->GetCellText(1), "$SPX: 1.2345");
    // The mode does not pad values: 10.5 still reads 10.50, while the change, 10.5 - 1.2345, needs
    // all four decimals and reads 9.2655.
    Trade(w, "$SPX", 10.5f);
    EXPECT_EQ(w->GetCellText(1), "$SPX: 10.50   9.2655");
}

TEST_F(IndicesTest, TheSelectionDialogsRules)
{
    CIndicesDlg* w = Open({"$INDU", "$SPX"});
    ASSERT_NE(w, nullptr);
    w->OnAddIndices();
    CIndicesSelectDlg* d = w->SelectDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Items(d), (std::vector<std::string>{"$INDU", "$SPX"}));
    auto* list = dynamic_cast<CListBox*>(d->GetDlgItem(1676));
    ASSERT_NE(list, nullptr);

    // Typed text is put in upper case. "SPX" and "$SPX" count as different symbols, so the first
    // add succeeds and only the second "SPX" is a duplicate.
    d->SetDlgItemText(1677, "spx");
    EXPECT_EQ(d->GetDlgItemText(1677), "SPX");
    d->OnAdd();
    d->SetDlgItemText(1677, "SPX");
    d->OnOK();
    EXPECT_EQ(d->GetDlgItemText(1677), "SPX") << "a listed symbol stays in the edit";
    EXPECT_EQ(Items(d), (std::vector<std::string>{"$INDU", "$SPX", "SPX"}));

    // Moves: up is the negative step; nothing moves past the ends.
    auto spin = [&](int delta) {
        NMUPDOWN n;
        n.iDelta = delta;
        // Starts at 1 so that the zero checked below proves the handler wrote it.
        LRESULT result = 1;
        d->OnDeltaposSpin(&n.hdr, &result);
        EXPECT_EQ(result, 0);
    };
    // At the top a step up does nothing; the step down then swaps the first two rows, $INDU and
    // $SPX.
    list->SetCurSel(0);
    spin(-1);
    EXPECT_EQ(Items(d)[0], "$INDU");
    spin(1);
    EXPECT_EQ(Items(d), (std::vector<std::string>{"$SPX", "$INDU", "SPX"}));
    list->SetCurSel(2);
    spin(1);
    EXPECT_EQ(Items(d)[2], "SPX");

    // 0 or 7 cells per row are refused; so is a box that holds no number, and nothing changes then.
    CScriptedAnswerer answers;
    for (const char* n : {"0", "7"}) {
        d->SetDlgItemText(1615, n);
        d->OnApply();
        // An accepted Apply closes the dialog, so this must stop the test before d is used again.
        ASSERT_EQ(w->SelectDialog(), d);
    }
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, "Allowable Fields Per Row Between 1 and 6");
    EXPECT_EQ(w->GetFieldsPerRow(), 4);
    EXPECT_EQ(w->GetCellCount(), 2);
    // UpdateData first loads a valid 4 into the dialog, so the empty box that follows has to be
    // refused and not quietly pass as the number read before.
    d->SetDlgItemText(1615, "4");
    d->UpdateData(TRUE);
    d->SetDlgItemText(1615, "");
    d->OnApply();
    ASSERT_EQ(answers.Asked().size(), 3u);
    EXPECT_EQ(answers.Asked()[2].text, "Enter an integer.");
    ASSERT_EQ(w->SelectDialog(), d);
    // Typed key by key, a text the digits-only box cuts short ("1e39" shows 139) is refused, saying a
    // character was not taken and what the box reads.
    for (const std::string text : {"1e39", "-5", "1,000", "0.0000001"}) {
        auto* box = dynamic_cast<CEdit*>(d->GetDlgItem(1615));
        ASSERT_NE(box, nullptr);
        box->SetFocus();
        box->SetWindowText("");
        // Keys are sent as key codes, not characters: digits share their character's value, while
        // the letter and the punctuation marks need their own codes.
        for (char c : text)
            box->DeliverKeyStroke(MakeKeyStroke(c == 'e' ? UINT('E') : c == '-' ? VK_OEM_MINUS : c == ',' ? VK_OEM_COMMA
                                                : c == '.' ? VK_OEM_PERIOD : UINT(c)));
        d->OnApply();
        ASSERT_EQ(w->SelectDialog(), d) << text;
        ASSERT_NE(box->NumberField(), nullptr);
        // The expected wording comes from the program's own helper, fed with the field's record
        // and what the box now shows, so this checks which refusal is given and not its literal
        // text.
        EXPECT_EQ(answers.Asked().back().text, TypedNumberDroppedKeyRefusal(*box->NumberField(), box->GetWindowText()))
            << text;
    }
    // The dialog already holds three symbols in a new order, but after all the refusals the window
    // still has its two. The dialog's list reaches it only with an accepted Apply.
    EXPECT_EQ(w->GetFieldsPerRow(), 4);
    EXPECT_EQ(w->GetStoredSymbols(), (std::vector<std::string>{"$INDU", "$SPX"}));
    d->SetDlgItemText(1615, "3");
    d->OnApply();
    EXPECT_EQ(w->GetFieldsPerRow(), 3);
    EXPECT_EQ(w->SelectDialog(), nullptr);
    EXPECT_EQ(w->GetStoredSymbols(), (std::vector<std::string>{"$SPX", "$INDU", "SPX"}));

    // Six per row and eight symbols: two rows.
    w->OnAddIndices();
    d = w->SelectDialog();
    ASSERT_NE(d, nullptr);
    // Three listed symbols and these five make eight. At six to a row the seventh, cell 6, starts
    // the second row and so sits at the left edge.
    for (const char* s : {"A", "B", "C", "D", "E"})
        d->SetDlgItemText(1677, s), d->OnAdd();
    d->SetDlgItemText(1615, "6");
    d->OnApply();
    EXPECT_EQ(w->GetFieldsPerRow(), 6);
    EXPECT_EQ(w->GetRowCount(), 2);
    EXPECT_EQ(w->GetCellRect(6).left, -1);

    // Cancel applies nothing; a full list takes no more.
    w->OnAddIndices();
    d = w->SelectDialog();
    ASSERT_NE(d, nullptr);
    // The dialog opens with the eight applied symbols, leaving room for twelve: X0 to X11 go in,
    // and X12 to X14 are turned away.
    for (int i = 0; i < 15; ++i)
        d->SetDlgItemText(1677, "X" + std::to_string(i)), d->OnAdd();
    EXPECT_EQ(Items(d).size(), 20u);
    EXPECT_EQ(d->GetDlgItemText(1677), "X14") << "the list was full: the edit keeps the text";
    d->OnCancel();
    EXPECT_EQ(w->SelectDialog(), nullptr);
    EXPECT_EQ(w->GetCellCount(), 8);
}

TEST_F(IndicesTest, TheChartConnectionsNoticeRunsTheListOnTheInterfaceThread)
{
    CIndicesDlg* w = Open({"$INDU"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->AcceptsMessage(M_CHART_NOTICE));
    EXPECT_FALSE(w->AcceptsMessage(M_LEVEL1));
    SymbolData(w, "$INDU", 100.0f, 0.0f);
    // A login message with its type overwritten serves as the notice.
    CMsgLogin notice;
    notice.type = M_CHART_NOTICE;
    w->OnMessage(&notice);
    EXPECT_EQ(w->GetCellText(0), "$INDU: 100.00") << "not yet: posted";
    EXPECT_TRUE(m_facets.subscribed.empty()) << "opened with the chart connection down";
    // The posted work resets the cell to its bare name, dropping the 100.00, which is how the test
    // sees that the list was run again.
    EXPECT_TRUE(UiThread::PumpUntil([&] { return w->GetCellText(0) == "$INDU:"; }, 10000)) << w->GetCellText(0);
    EXPECT_EQ(m_facets.subscribed, std::vector<std::string>{"$INDU"}) << "the list asked again";
}

}  // namespace
