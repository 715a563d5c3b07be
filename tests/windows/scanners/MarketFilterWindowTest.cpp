// The market filter window made from stand-in facets (no session): filter ids, hits only while ready and only
// for its own id, at most 49 rows, ageing on a pinned clock, the colour section, the filter settings
// dialog and the colours dialog, and the filter kept in the settings block when the window closes.

#include "ScannerStandIns.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/MarketFilterCodes.h"
#include "protocol/ScannerRecords.h"
#include "session/SessionTime.h"
#include "settings/ProfileSettings.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/scanners/CMarketFilterColors.h"
#include "windows/scanners/CMarketFilterDlg.h"
#include "windows/scanners/CMarketFilterSettings.h"
#include "windows/scanners/CMarketFilterSettingsList.h"

namespace {

using scannertest::WaitFor;

// A hit the window accepts as it stands: flag set, market 52, the filter id the caller gives. Bid
// and ask lie a cent either side of last, so 10.5 gives 10.49 and 10.51. The tests of refused hits
// start from this record and spoil one field each. The SMA is fixed, so its column reads the same
// for each hit built here.
CMsgMarketFilterHit Hit(const std::string& symbol, int32_t filterId, float last = 10.5f, int32_t market = 52)
{
    CMsgMarketFilterHit h;
    h.SetSymbol(symbol);
    h.market = market;
    h.hit = 1;
    h.filterId = filterId;
    h.bid = last - 0.01f;
    h.ask = last + 0.01f;
    h.last = last;
    h.sma = 1234.5f;
    h.bidSize = 100;
    h.volume = 2500000;
    return h;
}

// A record with market 0 and no symbol, which the window takes as the answer to its subscription
// and not as a row. Until one arrives after SendRequest, hits are dropped.
CMsgMarketFilterHit Acknowledgement()
{
    CMsgMarketFilterHit h;
    h.market = 0;
    return h;
}

class MarketFilterWindowTest : public scannertest::ScannerStandInTest {
protected:
    void SetUp() override
    {
        scannertest::ScannerStandInTest::SetUp();
        g_serverTime = 0;
    }
    void TearDown() override
    {
        scannertest::ScannerStandInTest::TearDown();
        g_serverTime = 0;
    }

    // Builds the window from a settings record, as a saved layout would. For this window the
    // record's symbol carries the filter id as text: "1" brings back stored filter 1, while an
    // empty symbol makes a new window whose id stays 0 until its first request. The copy takes at
    // most one byte less than the array holds.
    CMarketFilterDlg* Open(const std::string& symbol = std::string(), int32_t subType = 0,
                           const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowType = subType;
        std::strncpy(record.symbol, symbol.c_str(), sizeof record.symbol - 1);
        record.columnSettings = columns;
        return Make<CMarketFilterDlg>(WT_MARKET_FILTER, record);
    }
    std::vector<CMsgMarketFilter>& Stored() { return m_facets.profile.layout.marketFilters; }

    // Subscribes and acknowledges, as the data server would.
    static void Subscribe(CMarketFilterDlg* w)
    {
        // The request has to come first, because SendRequest puts the window back to waiting and
        // would undo an earlier acknowledgement. The title is polled, as it may change only after
        // OnMessage has returned.
        w->SendRequest(1);
        const CMsgMarketFilterHit ack = Acknowledgement();
        w->OnMessage(&ack);
        EXPECT_TRUE(WaitFor([&] { return w->GetWindowText() == "Market Filter"; }));
    }
    static std::string Symbol(CMarketFilterDlg* w, int row) { return w->GetCellText(row, CMarketFilterDlg::kSymbol); }
    // Goes from column id to the column's present position, since a layout can move columns about.
    // Row 0 is the header, so the newest hit is row 1 while the grid is unsorted.
    static CGridCellBase* Cell(CMarketFilterDlg* w, int row, int id)
    {
        return w->Grid().GetCell(row, w->GetColumnPosition(id));
    }
};

TEST_F(MarketFilterWindowTest, NewWindowsGetIdsNoOtherWindowOrStoredFilterHolds)
{
    CMarketFilterDlg* first = Open();
    ASSERT_NE(first, nullptr);
    // An id is handed out by the first SendRequest, not on opening; 0 means the window has none
    // yet.
    EXPECT_EQ(first->GetFilterId(), 0);
    EXPECT_EQ(first->GetWindowText(), "Market Filter");
    first->SendRequest(1);
    EXPECT_EQ(first->GetFilterId(), 1);
    // The id is also written to the settings record as text, which is how a saved layout finds its
    // filter again.
    EXPECT_STREQ(first->GetSettings()->symbol, "1");
    EXPECT_EQ(first->GetWindowText(), "Market Filter - Wait...");
    EXPECT_EQ(first->Filter().subscribe, 1);
    EXPECT_EQ(first->Filter().filterId, 1);

    // A second new window while the first is open: 2, not the list size plus 1.
    CMarketFilterDlg* second = Open();
    ASSERT_NE(second, nullptr);
    second->SendRequest(1);
    EXPECT_EQ(second->GetFilterId(), 2);
    // Nothing is stored while the windows are open, so the 2 can't have come from the stored list:
    // the ids held by open windows count as well.
    EXPECT_TRUE(Stored().empty());
    CloseAndSave(first);
    CloseAndSave(second);
    ASSERT_EQ(Stored().size(), 2u);

    // A list holding only 2: 3.
    Stored().erase(Stored().begin());
    // Id 1 is now free and the list has one entry. Size plus 1 would give 2, which is taken, and
    // filling the gap would give 1; the expected 3 is one past the highest id held.
    ASSERT_EQ(Stored().front().filterId, 2);
    CMarketFilterDlg* third = Open();
    ASSERT_NE(third, nullptr);
    third->SendRequest(1);
    EXPECT_EQ(third->GetFilterId(), 3);
}

TEST_F(MarketFilterWindowTest, HitsWhileReadyForItsOwnIdNewestFirstAtMostFortyNine)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // The request is sent here without the Subscribe helper, because the test needs the gap
    // between request and acknowledgement to put a hit into.
    w->SendRequest(1);
    const CMsgMarketFilterHit early = Hit("EARLY", 1);
    w->OnMessage(&early);
    EXPECT_EQ(w->GetHitCount(), 0) << "a hit before the acknowledgement";
    const CMsgMarketFilterHit ack = Acknowledgement();
    w->OnMessage(&ack);
    EXPECT_TRUE(w->IsReady());
    EXPECT_TRUE(WaitFor([&] { return w->GetWindowText() == "Market Filter"; }));

    // Four hits follow that each break one condition: a foreign filter id, no hit flag, market 7
    // and a size of 91. The count is checked once after them, so a single one let through fails
    // the test.
    CMsgMarketFilterHit other = Hit("OTHER", 2);
    w->OnMessage(&other);
    CMsgMarketFilterHit flagless = Hit("NOFLAG", 1);
    flagless.hit = 0;
    w->OnMessage(&flagless);
    CMsgMarketFilterHit odd = Hit("ODD", 1, 1.0f, 7);
    w->OnMessage(&odd);
    CMsgMarketFilterHit shortHit = Hit("SHORT", 1);
    shortHit.size = 91;
    w->OnMessage(&shortHit);
    EXPECT_EQ(w->GetHitCount(), 0);

    const CMsgMarketFilterHit ibm = Hit("IBM", 1, 1234.5f);
    w->OnMessage(&ibm);
    const CMsgMarketFilterHit ge = Hit("GE", 1, 12.25f);
    w->OnMessage(&ge);
    ASSERT_EQ(w->GetHitCount(), 2);
    // GE arrived after IBM and stands above it, as each hit goes in at row 1.
    EXPECT_EQ(Symbol(w, 1), "GE");
    EXPECT_EQ(Symbol(w, 2), "IBM");
    EXPECT_EQ(w->GetCellText(2, CMarketFilterDlg::kLast), "1,234.50");
    // Volume is written without thousands separators, unlike the prices beside it.
    EXPECT_EQ(w->GetCellText(2, CMarketFilterDlg::kVolume), "2500000");
    EXPECT_EQ(w->GetCellText(2, CMarketFilterDlg::kSma), "1,234.50");
    EXPECT_EQ(w->Grid().GetRowCount(), 4) << "header, two hits and the empty row";
    EXPECT_NE(Cell(w, 1, CMarketFilterDlg::kBid)->GetFormat() & GRID_DT_CENTER, 0u);
    EXPECT_EQ(Cell(w, 1, CMarketFilterDlg::kSymbol)->GetFormat() & GRID_DT_CENTER, 0u);

    // With IBM and GE already there, 48 more make 50 hits, one over the limit of 49, so exactly
    // one has to go.
    for (int i = 0; i < 48; ++i) {
        const CMsgMarketFilterHit h = Hit("S" + std::to_string(i), 1);
        w->OnMessage(&h);
    }
    // Below the limit the grid has two rows more than hits, the header and an empty last row. At
    // 49 hits it has 50 rows: the empty row has given up its place.
    EXPECT_EQ(w->Grid().GetRowCount(), 50);
    EXPECT_EQ(w->GetHitCount(), 49);
    // S47 down to S0 fill rows 1 to 48, which leaves row 49 for GE.
    EXPECT_EQ(Symbol(w, 1), "S47");
    EXPECT_EQ(Symbol(w, 49), "GE") << "the oldest hit, IBM, went";

    // A new subscription empties the grid and waits again.
    w->SendRequest(1);
    // The header and the empty row are what remains of the 50.
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
    EXPECT_FALSE(w->IsReady());
    // Carries the right id and would have been taken a moment ago; the new request alone makes the
    // window refuse it, until the next acknowledgement.
    const CMsgMarketFilterHit late = Hit("LATE", 1);
    w->OnMessage(&late);
    EXPECT_EQ(w->GetHitCount(), 0);
}

// Up and Down link the symbol of the row selected before the key and leave the selection to the grid;
// a column layout names its columns in any case.
TEST_F(MarketFilterWindowTest, UpDownLinkTheRowSelectedBeforeTheKeyAndLayoutNamesIgnoreCase)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->GetSettings()->linkId = 1;
    // A reference, so symbols linked later in the test show up in it without fetching it again.
    const std::vector<std::string>& linked = m_facets.linked;
    Subscribe(w);
    for (const char* symbol : {"AAA", "BBB", "CCC"}) {
        const CMsgMarketFilterHit h = Hit(symbol, w->GetFilterId());
        w->OnMessage(&h);
    }
    // Newest first puts CCC in row 1, BBB in row 2 and AAA, the first to arrive, in row 3.
    ASSERT_EQ(Symbol(w, 3), "AAA");
    CGridCtrl& grid = w->Grid();

    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_TRUE(linked.empty()) << "nothing selected: nothing linked";
    // The arguments run first row, first column, last row, last column, so this selects the whole
    // of row 3.
    grid.SetSelectedRange(3, 0, 3, CMarketFilterDlg::kColumnCount - 1);
    // OnKey is called directly, so no grid handles the key and the selection stays on row 3. Down
    // and Up therefore both link AAA; a window that worked out the target row itself would link a
    // neighbour.
    w->OnKey(VK_DOWN, 0, 0);
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(linked, (std::vector<std::string>{"AAA", "AAA"})) << "the row selected before the key";
    EXPECT_TRUE(grid.IsRowSelected(3)) << "the window itself moves nothing";
    // The range starts at column 1 and leaves out the Symbol cell in column 0. Without that cell
    // the row doesn't count as selected for linking, so the list stays at two.
    grid.SetSelectedRange(2, 1, 2, CMarketFilterDlg::kColumnCount - 1);
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(linked.size(), 2u) << "the Symbol cell is not selected";

    // A layout is a run of name and width pairs, and their order gives the positions: Symbol goes
    // to 0 and Last to 1. The names are matched in any case, yet the section reads back exactly as
    // given.
    w->ApplyColumnSettings("SYMBOL,60,last,50");
    EXPECT_EQ(w->GetColumnPosition(CMarketFilterDlg::kSymbol), 0);
    EXPECT_EQ(w->GetColumnPosition(CMarketFilterDlg::kLast), 1) << "\"last\" names the Last column";
    EXPECT_GT(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(w->GetSettingsSection(0), "SYMBOL,60,last,50");
    // The new hit lands in row 1, and its 7.5 must turn up in column 1, where the layout has just
    // put Last. A write by fixed column number would miss it.
    const CMsgMarketFilterHit later = Hit("DDD", w->GetFilterId(), 7.5f);
    w->OnMessage(&later);
    EXPECT_EQ(grid.GetItemText(1, 1), "7.50") << "a hit writes Last where it now stands";
}

// A new hit goes in on top; the row the trader selected stays selected where it moved to.
TEST_F(MarketFilterWindowTest, AHitKeepsTheTradersSelectionOnItsRow)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->SendRequest(1);
    const CMsgMarketFilterHit ack = Acknowledgement();
    w->OnMessage(&ack);
    for (const char* symbol : {"IBM", "GE"}) {
        const CMsgMarketFilterHit h = Hit(symbol, 1);
        w->OnMessage(&h);
    }
    ASSERT_EQ(Symbol(w, 2), "IBM");
    const int columns = w->Grid().GetColumnCount();
    w->Grid().SetSelectedRange(2, 0, 2, columns - 1);
    // The grid counts selected cells, not rows, so one whole row counts as the number of columns.
    ASSERT_EQ(w->Grid().GetSelectedCount(), columns);

    const CMsgMarketFilterHit fresh = Hit("NEW", 1);
    w->OnMessage(&fresh);
    ASSERT_EQ(Symbol(w, 1), "NEW");
    ASSERT_EQ(Symbol(w, 3), "IBM");
    // The insert moves IBM from row 2 to row 3. An unchanged count, together with each cell of row
    // 3 being selected, proves that nothing stayed selected in row 2, where GE now stands.
    EXPECT_EQ(w->Grid().GetSelectedCount(), columns);
    for (int column = 0; column < columns; ++column)
        EXPECT_TRUE(w->Grid().IsCellSelected(3, column)) << column;
}

// Hits arrive on a feeder thread while the test's thread ages, redraws and resubscribes. What is
// checked at the end is what holds however the two interleave: the row limit, and rows whose cells
// belong together.
TEST_F(MarketFilterWindowTest, FeederAgainstAgeingSortsAndNewSubscriptions)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    Subscribe(w);
    w->SendMessage(WM_COMMAND, 32991, 0);  // header sorting on
    // A click on the Last header in row 0 sorts by price, so new hits must find their place among
    // sorted rows. Nothing below relies on the order of arrival.
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, CMarketFilterDlg::kLast), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread feeder([&] {
        for (int n = 0; !stop.load(); ++n) {
            const CMsgMarketFilterHit h = Hit("F" + std::to_string(n % 97), 1, static_cast<float>(n % 50));
            w->OnMessage(&h);
            // The main thread's requests put the window back to waiting, and hits are dropped from
            // then on. An acknowledgement after every 64 hits, at n = 63, 127 and so on, gets it
            // going again without the two threads having to agree on when.
            if (n % 64 == 63) {
                const CMsgMarketFilterHit ack = Acknowledgement();
                w->OnMessage(&ack);
            }
            sent.store(n);
        }
    });
    for (int i = 0; i < 60; ++i) {
        // Seven seconds a pass takes the clock 413 seconds on by the last one, so rows that stay
        // long enough pass through the age bands while hits come in.
        g_serverTime = 1700000000 + i * 7;
        w->Tick();
        w->Grid().RedrawAll();
        // Passes 19, 39 and 59 empty the grid under the feeder; the last of them is also the last
        // pass of the loop.
        if (i % 20 == 19)
            w->SendRequest(1);
        // The condition is never true, so the call waits out its short limit and serves as a pause
        // between passes.
        WaitFor([] { return false; }, 5);
    }
    const int seen = sent.load();
    // The last pass has just emptied the grid. More than 200 further messages hold at least three
    // acknowledgements, one in every 64, so the window has had the chance to become ready and fill
    // up again before the feeder stops.
    ASSERT_TRUE(WaitFor([&] { return sent.load() > seen + 200; }));
    stop.store(true);
    // Joined before the checks, so that the row count and the cells can't change between one read
    // and the next.
    feeder.join();
    w->Tick();
    // At most 49 hits, each row written whole (every cell stamped with its row's symbol).
    EXPECT_LE(w->GetHitCount(), CMarketFilterDlg::kMaxHits);
    EXPECT_LE(w->Grid().GetRowCount(), CMarketFilterDlg::kMaxHits + 2);
    for (int r = 1; r <= w->GetHitCount(); ++r) {
        const std::string symbol = Symbol(w, r);
        // Finding "F" at position 0 is a test for the prefix. It also fails on an empty symbol, so
        // a blank row counted as a hit is caught.
        EXPECT_EQ(symbol.rfind("F", 0), 0u) << "row " << r;
        for (int id = 1; id < CMarketFilterDlg::kColumnCount; ++id)
            EXPECT_EQ(Cell(w, r, id)->GetKeyText(), symbol) << "row " << r << " column " << id;
    }
}

TEST_F(MarketFilterWindowTest, RowsAgeThroughTheBandsOnThePinnedClock)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    Subscribe(w);
    const MARKET_FILTER_COLORS& colors = w->GetFilterColors();
    const int64_t t0 = 1700000000;
    // Set before the hit arrives, because a row's age is measured from the clock at its arrival.
    g_serverTime = t0;
    const CMsgMarketFilterHit old = Hit("OLD", 1);
    w->OnMessage(&old);
    // This tick does a second job: it uses up the mark that a hit has come in since the last tick.
    // The first step below would otherwise skip row 1, as the end of this test shows.
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CMarketFilterDlg::kLast)->GetBackClr(), colors.back[0]) << "not yet a second old";

    // Each item is an index into the text and background pairs. Pair 0 is the plain row and pair 1
    // the selection, so ageing starts at 2. The ages sit on the edges of the bands: 10 seconds is
    // still item 2 and 11 is item 3; 90 is still 5 and 91 is 6, which has no upper end.
    struct Step {
        int64_t age;
        int item;
    } steps[] = {{1, 2}, {10, 2}, {11, 3}, {31, 4}, {61, 5}, {90, 5}, {91, 6}, {400, 6}};
    for (const Step& s : steps) {
        // Moving the pinned clock is all it takes to age a row, so 400 seconds cost no waiting.
        g_serverTime = t0 + s.age;
        w->Tick();
        for (int id = 0; id < CMarketFilterDlg::kColumnCount; ++id) {
            EXPECT_EQ(Cell(w, 1, id)->GetBackClr(), colors.back[s.item]) << "age " << s.age << " column " << id;
            EXPECT_EQ(Cell(w, 1, id)->GetTextClr(), colors.text[s.item]) << "age " << s.age << " column " << id;
        }
    }
    // A band is applied once: a cell whose background already matches keeps its text colour.
    Cell(w, 1, CMarketFilterDlg::kBid)->SetTextClr(0x123456);
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CMarketFilterDlg::kBid)->GetTextClr(), 0x123456u);

    // With hits since the last tick the newest row waits: the old row moved to row 2 and still ages.
    const CMsgMarketFilterHit fresh = Hit("FRESH", 1);
    w->OnMessage(&fresh);
    // FRESH arrived while the clock stood at t0 + 400, so it is now 600 seconds old and due for
    // item 6. If row 1 keeps its marker colour, it is because the row was skipped and not because
    // it was too young.
    g_serverTime = t0 + 1000;
    Cell(w, 1, CMarketFilterDlg::kLast)->SetBackClr(0x010101);
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CMarketFilterDlg::kLast)->GetBackClr(), 0x010101u) << "row 1 skipped this tick";
    // No hit has come in since the previous tick, so this one starts at row 1 and paints it.
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CMarketFilterDlg::kLast)->GetBackClr(), colors.back[6]);
}

TEST_F(MarketFilterWindowTest, ColourSectionWithThirteenValues)
{
    const std::string thirteen = "1,2,3,4,5,6,7,8,9,10,11,12,13";
    // Sections are separated by semicolons: columns first, colours second. Thirteen values make
    // six full pairs and the text colour of the seventh, so one background is missing.
    CMarketFilterDlg* w = Open("", 0, "Symbol,60;" + thirteen + ";-1;1;1;1;1;1;");
    ASSERT_NE(w, nullptr);
    const std::string section = GetSettingsSection(w->GetSettings()->columnSettings, 1);
    // The missing fourteenth value is filled from the default, 16744640, which is 0xFF80C0, the
    // background of item 6. The thirteen given values are kept.
    EXPECT_EQ(section, thirteen + ",16744640") << "rewritten from the members";
    const CGridCellBase* cell = w->Grid().GetDefaultCell(false, false);
    // Values 1 and 2 are pair 0, the plain text and background; 3 and 4 are pair 1, used for
    // selected cells.
    EXPECT_EQ(cell->GetTextClr(), 1u);
    EXPECT_EQ(cell->GetBackClr(), 2u);
    EXPECT_EQ(cell->GetSelTextClr(), 3u);
    EXPECT_EQ(cell->GetSelBackClr(), 4u);
}

TEST_F(MarketFilterWindowTest, ColoursDialogHandsBackFourteenValuesOnOkOnly)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::string before = GetSettingsSection(w->GetSettings()->columnSettings, 1);
    // The ten values are the pairs of items 2 to 6, text before background: 32768 is 0x008000 and
    // 53456 is 0x00D0D0. The first four, for plain and selected cells, aren't pinned here.
    EXPECT_NE(before.find(",32768,53456,0,37072,0,8421631,0,16711935,0,16744640"), std::string::npos) << before;

    w->SendMessage(WM_COMMAND, 32987, 0);
    CMarketFilterColors* dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    w->SendMessage(WM_COMMAND, 32987, 0);
    EXPECT_EQ(w->GetColorsDialog(), dialog) << "one dialog per window";
    EXPECT_EQ(dialog->TextButton(2).m_crText, 0x008000u);
    EXPECT_EQ(dialog->BackButton(2).m_crFace, 0x00D0D0u);
    EXPECT_EQ(dialog->BackButton(6).m_crFace, 0xFF80C0u);
    // The dialog writes its colours in the same order and form as the settings section, so the two
    // texts can be compared directly.
    EXPECT_EQ(dialog->FormatColors(), before);

    // A new background for "30 - 60 Sec": both its buttons; Cancel keeps the window's colours.
    CScriptedAnswerer answers;
    // The click below opens a colour picker that takes its answer from this queue, so the answer
    // has to be pushed before the click.
    ModalAnswer picked;
    picked.result = IDOK;
    picked.color = 0x00AA00;
    answers.Push(picked);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1911, BN_CLICKED), 0);
    // Each item has a text button and a background button, and both show the item's background as
    // their face. A new background must therefore reach the two of them, while the text colour
    // stays 0.
    EXPECT_EQ(dialog->TextButton(4).m_crFace, 0x00AA00u);
    EXPECT_EQ(dialog->BackButton(4).m_crFace, 0x00AA00u);
    EXPECT_EQ(dialog->TextButton(4).m_crText, 0u);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The dialog is gone after Cancel, and the old pointer with it; the test fetches a new one
    // after reopening.
    EXPECT_EQ(w->GetColorsDialog(), nullptr);
    EXPECT_EQ(GetSettingsSection(w->GetSettings()->columnSettings, 1), before);

    // The same pick and OK: the window takes the pair.
    w->SendMessage(WM_COMMAND, 32987, 0);
    dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    // Pushed again, because the first pick used up the earlier answer.
    answers.Push(picked);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1911, BN_CLICKED), 0);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetColorsDialog(), nullptr);
    EXPECT_EQ(w->GetFilterColors().back[4], 0x00AA00u);
    // 0x00AA00 is 43520 in decimal. The 0 before it is the text colour of item 4, unchanged, so
    // the match covers the pair.
    EXPECT_NE(GetSettingsSection(w->GetSettings()->columnSettings, 1).find(",0,43520,"), std::string::npos);
}

class MarketFilterSettingsTest : public MarketFilterWindowTest {
protected:
    // Opens the settings dialog through the window's menu command. A failed ASSERT in here ends
    // this helper but not the test that called it.
    void OpenSettings()
    {
        m_window = Open();
        ASSERT_NE(m_window, nullptr);
        m_window->SendMessage(WM_COMMAND, 33274, 0);
        m_dialog = m_window->GetSettingsDialog();
        ASSERT_NE(m_dialog, nullptr);
    }
    CComboBox* Combo(UINT id) { return static_cast<CComboBox*>(m_dialog->GetDlgItem(static_cast<int>(id))); }
    // Chooses a code in a list as the user does: the selection, then its change notice.
    void Choose(UINT id, int32_t code)
    {
        // A code that isn't in the list leaves the selection as it was, and the change notice
        // still goes out. The lists depend on earlier choices, so the order is first indicator,
        // action, second indicator.
        CComboBox* combo = Combo(id);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int32_t>(combo->GetItemData(i)) == code)
                combo->SetCurSel(i);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    std::vector<std::string> Names(UINT id)
    {
        std::vector<std::string> out;
        for (int i = 0; i < Combo(id)->GetCount(); ++i)
            out.push_back(Combo(id)->GetLBText(i));
        return out;
    }
    bool Shown(UINT id) { return m_dialog->GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
    // Window rectangles share one coordinate system, so the left edge of one control can be
    // compared with the right edge of another.
    RECT Place(UINT id)
    {
        RECT r{};
        m_dialog->GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
        return r;
    }
    void Command(UINT id) { m_dialog->SendMessage(WM_COMMAND, id, 0); }
    // Clicks the box and so toggles it, and the dialog's own rules for boxes that affect each
    // other run as they do for a user. A second call on the same box turns it back.
    void Check(UINT id) { static_cast<CButton*>(m_dialog->GetDlgItem(static_cast<int>(id)))->Click(); }
    bool Checked(UINT id) { return m_dialog->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED; }
    // Reads the stored criteria and puts them into words, so it says nothing about what is painted
    // on the screen.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (const MARKET_FILTER_CRITERION& c : m_dialog->GetList()->Criteria())
            out.push_back(CMarketFilterSettingsList::GetCriterionText(c));
        return out;
    }

    CMarketFilterDlg* m_window = nullptr;
    // Stale once Subscribe has closed the dialog; a test that goes on has to fetch it from the
    // window again.
    CMarketFilterSettings* m_dialog = nullptr;
};

TEST_F(MarketFilterSettingsTest, BetweenShowsTheValueRangeAndRefusesEqualBounds)
{
    OpenSettings();
    EXPECT_TRUE(Shown(CMarketFilterSettings::kFirstIndicator));
    // The editor opens up step by step: the action appears once a first indicator has been chosen.
    EXPECT_FALSE(Shown(CMarketFilterSettings::kAction));
    Choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
    EXPECT_TRUE(Shown(CMarketFilterSettings::kAction));
    EXPECT_FALSE(Shown(CMarketFilterSettings::kFirstDays));
    // Last needs no days, so the action moves up to the indicator with a gap of 4.
    EXPECT_EQ(Place(CMarketFilterSettings::kAction).left, Place(CMarketFilterSettings::kFirstIndicator).right + 4);

    Choose(CMarketFilterSettings::kAction, MA_BETWEEN);
    EXPECT_FALSE(Shown(CMarketFilterSettings::kSecondIndicator));
    // Between compares with two numbers, so the second indicator is set to Value and hidden, and
    // the lower bound takes its place next to the action.
    EXPECT_EQ(Combo(CMarketFilterSettings::kSecondIndicator)->GetLBText(Combo(CMarketFilterSettings::kSecondIndicator)->GetCurSel()),
              "Value");
    EXPECT_TRUE(Shown(CMarketFilterSettings::kValueFrom));
    EXPECT_TRUE(Shown(CMarketFilterSettings::kValue));
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kValueFromLabel), "Value from:");
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kValueLabel), "Value To:");
    EXPECT_EQ(Place(CMarketFilterSettings::kValueFrom).left, Place(CMarketFilterSettings::kAction).right + 4);
    EXPECT_EQ(Place(CMarketFilterSettings::kValue).left, Place(CMarketFilterSettings::kValueFrom).right + 4);

    // Has to exist before Add, so that the refusal is recorded here and can be read back through
    // Asked.
    CScriptedAnswerer answers;
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValueFrom, "5");
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, "5");
    Command(CMarketFilterSettings::kAdd);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Not allowed!");
    EXPECT_NE(answers.Asked()[0].style & MB_ICONERROR, 0u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kValue), "5") << "the editor keeps its contents";

    // Only the upper bound changes. The count of questions stays at 1, which shows that 5 to 6
    // goes through without a message.
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, "6");
    Command(CMarketFilterSettings::kAdd);
    EXPECT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Last between 5.000000 and 6.000000"}));
}

TEST_F(MarketFilterSettingsTest, SecondIndicatorListsAndPeriods)
{
    OpenSettings();
    Choose(CMarketFilterSettings::kFirstIndicator, MI_BID);
    // Bid is compared with the other prices and never with itself, and a size below only with
    // sizes. Value closes both lists.
    EXPECT_EQ(Names(CMarketFilterSettings::kSecondIndicator),
              (std::vector<std::string>{"Ask", "Last", "Open", "Close", "High", "Low", "SMA", "Value"}));
    Choose(CMarketFilterSettings::kFirstIndicator, MI_BID_SIZE);
    EXPECT_EQ(Names(CMarketFilterSettings::kSecondIndicator), (std::vector<std::string>{"Ask Size", "Last Size", "Value"}));

    Choose(CMarketFilterSettings::kFirstIndicator, MI_SMA);
    EXPECT_TRUE(Shown(CMarketFilterSettings::kFirstDays));
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kFirstDaysLabel), "Days");
    // SMA needs a number of days, so that field comes between the indicator and the action, which
    // moves right to make room.
    EXPECT_EQ(Place(CMarketFilterSettings::kAction).left, Place(CMarketFilterSettings::kFirstDays).right + 4);
    Choose(CMarketFilterSettings::kAction, MA_ABOVE);
    EXPECT_TRUE(Shown(CMarketFilterSettings::kSecondIndicator));
    Choose(CMarketFilterSettings::kSecondIndicator, MI_LAST);
    EXPECT_TRUE(Shown(CMarketFilterSettings::kMathOperation));
    // The operand stays hidden until an operation is chosen, as there is nothing yet to apply it
    // to.
    EXPECT_FALSE(Shown(CMarketFilterSettings::kOperand));
    Choose(CMarketFilterSettings::kMathOperation, MO_PLUS);
    EXPECT_TRUE(Shown(CMarketFilterSettings::kOperand));

    CScriptedAnswerer answers;
    m_dialog->SetDlgItemText(CMarketFilterSettings::kFirstDays, "1");
    Command(CMarketFilterSettings::kAdd);
    ASSERT_EQ(answers.Asked().size(), 1u) << "SMA over one day";
    // Two days is accepted where one was refused, which puts the lower limit between them.
    m_dialog->SetDlgItemText(CMarketFilterSettings::kFirstDays, "2");
    m_dialog->SetDlgItemText(CMarketFilterSettings::kOperand, "0");
    Command(CMarketFilterSettings::kAdd);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SMA(2) above Last"})) << "an operand of 0 shows no math part";
    EXPECT_EQ(m_dialog->GetList()->Criteria()[0].mathOperation, MO_PLUS) << "but the operation is stored";
}

TEST_F(MarketFilterSettingsTest, BoxesLimitsAndUnreadableNumbers)
{
    OpenSettings();
    EXPECT_TRUE(Checked(CMarketFilterSettings::kNyse)) << "a filter with no exchange starts on NYSE";
    EXPECT_FALSE(Checked(CMarketFilterSettings::kNasdaq));
    // At least one exchange stays checked: clearing NYSE turns NASDAQ on, and clearing NASDAQ
    // turns NYSE back on. Both may be on together.
    Check(CMarketFilterSettings::kNyse);
    EXPECT_FALSE(Checked(CMarketFilterSettings::kNyse));
    EXPECT_TRUE(Checked(CMarketFilterSettings::kNasdaq));
    Check(CMarketFilterSettings::kNasdaq);
    EXPECT_TRUE(Checked(CMarketFilterSettings::kNyse));
    // The tick boxes exclude each other, so checking Down clears Up.
    Check(CMarketFilterSettings::kTickUp);
    Check(CMarketFilterSettings::kTickDown);
    EXPECT_FALSE(Checked(CMarketFilterSettings::kTickUp));
    EXPECT_TRUE(Checked(CMarketFilterSettings::kTickDown));

    // A number that does not read stops Add; the editor stays as it is.
    CScriptedAnswerer answers;
    Choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
    Choose(CMarketFilterSettings::kAction, MA_ABOVE);
    Choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, "abc");
    Command(CMarketFilterSettings::kAdd);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kValue), "abc");
    // How many messages an unreadable number brings isn't fixed here, only that there is one and
    // that it isn't the refusal text. The count is kept to show later that the eleventh Add stays
    // silent.
    const size_t told = answers.Asked().size();
    EXPECT_GE(told, 1u);
    for (const ModalQuestion& q : answers.Asked())
        EXPECT_NE(q.text, "Not allowed!");

    // Ten rows at most: the eleventh Add does nothing at all.
    for (int i = 1; i <= 11; ++i) {
        Choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
        Choose(CMarketFilterSettings::kAction, MA_ABOVE);
        Choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
        // The first pass also replaces the "abc" left in the editor.
        m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, std::to_string(i));
        Command(CMarketFilterSettings::kAdd);
    }
    EXPECT_EQ(Rows().size(), 10u);
    EXPECT_EQ(answers.Asked().size(), told);
}

// The criterion added shows as a row of the Preview list on the screen.
TEST_F(MarketFilterSettingsTest, AnAddedCriterionShowsInThePreviewList)
{
    OpenSettings();
    // The pixels are read from the list's window, so the dialog has to be on the screen.
    m_dialog->ShowWindow(SW_SHOW);
    Choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
    Choose(CMarketFilterSettings::kAction, MA_ABOVE);
    Choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, "10");
    Command(CMarketFilterSettings::kAdd);
    ASSERT_EQ(Rows().size(), 1u);

    CWnd* list = m_dialog->GetList();
    RECT area{};
    list->GetClientRect(&area);
    // Dark text pixels in the first row of the list.
    auto darkPixels = [&] {
        // A capture that fails counts as no dark pixels, so the polling below simply tries again.
        CBitmap shot;
        if (!shot.CaptureWindow(list))
            return 0;
        int dark = 0;
        // Inside the frame, over the first row's height.
        for (int y = 2; y < 16 && y < area.bottom - 2; ++y)
            for (int x = 2; x < area.right - 2; ++x) {
                const COLORREF c = shot.GetPixel(x, y);
                // Dark means that red, green and blue are each below 96, which takes in black text
                // and its darker edges but not a light background.
                if (c != CLR_NONE && GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96)
                    ++dark;
            }
        return dark;
    };
    // Painting may come some time after Add, so the count is polled. Asking for more than 20
    // pixels keeps a few stray dark ones from passing as text.
    EXPECT_TRUE(WaitFor([&] { return darkPixels() > 20; })) << darkPixels();
}

TEST_F(MarketFilterSettingsTest, RowClickChangeDeleteAndSubscribe)
{
    OpenSettings();
    for (const char* value : {"10", "20", "30"}) {
        Choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
        Choose(CMarketFilterSettings::kAction, MA_ABOVE);
        Choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
        m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, value);
        Command(CMarketFilterSettings::kAdd);
    }
    ASSERT_EQ(Rows().size(), 3u);
    // Change with no picked row does nothing.
    Command(CMarketFilterSettings::kChange);
    EXPECT_EQ(Rows().size(), 3u);

    // Stands in for a click on the second row. The message names the row by its item data and not
    // by its index, and the dialog finds index 1 from that.
    m_dialog->SendMessage(CMarketFilterSettingsList::kMsgRowClicked,
                          reinterpret_cast<WPARAM>(m_dialog->GetList()->GetItem(1)->m_pData), 0);
    EXPECT_EQ(m_dialog->GetPickedRow(), 1);
    // Only the leading digits are compared, so the number of decimals the editor shows doesn't
    // matter.
    EXPECT_EQ(m_dialog->GetDlgItemText(CMarketFilterSettings::kValue).substr(0, 2), "20");
    Choose(CMarketFilterSettings::kAction, MA_BELOW);
    Choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
    m_dialog->SetDlgItemText(CMarketFilterSettings::kValue, "25");
    Command(CMarketFilterSettings::kChange);
    // Change replaces the row where it stands, so the order of the criteria is kept.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Last above 10.000000", "Last below 25.000000", "Last above 30.000000"}));
    // The changed row stays selected, and the Delete that follows depends on it.
    EXPECT_TRUE(m_dialog->GetList()->GetItem(1)->m_bSelected);

    // Delete takes the selected row.
    Command(CMarketFilterSettings::kDelete);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Last above 10.000000", "Last above 30.000000"}));

    Check(CMarketFilterSettings::kTickUp);
    Check(CMarketFilterSettings::kNasdaq);
    // Subscribe copies the rows and boxes into the window's filter and sends the request, which
    // also gives this new window its id 1.
    Command(CMarketFilterSettings::kSubscribe);
    EXPECT_EQ(m_window->GetSettingsDialog(), nullptr) << "Subscribe closes the dialog";
    const CMsgMarketFilter& f = m_window->Filter();
    EXPECT_EQ(f.count, 2);
    // The deleted row left no gap: 30 has moved up from the third place to the second.
    EXPECT_EQ(double{f.criteria[1].value}, 30.0);
    EXPECT_EQ(f.tickCondition, 1);
    EXPECT_EQ(f.nyse, 1);
    EXPECT_EQ(f.nasdaq, 1);
    EXPECT_EQ(f.subscribe, 1);
    EXPECT_EQ(m_window->GetFilterId(), 1);
    EXPECT_EQ(m_window->GetWindowText(), "Market Filter - Wait...");

    // Reopened, the dialog shows the filter; Reset and Subscribe close it and change nothing.
    m_window->SendMessage(WM_COMMAND, 33274, 0);
    // Fetched again, since the first dialog was closed by Subscribe.
    m_dialog = m_window->GetSettingsDialog();
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(Checked(CMarketFilterSettings::kTickUp));
    // Reset clears the dialog but not the window's filter, and puts the boxes back to the starting
    // state with NYSE alone.
    Command(CMarketFilterSettings::kReset);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Checked(CMarketFilterSettings::kNyse));
    EXPECT_FALSE(Checked(CMarketFilterSettings::kNasdaq));
    EXPECT_FALSE(Checked(CMarketFilterSettings::kTickUp));
    Command(CMarketFilterSettings::kSubscribe);
    EXPECT_EQ(m_window->GetSettingsDialog(), nullptr);
    // With no rows, Subscribe closes the dialog without copying anything, so the boxes that Reset
    // changed don't reach the filter either: NASDAQ is still on.
    EXPECT_EQ(m_window->Filter().count, 2);
    EXPECT_EQ(m_window->Filter().nasdaq, 1);
}

TEST_F(MarketFilterWindowTest, ClosingStoresTheFilterAndTheLayoutFindsItAgain)
{
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // The filter is filled in directly, without the dialog, and before the request, so that it is
    // in place when the window is subscribed.
    w->Filter().count = 1;
    w->Filter().nyse = 1;
    w->Filter().criteria[0].firstIndicator = MI_LAST;
    w->Filter().criteria[0].action = MA_ABOVE;
    w->Filter().criteria[0].secondIndicator = MI_VALUE;
    w->Filter().criteria[0].value = 10;
    Subscribe(w);
    // Both dialogs are left open on purpose, so that closing the window has to deal with them as
    // well.
    w->SendMessage(WM_COMMAND, 33274, 0);
    w->SendMessage(WM_COMMAND, 32987, 0);
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    EXPECT_STREQ(saved.symbol, "1");
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].filterId, 1);
    EXPECT_EQ(Stored()[0].count, 1);
    // The window's own filter had subscribe set to 1 by the request. The stored copy has that and
    // the trader id at 0, so the settings keep the filter itself and not the state of the session.
    EXPECT_EQ(Stored()[0].subscribe, 0);
    EXPECT_EQ(Stored()[0].traderId, 0);

    // A window that never subscribed stores its empty filter under id 0.
    CMarketFilterDlg* empty = Open();
    ASSERT_NE(empty, nullptr);
    CloseAndSave(empty);
    ASSERT_EQ(Stored().size(), 2u);
    EXPECT_EQ(Stored()[1].filterId, 0);

    // Two filters are stored by now, and the saved symbol "1" has to pick the right one of them.
    CMarketFilterDlg* again = Open(saved.symbol, 0, saved.columnSettings);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFilterId(), 1);
    EXPECT_EQ(again->Filter().count, 1);
    EXPECT_EQ(double{again->Filter().criteria[0].value}, 10.0);
    // The test sends no request for this window. The waiting title shows that a window opened with
    // a stored filter subscribes by itself, and it is polled because that may happen after Open
    // returns.
    EXPECT_TRUE(WaitFor([&] { return again->GetWindowText() == "Market Filter - Wait..."; })) << "subscribed again";
}

}  // namespace
