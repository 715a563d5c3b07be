// The order imbalances window and its grid frame made from stand-in facets (no session): the settings
// text it writes and reads, rows from basic and detail records, the sort on the tick, a feeder thread
// against the interface thread's sorts and clears, the keys, double click and basket message, and the
// filter dialog.

#include "ScannerRecordSamples.h"
#include "ScannerStandIns.h"
#include "WildNumberTyping.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <set>
#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/Messages.h"
#include "windows/common/model/SettingsSections.h"
#include "tests/foundation/TimeZoneGuard.h"
#include "windows/common/WindowTypes.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CImbalancesFilterDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace scannertest {
namespace {

// The window in New York time; a new request of imbalances empties every imbalances window, as the
// session's does.
class ImbalancesWindowTest : public ScannerStandInTest {
protected:
    void SetUp() override
    {
        ScannerStandInTest::SetUp();
        m_facets.onImbalancesRequested = [this] {
            for (CBaseDlg* w : m_facets.open)
                if (auto* imbalances = dynamic_cast<CImbalancesDlg*>(w))
                    imbalances->ClearAll();
        };
    }

    CImbalancesDlg* Open(const std::string& columns = std::string(), void (*edit)(WINDOW_SETTINGS&) = nullptr)
    {
        WINDOW_SETTINGS record;
        record.columnSettings = columns;
        record.sorterFilter.openingImbalance = 0;
        record.sorterFilter.closingImbalance = 0;
        if (edit)
            edit(record);
        return Make<CImbalancesDlg>(WT_IMBALANCES, record);
    }
    static std::string Cell(CImbalancesDlg* w, const std::string& symbol, int columnId)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string("<no row>") : w->GetCellText(row, columnId);
    }

    TimeZoneGuard m_zone{"EST5EDT"};
};

// Read by the window from the feeding thread too.
std::atomic<int64_t> g_now{1000};
int64_t TestClock() { return g_now.load(); }

std::string Section(const std::string& text, int k) { return GetSettingsSection(text, k); }

TEST_F(ImbalancesWindowTest, NewWindowWritesItsSectionsAndSavesThemBack)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::string text = w->GetSettings()->columnSettings;
    const std::string layout = Section(text, 0);
    EXPECT_EQ(layout.rfind("Symbol,", 0), 0u) << layout;
    EXPECT_NE(layout.back(), ',');
    EXPECT_NE(layout.find("Volume,"), std::string::npos);
    EXPECT_LT(layout.find("Volume,"), layout.find("% Change,")) << "Volume (id 6) stands before % Change (id 5)";
    EXPECT_EQ(Section(text, 1).empty(), false);
    for (int k = 2; k <= 7; ++k)
        EXPECT_EQ(Section(text, k), k == 2 ? "-1" : "1") << "section " << k;
    EXPECT_FALSE(w->GetHeaderHidden());
    EXPECT_FALSE(w->GetDragDrop());
    EXPECT_EQ(w->Grid().GetGridLines(), GVL_BOTH);
    EXPECT_GT(w->Grid().GetRowHeight(0), 0);
    EXPECT_EQ(w->GetColumnPosition(CImbalancesDlg::kVolume), 5);
    EXPECT_EQ(w->GetColumnPosition(CImbalancesDlg::kChange), 6);

    const WINDOW_SETTINGS saved = CloseAndSave(w);
    EXPECT_EQ(Section(saved.columnSettings, 3), "0") << "the header is shown";
    EXPECT_EQ(Section(saved.columnSettings, 7), "0") << "drag and drop is off";
    EXPECT_EQ(Section(saved.columnSettings, 2), "-1");
    EXPECT_EQ(saved.showPrints, 1);
    EXPECT_EQ(saved.showSmallTicket, 0);

    // Reopened from the saved record, it is as it was.
    CImbalancesDlg* again = Open(saved.columnSettings);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->GetHeaderHidden());
    EXPECT_FALSE(again->GetDragDrop());
    EXPECT_EQ(Section(again->GetSettings()->columnSettings, 0), Section(saved.columnSettings, 0));
}

// Once listed, the window asks for both kinds of imbalances under the trader's id; Refresh asks the
// session again for both, which empties the window.
TEST_F(ImbalancesWindowTest, AsksWithTheTraderIdAtStartAndAgainOnRefresh)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_facets.sent.size() >= 2; }));
    const std::vector<CMsgImbalance> basic = m_facets.Sent<CMsgImbalance>(M_IMBALANCE);
    const std::vector<CMsgImbalanceDetail> detail = m_facets.Sent<CMsgImbalanceDetail>(M_IMBALANCE_DETAIL);
    ASSERT_EQ(basic.size(), 1u);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(basic.front().userId, CScannerFacets::kTraderId);
    EXPECT_EQ(detail.front().userId, CScannerFacets::kTraderId);
    EXPECT_EQ(m_facets.imbalanceRequests, 0);

    const CMsgImbalanceRec r = Basic("IBM", 15000, 0);
    w->OnMessage(&r);
    ASSERT_EQ(w->FindKeyRow("IBM"), 1);
    w->SendMessage(WM_COMMAND, 33108, 0);
    EXPECT_EQ(m_facets.imbalanceRequests, 1);
    EXPECT_EQ(m_facets.imbalanceDetailRequests, 1);
    EXPECT_EQ(w->FindKeyRow("IBM"), -1);
}

// A window closed before its posted first request ran (a layout loaded over it) asks for nothing, the
// security status window's request too.
TEST_F(ImbalancesWindowTest, AWindowClosedBeforeItsFirstRequestAsksForNothing)
{
    const std::vector<std::function<CBaseDlg*()>> kinds = {
        [this]() -> CBaseDlg* { return Open(); },
        [this]() -> CBaseDlg* { return Make<CSecurityStatusDlg>(WT_SECURITY_STATUS, WINDOW_SETTINGS{}); },
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        CBaseDlg* window = kinds[k]();
        ASSERT_NE(window, nullptr) << k;
        window->SendMessage(WM_CLOSE);
        ASSERT_TRUE(CBaseDlg::IsLiveObject(window)) << "its request and its destroy are still posted";
        m_testWindows.End();
        EXPECT_FALSE(CBaseDlg::IsLiveObject(window)) << k;
        EXPECT_TRUE(m_facets.sent.empty()) << k;
    }
}

TEST_F(ImbalancesWindowTest, ColumnLayoutsAndColours)
{
    struct Case {
        const char* what;
        std::string layout;
        std::vector<int> shownIds;  // in display order
    };
    const Case cases[] = {
        {"only the Symbol pair", "Symbol,60", {CImbalancesDlg::kSymbol}},
        {"fewer pairs: the missing ones hide the columns at their index",
         "Symbol,60,Curr Imbalance,80", {CImbalancesDlg::kSymbol, CImbalancesDlg::kCurrImbalance}},
        {"a name in another case falls back to the column at its index", "SYMBOL,60,Init Time,50",
         {CImbalancesDlg::kSymbol, CImbalancesDlg::kInitTime}},
        // The column pushed to position 2 by the move of "Curr Time" is not at a missing pair's index.
        {"width -5 hides", "Symbol,60,Volume,-5,Curr Time,40",
         {CImbalancesDlg::kSymbol, CImbalancesDlg::kCurrTime, CImbalancesDlg::kInitTime}},
        {"moved columns", "Position,30,Symbol,60", {CImbalancesDlg::kPosition, CImbalancesDlg::kSymbol}},
    };
    for (const Case& c : cases) {
        CImbalancesDlg* w = Open(c.layout + ";;-1;0;1;1;1;0;");
        ASSERT_NE(w, nullptr) << c.what;
        std::vector<int> shown;
        CGridCtrl& grid = w->Grid();
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            if (grid.GetColumnWidth(col) > 0)
                shown.push_back(grid.GetCell(0, col)->GetColumnId());
        EXPECT_EQ(shown, c.shownIds) << c.what;
        for (int id : c.shownIds)
            EXPECT_EQ(grid.GetCell(0, w->GetColumnPosition(id))->GetColumnId(), id) << c.what;
        if (c.shownIds.size() == 1) {
            RECT client{};
            grid.GetClientRect(&client);
            EXPECT_GE(grid.GetColumnWidth(0), client.right - 2) << "the one column fills the width";
        }
        m_facets.PostDeleteDialog(w);
        ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    }

    CImbalancesDlg* w = Open("Symbol,60;1,2,3,4,5,6,7;-1;0;1;1;1;0;");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetColors().downText, 7u);
    EXPECT_EQ(w->GetColors().downBack, 0xFFFFFFu) << "seven values keep the default down background";
    EXPECT_EQ(Section(w->GetSettings()->columnSettings, 1), "1,2,3,4,5,6,7,16777215");
}

TEST_F(ImbalancesWindowTest, AnUpdateThatLeavesATextAloneLeavesItsColours)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgImbalanceRec buy = Basic("IBM", 15000, 100000);
    w->OnMessage(&buy);
    const int row = w->FindKeyRow("IBM");
    auto colours = [&](int id) {
        const int column = w->GetColumnPosition(id);
        return std::make_pair(w->Grid().GetItemFgColour(row, column), w->Grid().GetItemBkColour(row, column));
    };
    const auto volume = colours(CImbalancesDlg::kVolume);
    const auto time = colours(CImbalancesDlg::kCurrTime);
    EXPECT_EQ(volume.first, w->GetColors().text) << "a new row's Volume in the default colours";
    EXPECT_EQ(time.first, w->GetColors().upText);

    // A sell imbalance with the same volume at the same time: the two texts stay, and so do their colours.
    const CMsgImbalanceRec sell = Basic("IBM", -2000, 100000);
    w->OnMessage(&sell);
    EXPECT_EQ(colours(CImbalancesDlg::kVolume), volume);
    EXPECT_EQ(colours(CImbalancesDlg::kCurrTime), time);
    EXPECT_EQ(colours(CImbalancesDlg::kRegCurr).first, w->GetColors().downText) << "a new text takes its colours";

    // A changed volume is written in the imbalance's colours.
    const CMsgImbalanceRec more = Basic("IBM", -2000, 120000);
    w->OnMessage(&more);
    EXPECT_EQ(colours(CImbalancesDlg::kVolume).first, w->GetColors().downText);
}

TEST_F(ImbalancesWindowTest, RowsFromBasicAndDetailRecords)
{
    // New closing records need 50,000 shares; opening ones pass.
    CImbalancesDlg* w = Open("", [](WINDOW_SETTINGS& s) { s.sorterFilter.closingImbalance = 50000; });
    ASSERT_NE(w, nullptr);
    const CMsgImbalanceRec first = Basic("IBM", 15000, 100000);
    w->OnMessage(&first);
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kRegInit), "15,000");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kCurrTime), "09:30:00");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kChange), "15.00");
    EXPECT_EQ(w->Grid().GetItemFgColour(w->FindKeyRow("IBM"), w->GetColumnPosition(CImbalancesDlg::kRegInit)),
              w->GetColors().upText);
    const CMsgImbalanceRec second = Basic("IBM", -2000, 100000);
    w->OnMessage(&second);
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kRegInit), "15,000") << "left alone";
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kRegCurr), "-2,000");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kInitTime), "");

    // Updates pass unfiltered: this closing record would not start a row, yet it changes one.
    const CMsgImbalanceDetailRec detail = Detail("IBM", -30000, 60000, kAt1545, -25000);
    w->OnMessage(&detail);
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kCurrImbalance), "-30,000");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kInitImbalance), "-25,000");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kInitTime), "15:45:00");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kPairedVolume), "1,000");
    EXPECT_EQ(Cell(w, "IBM", CImbalancesDlg::kEstimatedPrice), "10.50");
    const CMsgImbalanceDetailRec newSell = Detail("MSFT", -30000, 60000, kAt1545);
    w->OnMessage(&newSell);
    EXPECT_EQ(w->FindKeyRow("MSFT"), -1) << "a new closing record under the minimum is filtered out";

    // Basic mode ignores detail records.
    w->SendMessage(WM_COMMAND, 33445, 0);
    w->OnMessage(&newSell);
    EXPECT_EQ(w->FindKeyRow("MSFT"), -1);
    w->SendMessage(WM_COMMAND, 33446, 0);
    const CMsgImbalanceDetailRec morningSell = Detail("MSFT", -30000, 60000);
    w->OnMessage(&morningSell);
    EXPECT_EQ(Cell(w, "MSFT", CImbalancesDlg::kCurrImbalance), "-30,000");

    // The full forms are compacted; a frame shorter than its record changes nothing.
    CMsgImbalance full;
    full.SetSymbol("GE");
    full.market = 2;
    full.time = kAt0930;
    full.imbalance = INT_MIN;
    w->OnMessage(&full);
    EXPECT_EQ(Cell(w, "GE", CImbalancesDlg::kRegInit), "-2,147,483,648");
    CMsgImbalanceRec shortFrame = Basic("XOM", 5000, 0);
    shortFrame.size = static_cast<int32_t>(sizeof(CMsgImbalanceRec)) - 4;
    w->OnMessage(&shortFrame);
    EXPECT_EQ(w->FindKeyRow("XOM"), -1);

    // The close in the header's first word meets the price range; a record without one passes.
    w->GetSettings()->sorterFilter.minRange = 10;
    w->ApplyFilterSettings();
    EXPECT_EQ(w->GetUsedRows(), 1) << "applying the filter clears the rows";
    const CMsgImbalanceDetailRec cheap = Detail("CHEAP", 5000, 0, kAt0930, 0, 5.0f);
    const CMsgImbalanceDetailRec unknown = Detail("UNKN", 5000, 0, kAt0930, 0, 0.0f);
    w->OnMessage(&cheap);
    w->OnMessage(&unknown);
    EXPECT_EQ(w->FindKeyRow("CHEAP"), -1);
    EXPECT_EQ(w->FindKeyRow("UNKN"), 1);

    // Ten rows fill the first growth; the 11th grows the grid from 11 to 21 rows.
    for (int i = 2; i <= 10; ++i) {
        const CMsgImbalanceRec r = Basic("S" + std::to_string(i), 100 * i, 0);
        w->OnMessage(&r);
    }
    EXPECT_EQ(w->Grid().GetRowCount(), 11);
    const CMsgImbalanceRec eleventh = Basic("S11", 5, 0);
    w->OnMessage(&eleventh);
    EXPECT_EQ(w->Grid().GetRowCount(), 21);
    EXPECT_EQ(w->FindKeyRow("S11"), 11);
    EXPECT_EQ(Cell(w, "S11", CImbalancesDlg::kChange), "0") << "volume 0";
}

TEST_F(ImbalancesWindowTest, SortsOnlyRowsInUseOnTheTickAndKeepsTheSelection)
{
    // Sorted by "Curr Imbalance" (position 4), ascending.
    CImbalancesDlg* w = Open("", [](WINDOW_SETTINGS& s) {
        s.columnSettings = "";
    });
    ASSERT_NE(w, nullptr);
    g_now = 1000;
    w->SetClock(&TestClock);
    w->SendMessage(WM_COMMAND, 32991, 0);  // header sorting on
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 4), 0);
    ASSERT_EQ(w->GetSortColumn(), 4);
    const CMsgImbalanceDetailRec a = Detail("AAA", 5000, 0);
    const CMsgImbalanceRec b = Basic("BBB", 1, 0);  // no Curr Imbalance: an empty cell
    const CMsgImbalanceDetailRec c = Detail("CCC", 1200, 0);
    const CMsgImbalanceDetailRec d = Detail("DDD", 999, 0);
    for (const CMessage* m : {static_cast<const CMessage*>(&a), static_cast<const CMessage*>(&b),
                              static_cast<const CMessage*>(&c), static_cast<const CMessage*>(&d)})
        w->OnMessage(m);
    w->Grid().SetSelectedRange(w->FindKeyRow("CCC"), 0, w->FindKeyRow("CCC"), 16);
    w->Tick();
    EXPECT_EQ(w->FindKeyRow("DDD"), 4) << "rows keep arriving: no sort yet";
    g_now = 1002;
    const CMsgImbalanceRec touch = Basic("BBB", 2, 0);
    w->OnMessage(&touch);
    w->Tick();
    EXPECT_EQ(w->FindKeyRow("DDD"), 1);
    EXPECT_EQ(w->FindKeyRow("CCC"), 2) << "\"1,200\" after \"999\"";
    EXPECT_EQ(w->FindKeyRow("AAA"), 3);
    EXPECT_EQ(w->FindKeyRow("BBB"), 4) << "the empty cell goes last";
    EXPECT_TRUE(w->Grid().IsCellSelected(2, 0)) << "the selection follows its symbol";
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(w->Grid().GetCell(r, 0)->GetKeyText(), w->Grid().GetItemText(r, 0));

    // Descending by a header click: the empty cell still last; the spare rows never join the sort.
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 4), 0);
    EXPECT_EQ(w->FindKeyRow("AAA"), 1);
    EXPECT_EQ(w->FindKeyRow("BBB"), 4);
    const CMsgImbalanceDetailRec e = Detail("EEE", 7, 0);
    w->OnMessage(&e);
    EXPECT_EQ(w->FindKeyRow("EEE"), 5);
    for (const char* s : {"AAA", "BBB", "CCC", "DDD"})
        EXPECT_GT(w->FindKeyRow(s), 0) << s << " was not overwritten";
}

TEST_F(ImbalancesWindowTest, MovedColumnsAndDraggedRowsKeepCellsInPlace)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    for (const char* s : {"AAA", "BBB", "CCC"}) {
        const CMsgImbalanceDetailRec r = Detail(s, 100, 0);
        w->OnMessage(&r);
    }
    CGridCtrl& grid = w->Grid();
    grid.MoveColumn(w->GetColumnPosition(CImbalancesDlg::kCurrImbalance), 0);
    EXPECT_EQ(w->GetColumnPosition(CImbalancesDlg::kCurrImbalance), 0);
    EXPECT_EQ(w->GetColumnPosition(CImbalancesDlg::kSymbol), 1);
    const CMsgImbalanceDetailRec update = Detail("BBB", -700, 0);
    w->OnMessage(&update);
    EXPECT_EQ(grid.GetItemText(w->FindKeyRow("BBB"), 0), "-700");
    EXPECT_EQ(grid.GetItemText(w->FindKeyRow("BBB"), 1), "BBB");

    grid.MoveRow(1, 8);
    EXPECT_EQ(w->FindKeyRow("AAA"), 1) << "a row in use never moves among the spare rows";
    grid.MoveRow(1, 3);
    EXPECT_EQ(w->FindKeyRow("AAA"), 2);
    EXPECT_EQ(w->FindKeyRow("BBB"), 1);
    const CMsgImbalanceDetailRec again = Detail("AAA", 900, 0);
    w->OnMessage(&again);
    EXPECT_EQ(grid.GetItemText(2, 0), "900");
    const CMsgImbalanceDetailRec fourth = Detail("DDD", 5, 0);
    w->OnMessage(&fourth);
    EXPECT_EQ(w->FindKeyRow("DDD"), 4);
}

TEST_F(ImbalancesWindowTest, FeederAgainstSortsRepaintsAndClears)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->SendMessage(WM_COMMAND, 32991, 0);
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 4), 0);
    constexpr int kSymbols = 300;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    w->SetClock(&TestClock);  // before the feeder starts: the window reads it from that thread
    std::thread feeder([&] {
        int n = 0;
        while (!stop.load()) {
            for (int i = 0; i < kSymbols; ++i) {
                const CMsgImbalanceDetailRec r = Detail("S" + std::to_string(i), (n * 7 + i * 13) % 50000 - 25000, 1000);
                w->OnMessage(&r);
            }
            ++n;
            rounds.store(n);
        }
    });
    int64_t clock = 2000;
    for (int i = 0; i < 60; ++i) {
        g_now = clock += 2;
        w->Tick();
        w->Grid().RedrawAll();
        if (i % 15 == 14)
            w->ClearAll();
        WaitFor([] { return false; }, 5);
    }
    // One more whole pass after the last clear.
    const int seen = rounds.load();
    ASSERT_TRUE(WaitFor([&] { return rounds.load() >= seen + 2; }));
    stop.store(true);
    feeder.join();
    w->Tick();

    std::set<std::string> keys;
    const int used = w->GetUsedRows();
    EXPECT_EQ(used, kSymbols + 1);
    for (int r = 1; r < used; ++r) {
        const std::string symbol = w->Grid().GetItemText(r, w->GetColumnPosition(CImbalancesDlg::kSymbol));
        EXPECT_TRUE(keys.insert(symbol).second) << symbol << " doubled";
        EXPECT_EQ(w->FindKeyRow(symbol), r) << symbol;
        EXPECT_EQ(w->Grid().GetCell(r, w->GetColumnPosition(CImbalancesDlg::kCurrImbalance))->GetKeyText(), symbol)
            << "a cell of another row at row " << r;
    }
    for (int r = used; r < w->Grid().GetRowCount(); ++r)
        EXPECT_EQ(w->Grid().GetItemText(r, 0), "") << "spare row " << r;
}

TEST_F(ImbalancesWindowTest, KeysDoubleClickAndBasketWithoutSelection)
{
    CImbalancesDlg* w = Open("", [](WINDOW_SETTINGS& s) { s.linkId = 1; });
    ASSERT_NE(w, nullptr);
    for (const char* s : {"AAA", "BBB", "CCC"}) {
        const CMsgImbalanceRec r = Basic(s, 100, 0);
        w->OnMessage(&r);
    }
    CScriptedAnswerer answers;
    w->SendMessage(WM_COMMAND, 33003, 0);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Please Select the Symbols to Buy to Basket!");
    EXPECT_EQ(answers.Asked()[0].caption, "Imbalances");
    EXPECT_TRUE(m_facets.created.empty()) << "no basket window asked for";

    CGridCtrl& grid = w->Grid();
    grid.SetSelectedRange(3, 0, 3, 16);
    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_TRUE(grid.IsRowSelected(3)) << "Down on the last row in use";
    w->OnKey(VK_UP, 0, 0);
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_FALSE(grid.IsRowSelected(3));
    grid.SetSelectedRange(1, 0, 1, 16);
    w->OnKey(VK_UP, 0, 0);
    EXPECT_TRUE(grid.IsRowSelected(1)) << "Up on row 1";
    // A key bound in context 138 is not the window's.
    CKeyMap& keys = m_facets.profile.layout.keyMap;
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(CMD_ADD_STOCK_SORTER_SYMBOL, 0x50));
    w->OnKey(VK_DOWN, static_cast<UINT>(0x50) << 16, 0);
    EXPECT_TRUE(grid.IsRowSelected(1));

    grid.SendGridNotify(NM_DBLCLK, 2, 0);
    EXPECT_EQ(m_facets.created, std::vector<uint32_t>{WT_ORDER_ENTRY}) << "a double click opens an order ticket";
}

TEST_F(ImbalancesWindowTest, FilterDialog)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgImbalanceRec r = Basic("IBM", 15000, 0);
    w->OnMessage(&r);
    w->SendMessage(WM_COMMAND, 33441, 0);
    CImbalancesFilterDlg* dialog = w->GetFilterDialog();
    ASSERT_NE(dialog, nullptr);
    w->SendMessage(WM_COMMAND, 33441, 0);
    EXPECT_EQ(w->GetFilterDialog(), dialog) << "one per window";
    EXPECT_EQ(dialog->GetDlgItemText(2019), "0");

    // Characters of the price and percentage edits.
    auto typed = [&](int id, UINT ch) {
        MSG msg;
        msg.message = WM_CHAR;
        msg.hwnd = dialog->GetDlgItem(id)->GetSafeHwnd();
        msg.wParam = ch;
        return dialog->FilterDecimalInput(msg);
    };
    dialog->SetDlgItemText(2015, "1.5");
    dialog->SetDlgItemText(2017, "2");
    EXPECT_FALSE(typed(2017, '.')) << "a first point";
    EXPECT_TRUE(typed(2015, '.')) << "a second point";
    EXPECT_TRUE(typed(2018, 'a'));
    EXPECT_FALSE(typed(2018, '7'));
    EXPECT_FALSE(typed(2018, 8));
    EXPECT_FALSE(typed(2016, 'a')) << "the other edits are not filtered";

    // Typed for real (key events into the edit with the focus): refused characters never show.
    auto type = [&](int id, const std::string& text) {
        CWnd* edit = dialog->GetDlgItem(id);
        edit->SetWindowText("");
        edit->SetFocus();
        for (char c : text) {
            // X11 key codes of the US layout for the characters used here.
            const unsigned code = c == '.' ? 60 : c == 'a' ? 38 : c == '0' ? 19 : static_cast<unsigned>(c - '1' + 10);
            const int key = c == '.' ? Qt::Key_Period : c == 'a' ? Qt::Key_A : Qt::Key_0 + (c - '0');
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent ev(t, key, Qt::NoModifier, code, 0, 0, QString(QChar(c)));
                QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : edit->GetWidget(), &ev);
            }
        }
        return edit->GetWindowText();
    };
    const std::string volume = dialog->GetDlgItemText(2016), percent = dialog->GetDlgItemText(2018);
    EXPECT_EQ(type(2015, "1a.5.0"), "1.50");
    EXPECT_EQ(type(2018, "a7"), "7");
    EXPECT_EQ(type(2016, "12"), "12");
    dialog->SetDlgItemText(2016, volume);
    dialog->SetDlgItemText(2018, percent);

    // OK without a change keeps the rows.
    dialog->SetDlgItemText(2015, "0");
    dialog->SetDlgItemText(2017, "0");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetFilterDialog(), nullptr);
    EXPECT_EQ(w->FindKeyRow("IBM"), 1);

    CScriptedAnswerer answers;
    w->SendMessage(WM_COMMAND, 33441, 0);
    dialog = w->GetFilterDialog();
    ASSERT_NE(dialog, nullptr);
    // Minimum 1.00 over maximum 0.00 is refused and the prices go back to the stored ones.
    dialog->SetDlgItemText(2015, "1.00");
    dialog->SetDlgItemText(2017, "0.00");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, CImbalancesFilterDlg::kRangeMessage);
    EXPECT_EQ(w->GetFilterDialog(), dialog) << "the dialog stays";
    EXPECT_EQ(dialog->GetDlgItemText(2015), "0");
    EXPECT_EQ(w->GetSettings()->sorterFilter.minRange, 0.0f);
    // A field that is no number stops OK: nothing stored.
    dialog->SetDlgItemText(2020, "5000");
    dialog->SetDlgItemText(2016, "abc");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetFilterDialog(), dialog);
    EXPECT_EQ(w->GetSettings()->sorterFilter.closingImbalance, 0u);
    EXPECT_EQ(w->FindKeyRow("IBM"), 1);
    // A changed closing minimum is stored and the rows go.
    dialog->SendMessage(WM_COMMAND, 3, 0);  // Reset: volume and percentage "0"
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetFilterDialog(), nullptr);
    EXPECT_EQ(w->GetSettings()->sorterFilter.closingImbalance, 5000u);
    EXPECT_EQ(w->GetLimits().closingMinimum, 5000u);
    EXPECT_EQ(w->FindKeyRow("IBM"), -1);

    // The window takes an open dialog with it.
    w->SendMessage(WM_COMMAND, 33441, 0);
    ASSERT_NE(w->GetFilterDialog(), nullptr);
    m_facets.PostDeleteDialog(w);
    EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
}

// Each number of the filter typed with a text no field takes, key by key: OK stores nothing, the dialog
// stays and the field's refusal is on screen; a text refused for what it reads is refused again, a field
// that said a key was not taken is read as it shows.
TEST_F(ImbalancesWindowTest, FilterFieldsTypedWildStoreOnlyTheNumberTyped)
{
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const WINDOW_SORTER_FILTER before = w->GetSettings()->sorterFilter;
    for (int id : {2015, 2016, 2017, 2018, 2019, 2020})
        for (const char* typed : wildtyping::kWildTexts) {
            SCOPED_TRACE(std::to_string(id) + " typed " + typed);
            w->SendMessage(WM_COMMAND, 33441, 0);
            CImbalancesFilterDlg* dialog = w->GetFilterDialog();
            ASSERT_NE(dialog, nullptr);
            wildtyping::TypeAfresh(dialog, id, typed);
            ASSERT_FALSE(wildtyping::TakenAsTyped(dialog, id, typed).Taken()) << "no field here takes it";
            const size_t boxes = m_answers.Asked().size();
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_EQ(w->GetFilterDialog(), dialog);
            EXPECT_TRUE(wildtyping::LastBoxRefuses(m_answers, dialog, id));
            EXPECT_EQ(m_answers.Asked().size(), boxes + 1);
            if (wildtyping::ToldWhatItReads(m_answers, dialog, id)) {
                // Told what it reads, the field is read as it shows from now on (the next OK would store it).
                EXPECT_NE(CEdit::ReadNumberIn(*dialog, id).why, TYPED_REFUSAL::KeyDropped);
            } else {
                // A text refused for what it reads is refused again.
                dialog->SendMessage(WM_COMMAND, IDOK, 0);
                EXPECT_EQ(w->GetFilterDialog(), dialog) << "pressed again";
                EXPECT_EQ(m_answers.Asked().size(), boxes + 2);
            }
            const WINDOW_SORTER_FILTER& now = w->GetSettings()->sorterFilter;
            EXPECT_EQ(now.minRange, before.minRange);
            EXPECT_EQ(now.maxRange, before.maxRange);
            EXPECT_EQ(now.minAvgVolume, before.minAvgVolume);
            EXPECT_EQ(now.minChange, before.minChange);
            EXPECT_EQ(now.openingImbalance, before.openingImbalance);
            EXPECT_EQ(now.closingImbalance, before.closingImbalance);
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
}

}  // namespace
}  // namespace scannertest
