// The commodity sorter made from stand-in facets (no session): its tree built from received lists, the option
// added as a row, quotes written into the row's cells, the Last flash and the High blink on a pinned
// clock, rows deleted down to the entry row, and the settings text it writes.

#include "SorterStandIns.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityQuote.h"
#include "tools/CLoopbackCommodityDesk.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/sorters/CCommoditySorterDlg.h"

namespace commoditysorterwindowtest {

using namespace commoditysorter;
using stocksorter::kDownTick;
using stocksorter::kNewHigh;
using stocksorter::kRegular;
using stocksorter::kUpTick;

// The sorters' stand-ins, and the Level 1 subscriptions of typed symbols.
class CCommodityFacets : public sorterstest::CSorterFacets {
public:
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int flags) override
    {
        subscribed.push_back(symbol + (flags == kSubscribeLevel1 ? " level 1" : " other"));
        return TRUE;
    }
    std::vector<std::string> subscribed;
};

class CommoditySorterTest : public scannertest::StandInWindowTest<CCommodityFacets> {
protected:
    CCommoditySorterDlg* Open(const std::string& settings = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowRect = RECT{10, 10, 2000, 600};
        record.columnSettings = settings;
        auto* w = Make<CCommoditySorterDlg>(WT_COMMODITY_SORTER, record);
        if (w)
            w->Grid().SetClientSize(3000, 1000);
        return w;
    }
    static void Feed(CCommoditySorterDlg* w, const CLoopbackServer::Bytes& frame)
    {
        w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
    }
    // Roots, CME's contracts and ES's options as the server sends them; ES DEC 08 selected and added.
    static void LoadAndAdd(CCommoditySorterDlg* w)
    {
        Feed(w, CLoopbackCommodityDesk::ListFrame(0, "", "", {"NYBOT", "CME"}));
        Feed(w, CLoopbackCommodityDesk::ListFrame(1, "CME", "", {"NQ|E-mini Nasdaq", "ES|E-mini S&P"}));
        Feed(w, CLoopbackCommodityDesk::ListFrame(2, "CME", "ES", {"MAR 09", "DEC 08"}));
        HTREEITEM option = w->Tree().Find("DEC 08");
        ASSERT_NE(option, nullptr);
        w->Tree().Ctrl().SelectItem(option);
        w->OnAddCommodity();
    }
    static CMsgCommodityQuote Quote(float last, float bid, float ask, float high = 0, float low = 0)
    {
        CMsgCommodityQuote q;
        q.SetSymbol("ES");
        SetField(q.root, "CME");
        SetField(q.option, "DEC 08");
        q.last = last;
        q.bid = bid;
        q.ask = ask;
        q.bidSize = 1500;
        q.askSize = 20;
        q.lastVolume = 3;
        q.volume = 12345;
        q.high = high;
        q.low = low;
        return q;
    }
};

TEST_F(CommoditySorterTest, BuildsItsTreeAndAddsTheSelectedOption)
{
    CCommoditySorterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    LoadAndAdd(w);
    EXPECT_EQ(w->Tree().Roots(), (std::vector<std::string>{"NYBOT", "CME"}));
    EXPECT_EQ(w->Tree().Children("CME"), (std::vector<std::string>{"ES", "NQ"})) << "alphabetical, up to the |";
    EXPECT_EQ(w->Tree().Children("ES"), (std::vector<std::string>{"DEC 08", "MAR 09"}));
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"ES_Z08C", ""}));
    EXPECT_EQ(w->ContainsSymbol("ES_Z08C"), 1);
    EXPECT_TRUE(w->AcceptsMessage(131));
    EXPECT_TRUE(w->AcceptsMessage(M_COMMODITY_DATA));
    EXPECT_FALSE(w->AcceptsMessage(M_SYMBOL_DATA));

    // Listed already: not again. A contract or a root selected: nothing.
    w->OnAddCommodity();
    w->Tree().Ctrl().SelectItem(w->Tree().Find("ES"));
    w->OnAddCommodity();
    w->Tree().Ctrl().SelectItem(w->Tree().Find("CME"));
    w->OnAddCommodity();
    w->Tree().Ctrl().SelectItem(w->Tree().Find("NQ"));
    w->OnAddCommodity();
    EXPECT_EQ(w->RecordCount(), 1u);

    // A reply for a root or contract that is not in the tree is ignored.
    Feed(w, CLoopbackCommodityDesk::ListFrame(1, "EUREX", "", {"FGBL"}));
    Feed(w, CLoopbackCommodityDesk::ListFrame(2, "CME", "YM", {"DEC 08"}));
    EXPECT_EQ(w->Tree().Find("FGBL"), nullptr);
    EXPECT_TRUE(w->Tree().Children("NQ").empty());
    // Another window's request answered again: nothing doubles.
    Feed(w, CLoopbackCommodityDesk::ListFrame(0, "", "", {"CME", "EUREX"}));
    Feed(w, CLoopbackCommodityDesk::ListFrame(2, "CME", "ES", {"MAR 09", "DEC 08"}));
    EXPECT_EQ(w->Tree().Roots(), (std::vector<std::string>{"NYBOT", "CME", "EUREX"}));
    EXPECT_EQ(w->Tree().Children("ES").size(), 2u);

    // The second option goes in at the selected row.
    w->Tree().Ctrl().SelectItem(w->Tree().Find("MAR 09"));
    w->Grid().SetSelectedRange(CCellRange(1, 0, 1, kColumnCount - 1));
    w->OnAddCommodity();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"ES_H09C", "ES_Z08C", ""}));

    // Deleting a selection that takes in the entry row leaves the entry row.
    w->Grid().SetSelectedRange(CCellRange(1, 0, 3, kColumnCount - 1));
    w->OnDeleteRows();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{""}));
    EXPECT_EQ(w->RecordCount(), 0u);
}

TEST_F(CommoditySorterTest, ATypedSymbolIsOnlySubscribed)
{
    CCommoditySorterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    LoadAndAdd(w);
    CGridCtrl& grid = w->Grid();
    const int column = w->GetColumnPosition(kSymbol);
    auto type = [&](const std::string& text) {
        const int row = grid.GetRowCount() - 1;
        grid.SetItemText(row, column, text);
        grid.SendGridNotify(GVN_ENDLABELEDIT, row, column);
        return row;
    };
    const int row = type("es_z08c");
    EXPECT_EQ(grid.GetItemText(row, column), "") << "a listed symbol empties the cell";
    type("ibm");
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"ES_Z08C", "ibm"})) << "kept as typed, no record";
    EXPECT_EQ(w->RecordCount(), 1u);
    EXPECT_EQ(m_facets.subscribed, std::vector<std::string>{"IBM level 1"}) << "only subscribed, in capitals";
    // The next commodity goes below the typed row, and an entry row follows it.
    w->Tree().Ctrl().SelectItem(w->Tree().Find("MAR 09"));
    w->OnAddCommodity();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"ES_Z08C", "ibm", "ES_H09C", ""}));
}

TEST_F(CommoditySorterTest, QuotesFillTheRowFlashTheLastAndBlinkTheHigh)
{
    static int64_t now = 5000;
    CCommoditySorterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetClock([] { return now; });
    LoadAndAdd(w);
    const std::string s = "ES_Z08C";
    const auto& colors = w->GetColors();
    auto feed = [&](const CMsgCommodityQuote& q) { w->OnMessage(&q); };

    feed(Quote(100.5f, 100.25f, 100.75f, 101, 99));
    EXPECT_EQ(w->GetCellText(s, kLast), "100.50");
    EXPECT_EQ(w->GetCellText(s, kBid), "100.25");
    EXPECT_EQ(w->GetCellText(s, kBidSize), "1,500");
    EXPECT_EQ(w->GetCellText(s, kBidAskSize), "1500 x 20");
    EXPECT_EQ(w->GetCellText(s, kVolume), "12,345");
    EXPECT_EQ(w->GetCellText(s, kLastVol), "3");
    EXPECT_EQ(w->GetCellText(s, kHigh), "101.00");
    EXPECT_EQ(w->GetCellText(s, kNet), "") << "never written";
    EXPECT_EQ(w->GetCellImage(s, kTick), 0) << "the first quote ticks up";
    EXPECT_EQ(w->GetCellBack(s, kLast), colors.Back(kRegular)) << "between bid and ask";

    // New High pair on the first tick, Regular on the next, Regular from 5 s on (the mark then goes).
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack(s, kHigh), colors.Back(kNewHigh));
    EXPECT_EQ(w->GetCellTextColor(s, kHigh), colors.Text(kNewHigh));
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack(s, kHigh), colors.Back(kRegular));
    now += 5;
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack(s, kHigh), colors.Back(kRegular));
    EXPECT_FALSE(w->HasHighMark(s));

    // An equal high does not renew the mark; high 0 leaves the cell.
    feed(Quote(100.5f, 100.25f, 100.75f, 101, 0));
    EXPECT_FALSE(w->HasHighMark(s));
    feed(Quote(100.5f, 100.25f, 100.75f, 0, 0));
    EXPECT_EQ(w->GetCellText(s, kHigh), "101.00");
    EXPECT_EQ(w->GetCellImage(s, kTick), 0) << "an equal last keeps the image";

    // A last at the bid: the Down Tick pair and a down arrow.
    feed(Quote(100.25f, 100.25f, 100.75f));
    EXPECT_EQ(w->GetCellBack(s, kLast), colors.Back(kDownTick));
    EXPECT_EQ(w->GetCellImage(s, kTick), 1);

    // A quote for a commodity not listed, or a short frame, changes nothing it should not.
    CMsgCommodityQuote other = Quote(1, 1, 1);
    other.SetSymbol("NQ");
    feed(other);
    CMsgCommodityQuote cut = Quote(200, 199, 201);
    cut.size = 70;  // ends inside the last price: bid and ask read 0
    feed(cut);
    EXPECT_EQ(w->GetCellText(s, kBid), "0");
}

TEST_F(CommoditySorterTest, RepeatedUpTicksFlashWhenFlashLastPrintIsOn)
{
    // Section 11 (Flash Last Print) on.
    std::string settings = ReplaceSettingsSection(WriteSorterSections("", SORTER_SECTIONS{}), 11, "1");
    settings = ReplaceSettingsSection(settings, 0, "0");
    CCommoditySorterDlg* w = Open(settings);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->GetOptions().flashLastPrint);
    LoadAndAdd(w);
    const std::string s = "ES_Z08C";
    const auto& colors = w->GetColors();
    auto feed = [&](const CMsgCommodityQuote& q) { w->OnMessage(&q); };
    feed(Quote(100, 99, 101));
    EXPECT_EQ(w->GetCellBack(s, kLast), colors.Back(kUpTick));
    feed(Quote(100.5f, 99, 101));
    EXPECT_EQ(w->GetCellBack(s, kLast), colors.Back(kRegular)) << "written Regular and queued";
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack(s, kLast), colors.Back(kUpTick));
}

TEST_F(CommoditySorterTest, QuotesAndListsFromANetworkThreadWhileTheInterfaceSortsAddsAndDrains)
{
    std::string settings = ReplaceSettingsSection(WriteSorterSections("", SORTER_SECTIONS{}), 11, "1");
    settings = ReplaceSettingsSection(ReplaceSettingsSection(settings, 6, "1"), 2, std::to_string(kLast));
    CCommoditySorterDlg* w = Open(ReplaceSettingsSection(settings, 0, "0"));
    ASSERT_NE(w, nullptr);
    LoadAndAdd(w);
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int i = 0; i < 3000; ++i) {
            CMsgCommodityQuote q = Quote(100 + static_cast<float>(i % 7), 99, 110, 100 + static_cast<float>(i % 11));
            SetField(q.option, i % 2 ? "DEC 08" : "MAR 09");
            w->OnMessage(&q);
            if (i % 500 == 0)
                Feed(w, CLoopbackCommodityDesk::ListFrame(2, "CME", "NQ", {"JUN 09", "SEP 09"}));
        }
        done = true;
    });
    bool added = false;
    while (!done) {
        w->DrainFlashQueues();
        w->ResortNow();
        if (!added && w->Tree().Find("MAR 09")) {
            w->Tree().Ctrl().SelectItem(w->Tree().Find("MAR 09"));
            w->OnAddCommodity();
            added = true;
        }
    }
    network.join();
    w->DrainFlashQueues();
    EXPECT_EQ(w->RecordCount(), 2u);
    EXPECT_FALSE(w->GetCellText("ES_Z08C", kLast).empty());
    EXPECT_EQ(w->Tree().Children("NQ").size(), 2u);
}

TEST_F(CommoditySorterTest, WritesSixteenSectionsAndTheColoursInFull)
{
    CCommoditySorterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    LoadAndAdd(w);
    WINDOW_SETTINGS saved = CloseAndSave(w);
    std::vector<std::string> sections;
    for (int k = 2; k <= 15; ++k)
        sections.push_back(GetSettingsSection(saved.columnSettings, k));
    // Header and drag and drop were written 1 before the set-up toggled them off: destroy writes 0.
    EXPECT_EQ(sections, (std::vector<std::string>{"-1", "0", "1", "1", "0", "0", "1", "0", "0", "0", "0", "1", "0",
                                                  "0"}));
    EXPECT_EQ(std::vector<std::string>(saved.symbolList.begin(), saved.symbolList.end()),
              (std::vector<std::string>{"ES_Z08C"}));

    // A colour text of two fields is stored with all 22.
    std::string text = saved.columnSettings;
    text = ReplaceSettingsSection(text, 1, "1,2");
    CCommoditySorterDlg* again = Open(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetColors().Back(kRegular), 2u);
    EXPECT_EQ(again->GetColors().Text(stocksorter::kPositive), 0x008000u);
    const std::string stored = GetSettingsSection(again->GetSettings()->columnSettings, 1);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 21) << stored;
}

}  // namespace
