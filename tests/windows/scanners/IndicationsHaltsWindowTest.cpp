// The pre-market indications and security status windows made from stand-in facets (no session): the
// replay of the session's kept lists, the feeds that only update rows, hidden columns, the one empty
// bottom row, the row limit, the sorts (header click, real-time sort, the re-sort after a status
// message), "Sort on Header Click" keyed on the remembered column, Up/Down and click linking, the double
// click's order entry, and the options saved and read back.

#include "ScannerRecordSamples.h"
#include "ScannerStandIns.h"

#include <atomic>
#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Messages.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tests/foundation/TimeZoneGuard.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"

namespace scannertest {
namespace indicationshaltswindowtest {

constexpr int32_t kAt1015 = kAt0930 + 45 * 60;

CMsgIndicationRec Indication(const std::string& symbol, float bid, float ask, float close, int32_t market = 2)
{
    CMsgIndicationRec r;
    r.SetSymbol(symbol);
    r.market = market;
    r.bidPrice = bid;
    r.askPrice = ask;
    r.price3 = close;
    return r;
}

CMsgSecurityStatusRec Status(const std::string& symbol, int32_t status, int32_t reason, int32_t time = kAt0930,
                             int32_t market = 2)
{
    CMsgSecurityStatusRec r;
    r.SetSymbol(symbol);
    r.market = market;
    r.status = status;
    r.reason = reason;
    r.time = time;
    return r;
}

// The kind's id of the window classes the tests open.
template <class T>
constexpr uint32_t TypeOf()
{
    return std::is_same_v<T, CIndicationsDlg> ? WT_INDICATIONS : WT_SECURITY_STATUS;
}

class IndicationsHaltsWindowTest : public ScannerStandInTest {
protected:
    template <class T>
    T* OpenWindow(const std::string& columns = std::string(), void (*edit)(WINDOW_SETTINGS&) = nullptr)
    {
        WINDOW_SETTINGS record;
        record.columnSettings = columns;
        record.showCloseAndOpen = 1;
        record.showInsideBidAsk = 1;
        if (edit)
            edit(record);
        return Make<T>(TypeOf<T>(), record);
    }
    static std::string At(CGridWindow* w, const std::string& symbol, int id)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string("<no row>") : w->GetCellText(row, id);
    }
    static std::vector<std::string> Symbols(CGridWindow* w)
    {
        std::vector<std::string> out;
        for (int r = 1; r < w->GetUsedRows(); ++r)
            out.push_back(w->GetCellText(r, 0));
        return out;
    }

    TimeZoneGuard m_zone{"EST5EDT"};
};

TEST_F(IndicationsHaltsWindowTest, IndicationsReplayTheKeptListAndTakeTheOtherFeeds)
{
    // Two records of one symbol in the session's list (the second from a full record), and one of another.
    m_facets.indications = {Indication("IBM", 10.f, 11.f, 10.5f), Indication("IBM", 12.f, 12.5f, 10.f),
                            Indication("GE", 0.f, 20.f, 20.f)};

    auto* w = OpenWindow<CIndicationsDlg>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"IBM", "GE"}));
    EXPECT_EQ(w->Grid().GetRowCount(), 4) << "header, two rows and one empty row";
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kBid), "12.00") << "the last record's values";
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kBidChange), "+2.00");
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kAskPercent), "+25.00");
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kSpread), "0.50");
    EXPECT_EQ(At(w, "GE", CIndicationsDlg::kBid), "0");
    EXPECT_EQ(At(w, "GE", CIndicationsDlg::kBidChange), "-20.00");
    const int ge = w->FindKeyRow("GE");
    const int bidChange = w->GetColumnPosition(CIndicationsDlg::kBidChange);
    EXPECT_EQ(w->Grid().GetItemFgColour(ge, bidChange), RGB(255, 0, 0));
    EXPECT_EQ(w->Grid().GetItemFgColour(w->FindKeyRow("IBM"), bidChange), RGB(0, 128, 0));
    EXPECT_NE(w->Grid().GetCell(ge, bidChange)->GetFormat() & GRID_DT_RIGHT, 0u);

    // Position stays empty until a position message; symbol data and info fill Volume and Open.
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kPosition), "");
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kOpen), "") << "the cache does not hold the symbol";
    CMsgPosition position;
    position.SetSymbol("IBM");
    position.shares = -1500;
    w->OnMessage(&position);
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kPosition), "-1,500");
    EXPECT_EQ(w->Grid().GetItemFgColour(w->FindKeyRow("IBM"), w->GetColumnPosition(CIndicationsDlg::kPosition)),
              RGB(255, 0, 0));
    CMsgInfo info;
    info.SetSymbol("GE");
    info.price1 = 19.75f;
    w->OnMessage(&info);
    EXPECT_EQ(At(w, "GE", CIndicationsDlg::kOpen), "19.75");
    CMsgSymbolData data;
    data.SetSymbol("GE");
    data.info.price1 = 19.5f;
    data.summary.volume = 1234567;
    w->OnMessage(&data);
    EXPECT_EQ(At(w, "GE", CIndicationsDlg::kVolume), "1,234,567");
    EXPECT_EQ(At(w, "GE", CIndicationsDlg::kOpen), "19.50");
    // Records of a symbol without a row, or without a symbol, change nothing.
    position.SetSymbol("XOM");
    w->OnMessage(&position);
    const CMsgIndicationRec unnamed = Indication("", 1.f, 2.f, 3.f);
    w->OnMessage(&unnamed);
    EXPECT_EQ(w->GetUsedRows(), 3);
}

TEST_F(IndicationsHaltsWindowTest, IndicationsFeedsWithoutRowsHiddenColumnsAndTheMarketFilter)
{
    // A hidden Spread column keeps its values.
    auto* w = OpenWindow<CIndicationsDlg>(
        "Symbol,60,Bid,50,Ask,50,Close,50,Bid Change,50,Ask Change,50,%Bid Change,50,%Ask Change,50,"
        "Volume,50,Open,50,Spread,0,Position,50;");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid().GetColumnWidth(w->GetColumnPosition(CIndicationsDlg::kSpread)), 0);
    CMsgPosition position;
    position.SetSymbol("IBM");
    position.shares = 100;
    w->OnMessage(&position);
    CMsgInfo info;
    info.SetSymbol("IBM");
    w->OnMessage(&info);
    EXPECT_EQ(w->GetUsedRows(), 1) << "no data row: nothing changes";
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
    const CMsgIndicationRec ibm = Indication("IBM", 10.f, 10.75f, 10.f);
    w->OnMessage(&ibm);
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kSpread), "0.75");
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kPosition), "") << "the earlier position found no row";

    // Show NYSE off: market 2 and a three-letter market-0 symbol are dropped, four letters and
    // markets 3 and 4 pass; a listed symbol is refreshed away.
    w->SendMessage(WM_COMMAND, 33026, 0);
    EXPECT_FALSE(w->GetShowNyse());
    EXPECT_EQ(w->GetUsedRows(), 1);
    for (const CMsgIndicationRec& r : {Indication("IBM", 1.f, 2.f, 1.f, 2), Indication("ABC", 1.f, 2.f, 1.f, 0),
                                       Indication("ABCD", 1.f, 2.f, 1.f, 0), Indication("AMX", 1.f, 2.f, 1.f, 3),
                                       Indication("OTC", 1.f, 2.f, 1.f, 4)})
        w->OnMessage(&r);
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"ABCD", "AMX", "OTC"}));
}

TEST_F(IndicationsHaltsWindowTest, IndicationsSortOnHeaderClickAndInRealTime)
{
    auto* w = OpenWindow<CIndicationsDlg>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetSettingsSection(w->GetSettings()->columnSettings, 8), "0") << "a new window writes section 8";
    for (const CMsgIndicationRec& r : {Indication("AAA", 9.5f, 10.f, 9.f), Indication("BBB", 1200.f, 1300.f, 1000.f),
                                       Indication("CCC", 999.f, 1000.f, 1000.f)})
        w->OnMessage(&r);
    w->SendMessage(WM_COMMAND, 32991, 0);
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, w->GetColumnPosition(CIndicationsDlg::kBid)), 0);
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"AAA", "CCC", "BBB"})) << "numbers, not texts";
    EXPECT_EQ(w->Grid().GetRowCount(), 5);
    EXPECT_EQ(w->Grid().GetItemText(4, 0), "") << "the empty row stays at the bottom";

    // A new bid: the order holds until real-time sort is on and the tick comes.
    const CMsgIndicationRec cheaper = Indication("BBB", 1.f, 2.f, 1000.f);
    w->OnMessage(&cheaper);
    w->Tick();
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"AAA", "CCC", "BBB"}));
    w->SendMessage(WM_COMMAND, 32994, 0);
    EXPECT_TRUE(w->GetRealTimeSort());
    w->Tick();
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"BBB", "AAA", "CCC"}));
    EXPECT_EQ(w->FindKeyRow("CCC"), 3);

    // Saved and reopened as it was.
    w->SendMessage(WM_COMMAND, 33025, 0);
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 8), "1");
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 2), std::to_string(1));
    EXPECT_EQ(saved.showCloseAndOpen, 0);
    EXPECT_EQ(saved.showInsideBidAsk, 1);
    auto* again = OpenWindow<CIndicationsDlg>(saved.columnSettings, [](WINDOW_SETTINGS& s) { s.showCloseAndOpen = 0; });
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetRealTimeSort());
    EXPECT_FALSE(again->GetShowNasdaq());
    EXPECT_TRUE(again->GetHeaderSort());
    EXPECT_EQ(again->Grid().GetSortColumn(), 1);
}

TEST_F(IndicationsHaltsWindowTest, SecurityStatusShiftsCurrentIntoPreviousInItsColours)
{
    auto* w = OpenWindow<CSecurityStatusDlg>();
    ASSERT_NE(w, nullptr);
    const CMsgSecurityStatusRec halt = Status("IBM", 2, 7, kAt0930);
    w->OnMessage(&halt);
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kCurrTime), "09:30:00");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kCurrStatus), "Trading Halt");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kHaltCondition), "News pending");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kPrevTime), "");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kPrevStatus), "");
    CGridCtrl& grid = w->Grid();
    const int row = w->FindKeyRow("IBM");
    const int status = w->GetColumnPosition(CSecurityStatusDlg::kCurrStatus);
    EXPECT_EQ(grid.GetItemFgColour(row, status), w->GetColors().downText);
    EXPECT_EQ(grid.GetCell(row, status)->GetFormat() & GRID_DT_HALIGN_MASK, GRID_DT_CENTER);
    EXPECT_EQ(grid.GetCell(row, w->GetColumnPosition(CSecurityStatusDlg::kCurrTime))->GetFormat() & GRID_DT_HALIGN_MASK,
              GRID_DT_CENTER);

    CMsgSecurityStatus resume;
    resume.SetSymbol("IBM");
    resume.market = 2;
    resume.status = 3;
    resume.reason = 10;
    resume.time = kAt1015;
    w->OnMessage(&resume);
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kPrevTime), "09:30:00");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kPrevStatus), "Trading Halt - News pending");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kCurrTime), "10:15:00");
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kCurrStatus), "Resume");
    EXPECT_EQ(grid.GetItemFgColour(row, status), w->GetColors().upText);
    EXPECT_EQ(grid.GetItemFgColour(row, w->GetColumnPosition(CSecurityStatusDlg::kPrevStatus)), w->GetColors().text);

    // Codes outside the tables: empty texts in the up colours; a three-letter market-0 symbol is NYSE.
    const CMsgSecurityStatusRec unknown = Status("ABC", 0, 0, kAt0930, 0);
    w->OnMessage(&unknown);
    EXPECT_EQ(At(w, "ABC", CSecurityStatusDlg::kCurrStatus), "");
    EXPECT_EQ(grid.GetItemFgColour(w->FindKeyRow("ABC"), status), w->GetColors().upText);
    w->SendMessage(WM_COMMAND, 33026, 0);  // Show NYSE off
    EXPECT_EQ(w->GetUsedRows(), 1);
    w->OnMessage(&unknown);
    EXPECT_EQ(w->FindKeyRow("ABC"), -1);
    // Other types and short frames are not taken.
    EXPECT_FALSE(w->AcceptsMessage(M_INDICATION));
    CMsgSecurityStatusRec cut = Status("CUT", 2, 1, kAt0930, 3);
    cut.size = static_cast<int32_t>(sizeof(cut)) - 4;
    w->OnMessage(&cut);
    EXPECT_EQ(w->FindKeyRow("CUT"), -1);
}

TEST_F(IndicationsHaltsWindowTest, SecurityStatusSortsAfterEveryMessageAndTogglesHeaderSortByTheRememberedColumn)
{
    auto* w = OpenWindow<CSecurityStatusDlg>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->GetHeaderSort());
    // No column sorted: choosing it twice leaves header sorting on.
    w->SendMessage(WM_COMMAND, 32991, 0);
    EXPECT_TRUE(w->GetHeaderSort());
    w->SendMessage(WM_COMMAND, 32991, 0);
    EXPECT_TRUE(w->GetHeaderSort());
    EXPECT_EQ(w->GetRememberedSortColumn(), -1);

    for (const CMsgSecurityStatusRec& r : {Status("CCC", 3, 10), Status("AAA", 2, 1), Status("BBB", 1, 3)})
        w->OnMessage(&r);
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, w->GetColumnPosition(CSecurityStatusDlg::kCurrStatus)), 0);
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"BBB", "CCC", "AAA"}));
    EXPECT_EQ(w->GetRememberedSortColumn(), -1) << "header clicks leave the remembered column";

    // Every message sorts again (on the tick that paints it).
    const CMsgSecurityStatusRec noOpen = Status("CCC", 4, 13, kAt1015);
    w->OnMessage(&noOpen);
    w->Tick();
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"CCC", "BBB", "AAA"}));

    // Once a column is sorted, choosing it twice turns header sorting off.
    w->SendMessage(WM_COMMAND, 32991, 0);
    EXPECT_TRUE(w->GetHeaderSort());
    EXPECT_EQ(w->GetRememberedSortColumn(), w->GetColumnPosition(CSecurityStatusDlg::kCurrStatus));
    w->SendMessage(WM_COMMAND, 32991, 0);
    EXPECT_FALSE(w->GetHeaderSort());
    EXPECT_EQ(w->Grid().GetSortColumn(), -1);
    const CMsgSecurityStatusRec again = Status("AAA", 1, 3, kAt1015);
    w->OnMessage(&again);
    w->Tick();
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"CCC", "BBB", "AAA"})) << "no sort column: no sort";
}

TEST_F(IndicationsHaltsWindowTest, SecurityStatusReplaysTheKeptListAndSavesItsOptions)
{
    m_facets.statuses = {Status("IBM", 2, 7, kAt0930), Status("IBM", 3, 10, kAt1015)};
    auto* w = OpenWindow<CSecurityStatusDlg>("Symbol,60,Nonesuch,40,Curr Status,-5,Halt Condition,0;");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"IBM"}));
    EXPECT_EQ(At(w, "IBM", CSecurityStatusDlg::kPrevStatus), "Trading Halt - News pending");
    // The unknown name moved nothing but took a place; -5 kept the width and moved the column.
    CGridCtrl& grid = w->Grid();
    EXPECT_EQ(w->GetColumnPosition(CSecurityStatusDlg::kSymbol), 0);
    EXPECT_EQ(w->GetColumnPosition(CSecurityStatusDlg::kCurrStatus), 2);
    EXPECT_GT(grid.GetColumnWidth(2), 0);
    EXPECT_EQ(grid.GetColumnWidth(w->GetColumnPosition(CSecurityStatusDlg::kHaltCondition)), 0);

    w->SendMessage(WM_COMMAND, 33025, 0);
    EXPECT_TRUE(m_facets.GetSecurityStatuses().empty()) << "Refresh empties the session's list";
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    EXPECT_EQ(saved.showCloseAndOpen, 0);
    EXPECT_EQ(saved.showInsideBidAsk, 1);
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 8), "") << "eight sections, no more";
}

// A server that names ever new symbols: each window keeps its newest rows up to the limit and says so
// once in the log.
TEST_F(IndicationsHaltsWindowTest, RowsOfSymbolsNobodyAskedForAreBounded)
{
    auto* indications = OpenWindow<CIndicationsDlg>();
    auto* halts = OpenWindow<CSecurityStatusDlg>();
    ASSERT_NE(indications, nullptr);
    ASSERT_NE(halts, nullptr);
    const int named = kScannerRowLimit + 100;
    for (int i = 0; i < named; ++i) {
        const std::string symbol = "Z" + std::to_string(i);
        const CMsgIndicationRec indication = Indication(symbol, 1.f, 2.f, 1.5f);
        indications->OnMessage(&indication);
        const CMsgSecurityStatusRec status = Status(symbol, 2, 1);
        halts->OnMessage(&status);
    }
    for (CGridWindow* w : {static_cast<CGridWindow*>(indications), static_cast<CGridWindow*>(halts)}) {
        EXPECT_LE(w->GetUsedRows() - 1, kScannerRowLimit);
        EXPECT_GT(w->GetUsedRows() - 1, kScannerRowLimit * 7 / 8);
        EXPECT_LT(w->FindKeyRow("Z0"), 1) << "the oldest row went";
        EXPECT_GE(w->FindKeyRow("Z" + std::to_string(named - 1)), 1) << "the newest row stays";
        // The key index follows the rows that stayed.
        const int row = w->FindKeyRow("Z" + std::to_string(named - 2));
        ASSERT_GE(row, 1);
        EXPECT_EQ(w->GetCellText(row, 0), "Z" + std::to_string(named - 2));
    }
    size_t windowLines = 0;
    for (const std::string& l : m_facets.logged)
        windowLines += l.find("rows, the oldest go") != std::string::npos ? 1 : 0;
    EXPECT_EQ(windowLines, 2u) << "one line for each window";
}

TEST_F(IndicationsHaltsWindowTest, SecurityStatusLinksAndAsksForOrderEntry)
{
    auto* w = OpenWindow<CSecurityStatusDlg>(std::string(), [](WINDOW_SETTINGS& s) { s.linkId = 1; });
    ASSERT_NE(w, nullptr);
    const std::vector<std::string>& linked = m_facets.linked;
    for (const CMsgSecurityStatusRec& r : {Status("AAA", 2, 1), Status("BBB", 3, 10), Status("CCC", 1, 3)})
        w->OnMessage(&r);
    CGridCtrl& grid = w->Grid();

    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_TRUE(linked.empty()) << "nothing selected: nothing linked";
    grid.SetSelectedRange(2, 0, 2, 5);
    w->OnKey(VK_DOWN, 0, 0);
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(linked, (std::vector<std::string>{"BBB", "BBB"})) << "the row selected before the move";
    EXPECT_TRUE(grid.IsRowSelected(2)) << "the window itself moves nothing";
    grid.SetSelectedRange(3, 1, 3, 5);
    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_EQ(linked.size(), 2u) << "the Symbol cell is not selected";

    // A click on a data row links its symbol, selected or not.
    grid.ResetSelectedRange();
    grid.SendGridNotify(NM_CLICK, 1, 3);
    EXPECT_EQ(linked.back(), "AAA");

    // A double click looks for an open order ticket first, and asks for one when there is none.
    grid.SendGridNotify(NM_DBLCLK, 1, 0);
    EXPECT_EQ(m_facets.created, std::vector<uint32_t>{WT_ORDER_ENTRY});

    // Buy to Basket without a selection, in the window's own caption.
    grid.ResetSelectedRange();
    w->SendMessage(WM_COMMAND, 33003, 0);
    ASSERT_EQ(m_answers.Asked().size(), 1u);
    EXPECT_EQ(m_answers.Asked()[0].caption, "Security Status");
}

// The security status window shows the imbalances window's menu 477 less its imbalance entries.
class CMenuProbe : public CSecurityStatusDlg {
public:
    using CSecurityStatusDlg::CSecurityStatusDlg;
    using CSecurityStatusDlg::PrepareMenu;
};

TEST_F(IndicationsHaltsWindowTest, SecurityStatusMenuLosesTheImbalanceEntries)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_SECURITY_STATUS;
    CMenuProbe probe(SESSION_FACETS{}, record);  // asks nothing of its session
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(477));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    probe.PrepareMenu(*popup);
    std::vector<std::string> items;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        items.push_back(id == 0 ? std::string("-") : popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"&Buy to Basket...", "&Sell to Basket...", "-", "Show NASDA&Q",
                                               "Show N&YSE", "-", "Se&ttings", "&Refresh", "Al&ways On Top"}));
}

// A network thread feeds statuses through the window's handler while the interface thread sorts on
// its ticks and refreshes: every row stays whole (its cells carry its own symbol).
TEST_F(IndicationsHaltsWindowTest, FeederAgainstSortsAndRefreshes)
{
    auto* w = OpenWindow<CSecurityStatusDlg>();
    ASSERT_NE(w, nullptr);
    w->SendMessage(WM_COMMAND, 32991, 0);
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, w->GetColumnPosition(CSecurityStatusDlg::kCurrTime)), 0);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 3000; ++i) {
            const CMsgSecurityStatusRec r = Status("S" + std::to_string(i % 60), 1 + i % 4, i % 14, kAt0930 + i);
            w->OnMessage(&r);
        }
        done = true;
    });
    int ticks = 0;
    while (!done.load()) {
        w->Tick();
        if (++ticks % 50 == 0)
            w->SendMessage(WM_COMMAND, 33108, 0);
        WaitFor([] { return false; }, 2);
    }
    feeder.join();
    w->Tick();
    CGridCtrl& grid = w->Grid();
    EXPECT_EQ(grid.GetRowCount(), w->GetUsedRows() + 1);
    for (int r = 1; r < w->GetUsedRows(); ++r) {
        const std::string symbol = grid.GetItemText(r, w->GetColumnPosition(CSecurityStatusDlg::kSymbol));
        EXPECT_EQ(w->FindKeyRow(symbol), r) << symbol;
        for (int id = 1; id < CSecurityStatusDlg::kColumnCount; ++id) {
            const CGridCellBase* cell = grid.GetCell(r, w->GetColumnPosition(id));
            ASSERT_NE(cell, nullptr);
            if (!cell->GetText().empty()) {
                EXPECT_EQ(cell->GetKeyText(), symbol) << "row " << r << " column " << id;
            }
        }
    }
    std::string previous;
    for (int r = 1; r < w->GetUsedRows(); ++r) {
        const std::string time = grid.GetItemText(r, w->GetColumnPosition(CSecurityStatusDlg::kCurrTime));
        EXPECT_LE(previous, time) << "sorted by Curr Time after the last tick";
        previous = time;
    }
}

}  // namespace
}  // namespace scannertest
