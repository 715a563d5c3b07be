// The option chain window on stand-ins for the facets it is made from (no session): rows from a reply, live
// cells and the underlying's boxes, row heights, the half-row selection and its keys, the stale title, the
// column layout, the option list file and the default settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/ServiceRecords.h"
#include "session/SessionFacets.h"
#include "settings/CColorMap.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tools/CLoopbackOptionDesk.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/COptionChain.h"

namespace optionchaintest {

using sessiontest::WaitFor;

// Tests the option chain window on its own, with one recording object standing in for every facet
// it is given. The fixture creates the window, hands it replies, quotes and trades through
// OnMessage, and calls its command handlers directly; results are read from grid cells, quote
// boxes, the title and the recorded calls. A reply has to come before the quotes of its options,
// since it builds the rows they fill. The recorder is shared with whichever thread the window
// calls from, so its list is kept under a lock.
const std::vector<std::string> kChain = {"XYZ C0109 30", "XYZ P0109 30", "XYZ C0109 35", "XYZ P0109 35"};

// What the option chain asks of its session, answered by the test and written down (from any thread); any
// other call fails the test. No quote cache: the chain's cells fill from the records it is handed.
class COptionChainFacets final : public sessiontest::CMarketDataStandIn,
                                 public sessiontest::COrdersStandIn,
                                 public sessiontest::CRecordsStandIn,
                                 public sessiontest::CSettingsStandIn,
                                 public sessiontest::CWindowsStandIn,
                                 public sessiontest::CLogStandIn,
                                 public sessiontest::CWindowHostStandIn {
public:
    using sessiontest::CMarketDataStandIn::Subscribe;
    CStockCache* GetStockCache() const override { return nullptr; }
    bool FindSubscription(const std::string&, CBaseDlg*, bool) override { return false; }
    // Returns success without delivering anything: data reaches the window only when a test hands
    // it over.
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        Note("subscribe " + symbol);
        return TRUE;
    }
    // Notes the number of symbols and not their names, so four options become "subscribe 4
    // options".
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg*) override
    {
        Note("subscribe " + std::to_string(symbols.size()) + " options");
    }
    int64_t Now() const override { return 1700000000; }
    int SendMsg(MessagePtr message, int) override
    {
        // A null message is noted as "send 0" instead of being dereferenced.
        Note("send " + std::to_string(message ? message->type : 0));
        return 1;
    }
    bool GetPosition(const std::string&, CMsgPosition&) override { return false; }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetSessionColors() override { return colors; }
    void LinkSymbol(const std::string& symbol, CBaseDlg*, bool) override { Note("link " + symbol); }
    void WriteLog(const std::string& line) override { Note("log " + line); }
    // The window base: no key of the session's key map, no other window to tell of an activation.
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    // All seven pointers lead to this one object, so it has to outlive each window made from them.
    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .records = this, .marketData = this,
                              .windows = this, .host = this};
    }
    bool Noted(const std::string& call) const
    {
        // Taken for reading too, because a call noted on another thread could reallocate the
        // vector during the search.
        std::lock_guard<std::mutex> hold(lock);
        // The whole text has to match, unlike Logged, which accepts a fragment.
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    bool Logged(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(lock);
        // Only entries that begin with "log " count, so the same words in a link or subscribe note
        // are not mistaken for a log line.
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind("log ", 0) == 0 && c.find(text) != std::string::npos; });
    }

    // Mutable because GetSettings is const yet hands out a pointer the window can write through;
    // tests read saved defaults from here.
    mutable PROFILE_SETTINGS profile;
    CColorMap colors;

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(call);
    }
    // Mutable so that the const queries can lock it.
    mutable std::mutex lock;
    std::vector<std::string> calls;
};

class OptionChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        // The dialog template has to be loaded before a window is created from it. A failed load
        // ends SetUp here, and the test body is then skipped.
        for (const char* name : {"474-option-chain.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
    }
    void TearDown() override
    {
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        // Runs what the destroyed windows left in the queue while the facets still exist, and
        // keeps it out of the next test.
        UiThread::Pump();
    }

    COptionChain* Open(const std::string& symbol = "XYZ", const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_OPTION_CHAIN;
        SetField(record.symbol, symbol);
        record.columnSettings = columns;
        auto* window = new COptionChain(m_facets.Facets(), record);
        // Until Create succeeds the window is not freed by DestroyWindow, so a failure has to
        // delete it here.
        if (!window->Create(WT_OPTION_CHAIN)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        // Registered for TearDown, which destroys it even when the test stops at a failed
        // assertion.
        m_windows.push_back(window);
        WaitFor([] { return false; }, 50);   // the load posted at start
        return window;
    }
    // A reply handed over as the network thread would, then the interface thread's part.
    static void Reply(COptionChain* w, const std::string& underlying, const std::vector<std::string>& options)
    {
        const std::vector<uint8_t> frame = CLoopbackOptionDesk::ChainFrame(underlying, options);
        w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
        WaitFor([] { return false; }, 50);
    }
    static void Level1(COptionChain* w, const char* symbol, float bid, float ask, int bidSize, int askSize,
                       char condition = 0)
    {
        CMsgLevel1 q;
        q.SetSymbol(std::string_view(symbol));
        q.bidPrice = bid;
        q.askPrice = ask;
        q.bidSize = bidSize;
        q.askSize = askSize;
        q.word68 = condition;
        w->OnMessage(&q);
    }
    static void Trade(COptionChain* w, const char* symbol, float price, int shares)
    {
        CMsgTrade t;
        t.SetSymbol(std::string_view(symbol));
        t.price = price;
        t.shares = shares;
        w->OnMessage(&t);
    }
    static std::string Cell(COptionChain* w, int row, int columnId)
    {
        // Row 0 holds the column headings, so the first series is row 1.
        return w->Grid().GetItemText(row, w->ColumnIndex(columnId));
    }
    static void Notify(COptionChain* w, UINT code, int row, int columnId)
    {
        NM_GRIDVIEW nm;
        nm.hdr.code = code;
        nm.iRow = row;
        nm.iColumn = w->ColumnIndex(columnId);
        LRESULT result = 0;
        // Any code other than a click or double-click is treated as a selection change.
        if (code == NM_CLICK)
            w->OnGridClick(&nm.hdr, &result);
        else if (code == NM_DBLCLK)
            w->OnGridDblClick(&nm.hdr, &result);
        else
            w->OnGridSelChanged(&nm.hdr, &result);
    }

    sessiontest::ProgramFolder m_folder;   // where list files go
    COptionChainFacets m_facets;
    // Plain pointers that own nothing: a created window frees itself when destroyed.
    std::vector<CBaseDlg*> m_windows;
};

TEST_F(OptionChainTest, ReplyBuildsRowsAndQuotesFillTheirCells)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ");
    Reply(w, "ABC", {"ABC C0109 5"});
    // A single row is the header alone, so the ABC option added nothing.
    EXPECT_EQ(w->Grid().GetRowCount(), 1) << "a reply for another underlying is ignored";
    Reply(w, "XYZ", kChain);
    // Four options pair up into two series, plus the header.
    ASSERT_EQ(w->Grid().GetRowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 4), "XYZ JAN09 30");
    EXPECT_EQ(Cell(w, 2, 4), "XYZ JAN09 35");
    EXPECT_EQ(w->GetSeriesCount(), 2u);
    EXPECT_EQ(w->GetOptionSymbols(), kChain);
    // Polled instead of checked once, because the subscription may be noted later than the reply.
    EXPECT_TRUE(WaitFor([&] { return m_facets.Noted("subscribe 4 options"); })) << "the chain's options are watched";

    // Sizes are shown in hundreds with the remainder dropped: 250 gives 2, and 1000000 gives
    // 10,000.
    Level1(w, "XYZ P0109 35", 1.5f, 1.75f, 250, 1000000);
    EXPECT_EQ(Cell(w, 2, 5), "1.50");
    EXPECT_EQ(Cell(w, 2, 6), "1.75");
    EXPECT_EQ(Cell(w, 2, 8), "2 x 10,000");
    EXPECT_EQ(Cell(w, 2, 0), "") << "the call side is untouched";
    EXPECT_EQ(w->Grid().GetItemBkColour(2, w->ColumnIndex(5)), kOptionGroupColors[0]);
    EXPECT_EQ(w->Grid().GetItemFormat(2, w->ColumnIndex(5)) & GRID_DT_HALIGN_MASK, GRID_DT_RIGHT);
    // Same month and strike as row 2 but another root, so a match on the tail of the symbol alone
    // would wrongly fill the call bid.
    Level1(w, "ABC C0109 35", 9.0f, 9.5f, 100, 100);
    EXPECT_EQ(Cell(w, 2, 0), "") << "another root is not the chain's";

    // The snapshot sets the volume to 1,200, and the trade of 300 below raises it to 1,500. The
    // put has had no snapshot, so its trade of 5 shows as 5.
    auto data = std::make_unique<CMsgSymbolData>("XYZ C0109 30");
    data->level1.bidPrice = 2.0f;
    data->summary.volume = 1200;
    w->OnMessage(data.get());
    EXPECT_EQ(Cell(w, 1, 2), "1,200");
    Trade(w, "XYZ C0109 30", 2.1f, 300);
    EXPECT_EQ(Cell(w, 1, 2), "1,500") << "volume starts from the snapshot and grows by each trade";
    Trade(w, "XYZ P0109 30", 2.1f, 5);
    EXPECT_EQ(Cell(w, 1, 7), "5") << "a trade before any snapshot starts from 0";

    // One option makes one series, so the two old rows have to go. The new series has no put,
    // which leaves its put bid blank.
    Reply(w, "XYZ", {"XYZ C0209 40"});
    ASSERT_EQ(w->Grid().GetRowCount(), 2) << "a new reply rebuilds everything";
    EXPECT_EQ(Cell(w, 1, 4), "XYZ FEB09 40");
    EXPECT_EQ(Cell(w, 1, 5), "");
}

TEST_F(OptionChainTest, UnderlyingBoxesGrowAndTakeTheirColours)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    using B = COptionQuoteBoxes;
    // Both rectangles are taken before the first quote, as the baseline for the growth and reset
    // checks.
    const RECT bidAsk = w->GetBoxRect(B::BidAsk);
    const RECT sizes = w->GetBoxRect(B::Sizes);
    // Both prices fit a float exactly, so the expected text does not depend on rounding.
    Level1(w, "XYZ", 1234567.5f, 1234567.75f, 250, 1000000);
    EXPECT_EQ(w->GetBoxText(B::Sizes), "2x10,000");
    EXPECT_EQ(w->GetBoxText(B::BidAsk), "1,234,567.50-1,234,567.75");
    // Eight more characters at 6 pixels each move the right edge by 48. The sizes box starts 48
    // further right as well, so the two do not overlap.
    EXPECT_EQ(w->GetBoxRect(B::BidAsk).right - bidAsk.right, 6 * 8) << "25 characters against 17";
    EXPECT_EQ(w->GetBoxRect(B::Sizes).left - sizes.left, 6 * 8);
    Level1(w, "XYZ", 1.0f, 2.0f, 100, 100);
    EXPECT_EQ(w->GetBoxRect(B::BidAsk).right - bidAsk.right, 6 * 8) << "boxes never shrink";

    const COLORREF defaultBack = w->GetBoxBack(B::BidAsk);
    m_facets.colors.SetAt(17, RGB(1, 2, 3));
    // This quote and the next differ only in the bid size, 0 against 100, so the condition 'G'
    // alone does not bring on colour 17.
    Level1(w, "XYZ", 1.0f, 2.0f, 0, 100, 'G');
    EXPECT_EQ(w->GetBoxBack(B::BidAsk), RGB(1, 2, 3));
    Level1(w, "XYZ", 1.0f, 2.0f, 100, 100, 'G');
    EXPECT_EQ(w->GetBoxBack(B::BidAsk), defaultBack);

    // Below 100 shares the size is a fraction with two decimals; from there on it is whole
    // hundreds, so 1250 gives 12 and not 12.5.
    for (auto [shares, text] : {std::pair{7, "0.07"}, std::pair{45, "0.45"}, std::pair{1250, "12"}}) {
        Trade(w, "XYZ", 10.0f, shares);
        EXPECT_EQ(w->GetBoxText(B::Size), text) << shares;
    }
    EXPECT_EQ(w->GetBoxText(B::Price), "10.00");
    Trade(w, "XYZ", 0.0f, 100);
    EXPECT_EQ(w->GetBoxText(B::Price), "0");
    // A COLORREF keeps blue in its high byte, so this value is pure blue, not red.
    EXPECT_EQ(w->GetBoxTextColor(B::Price), 0xFF0000u);

    // The one step here that undoes the growth: the sizes box returns to its starting left edge.
    w->ResetQuoteBoxes();
    EXPECT_EQ(w->GetBoxText(B::BidAsk), "0-0");
    EXPECT_EQ(w->GetBoxRect(B::Sizes).left, sizes.left);
}

TEST_F(OptionChainTest, RowHeightsFollowTheFontAndNarrowRows)
{
    // Nine name and width pairs come first, then flags after semicolons. With these flags the
    // window starts with narrow rows off, so the single toggle below turns them on.
    COptionChain* w = Open("", "Call Bid,64,Call Ask,64,Call Volume,64,Call Size,64,Series,64,Put Bid,64,"
                               "Put Ask,64,Put Volume,64,Put Size,64;0;1;1;0;1;");
    ASSERT_NE(w, nullptr);
    LOGFONT font{};
    // A negative height asks for the character height, here 16, without internal leading. The row
    // comes out at 29, or at 25 when narrow.
    font.lfHeight = -16;
    w->ApplyRowFont(font);
    EXPECT_EQ(w->Grid().GetDefCellHeight(), 29);
    w->OnNarrowRow();
    // The font is applied again because the row height is worked out there, from the font and the
    // narrow setting together.
    w->ApplyRowFont(font);
    EXPECT_EQ(w->Grid().GetDefCellHeight(), 25);
    EXPECT_TRUE(w->GetNarrowRows());
}

TEST_F(OptionChainTest, HalfRowSelectionClicksAndArrows)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    Reply(w, "XYZ", kChain);
    // Column 6 lies in the put half, so the selection spreads to column 8 but stops short of the
    // series column, 4.
    Notify(w, GVN_SELCHANGED, 1, 6);
    EXPECT_EQ(w->GetPutRow(), 1);
    EXPECT_TRUE(w->Grid().IsCellSelected(1, w->ColumnIndex(8)));
    EXPECT_FALSE(w->Grid().IsCellSelected(1, w->ColumnIndex(4)));
    Notify(w, GVN_SELCHANGED, 1, 6);
    EXPECT_EQ(w->GetPutRow(), -1) << "the same half-row again clears it";
    EXPECT_EQ(w->Grid().GetSelectedCount(), 0);

    // The series column counts as part of the call half, so clicking it selects the call row.
    Notify(w, GVN_SELCHANGED, 2, 4);
    EXPECT_EQ(w->GetCallRow(), 2);
    EXPECT_TRUE(w->Grid().IsCellSelected(2, w->ColumnIndex(4)));
    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_EQ(w->GetCallRow(), 2) << "Down on the last row stays";
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(w->GetCallRow(), 1);
    EXPECT_TRUE(w->Grid().IsCellSelected(1, w->ColumnIndex(0)));
    // Moving up has to clear the half-row it leaves, or two rows would appear selected.
    EXPECT_FALSE(w->Grid().IsCellSelected(2, w->ColumnIndex(0)));
    // Row 0 is the header, so the selection cannot go above row 1.
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(w->GetCallRow(), 1) << "Up on row 1 stays";
}

TEST_F(OptionChainTest, StaleTitleWithoutRefreshOnChange)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    // Toggles the setting off. From here a changed range or order only marks the title with a star
    // until the chain is refreshed.
    w->OnRefreshOnChange();
    ASSERT_FALSE(w->GetRefreshOnChange());
    w->OnRangeUp(33419);
    EXPECT_EQ(w->GetUp(), 3);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ *");
    // Going back to 2 removes the star, so the mark comes from comparing the settings with those
    // of the loaded chain, not from a flag set by any change.
    w->OnRangeUp(33418);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ");
    w->OnSortByStrike();
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ *");
    w->OnSortByMonth();
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ");
    w->OnRangeUp(33419);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ *");
    // Refreshing makes the present settings, 3 up and 2 down, the new basis for comparison.
    w->OnRefresh();
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ");
    w->OnRangeDown(33422);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ") << "Down stays 2: nothing differs from the refreshed chain";
    // Sets both ranges to 3. Up was 3 at the refresh already, so the star comes from Down alone.
    w->OnRangeUpDown(33435);
    EXPECT_EQ(std::make_pair(w->GetUp(), w->GetDown()), std::make_pair(3, 3));
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ *");
}

TEST_F(OptionChainTest, ColumnLayoutOfOnePairHidesTheOthers)
{
    // Only one pair is given: Series takes position 0, and the other eight columns stay in the
    // grid with width 0.
    COptionChain* w = Open("", "Series,120;0;1;1;1;1;");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid().GetItemText(0, 0), "Series");
    EXPECT_EQ(w->Grid().GetColumnWidth(0), 120);
    for (int c = 1; c < 9; ++c)
        EXPECT_EQ(w->Grid().GetColumnWidth(c), 0) << c;
    // Id 4 now sits at position 0, which is why cells are looked up by id.
    EXPECT_EQ(w->ColumnIndex(4), 0);
    EXPECT_EQ(w->StoreColumnLayout().rfind("Series,120,", 0), 0u);
    w->SetColumnLayout("0");
    EXPECT_EQ(w->Grid().GetColumnWidth(0), 120) << "\"0\" leaves the columns";
}

TEST_F(OptionChainTest, SavesTheListBesideTheOldOneAndDefaults)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    Reply(w, "XYZ", kChain);
    const std::string path = (m_folder.Program() / "chain.stk").string();
    {
        std::ofstream old(path);
        old << "OLD\r\n";
    }
    CScriptedAnswerer answers;
    ModalAnswer ok;
    ok.result = IDOK;
    ok.path = path;
    // The answer has to be queued before the command runs, since the save dialog asks for it
    // during the call.
    answers.Push(ok);
    w->OnSaveCallsAndPuts();
    // Binary mode keeps each carriage return, so the line endings are compared as written. Nothing
    // of the old content may remain.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "XYZ C0109 30\r\nXYZ P0109 30\r\nXYZ C0109 35\r\nXYZ P0109 35\r\n");
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked().back().defaultExtension, "stk");

    ModalAnswer missing = ok;
    // The folder does not exist, so the file cannot be opened, and the save has to report that
    // without creating anything.
    missing.path = (m_folder.Program() / "no-such-folder" / "x.stk").string();
    answers.Push(missing);
    w->OnSavePuts();
    EXPECT_FALSE(std::filesystem::exists(missing.path));
    EXPECT_TRUE(m_facets.Logged("Can't open the file " + missing.path + ", cause: 2"));
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked().back().caption, "Save List File") << "the trader is told the list was not saved";

    EXPECT_FALSE(w->HasDefaultSettings());
    // Narrow rows off and order by symbol both differ from the window's starting state, so the
    // later load can be told apart from untouched settings.
    w->OnNarrowRow();   // off
    w->OnSortBySymbol();
    w->OnSaveDefaultSettings();
    ASSERT_TRUE(w->HasDefaultSettings());
    // A reference into the profile the window itself writes to, so it shows the second save as
    // well.
    const PROFILE_LAYOUT& layout = m_facets.profile.layout;
    EXPECT_EQ(std::count(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), "474"), 1);
    w->OnSaveDefaultSettings();
    EXPECT_EQ(std::count(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), "474"), 1)
        << "a second save overwrites the record";
    // Both settings are moved away from the saved ones, and the reply then supplies rows, so the
    // load has values to restore and a chain it must leave alone.
    w->OnNarrowRow();   // on
    w->OnSortByMonth();
    Reply(w, "XYZ", kChain);
    w->OnLoadDefaultSettings();
    EXPECT_FALSE(w->GetNarrowRows());
    EXPECT_EQ(w->GetOrder(), ChainOrder::Symbol);
    EXPECT_EQ(w->Grid().GetRowCount(), 3) << "the chain is not rebuilt";
}

TEST_F(OptionChainTest, LinkedSymbolWaitsForTheFocus)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    Reply(w, "XYZ", kChain);
    // The new underlying is taken over at once, but its load is put off until the window gets the
    // focus.
    w->LinkSymbol("ABC");
    EXPECT_EQ(w->GetUnderlying(), "ABC");
    EXPECT_TRUE(w->IsPendingLoad());
    EXPECT_EQ(w->Grid().GetRowCount(), 1) << "rows are cleared at once";
    Reply(w, "ABC", {"ABC C0109 5"});
    EXPECT_EQ(w->Grid().GetRowCount(), 1) << "messages wait for the focus";
    // SendMessage returns after the handler has run, so the pending state can be checked without
    // waiting.
    w->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(w->IsPendingLoad());
    // The reply is handed over again now that the window accepts it; the header and one series
    // make two rows.
    Reply(w, "ABC", {"ABC C0109 5"});
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
}

TEST_F(OptionChainTest, QuotesAndRepliesFromANetworkThreadWhileRowsAreDeleted)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    Reply(w, "XYZ", kChain);
    std::atomic<bool> stop{false};
    // Declared before the feeder, so it is destroyed after the feeder has been joined and the
    // thread cannot read freed bytes.
    const std::vector<uint8_t> frame = CLoopbackOptionDesk::ChainFrame("XYZ", kChain);
    // Joined on every way out of the test, a failure thrown through it included.
    std::jthread feeder([&](std::stop_token token) {
        // The flag ends the loop on the normal path; the token ends it when the jthread is
        // destroyed early by a failure.
        for (int i = 0; !stop.load() && !token.stop_requested(); ++i) {
            // A whole reply on pass 0 and every 50 passes after it makes rows reappear between
            // clears, while the other passes update cells that may just have been deleted.
            if (i % 50 == 0)
                w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
            Level1(w, kChain[static_cast<size_t>(i) % kChain.size()].c_str(), 1.0f + (i % 7), 2.0f + (i % 7), 100, 100);
            Trade(w, kChain[static_cast<size_t>(i) % kChain.size()].c_str(), 1.0f, 1);
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Odd rounds clear the chain, and even rounds change the order twice, ending by month, so
        // the closing checks start from a known order.
        if (round % 2)
            w->ClearChain();
        else
            w->OnSortByStrike(), w->OnSortByMonth();
        // Gives the interface thread a turn to handle what the feeder caused before the next
        // round.
        WaitFor([] { return false; }, 1);
    }
    stop = true;
    // Joined before the last reply, so no late message can alter the rows being checked.
    feeder.join();
    Reply(w, "XYZ", kChain);
    ASSERT_EQ(w->Grid().GetRowCount(), 3);
    OPTION_SERIES series;
    ASSERT_TRUE(w->GetSeries("XYZ JAN09 35", series));
    // The series' stored row has to agree with the grid, or live quotes would land in the wrong
    // row after a rebuild.
    EXPECT_EQ(series.row, 2);
    EXPECT_EQ(Cell(w, 2, 4), "XYZ JAN09 35");
}

}  // namespace
