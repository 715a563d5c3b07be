// The order imbalances window against the loopback server: opened from the main window's menu; the
// two requests with the trader id; rows from the answers and from unasked records; Refresh and a
// changed filter clear every imbalances window and ask again; Buy to Basket fills a basket window in
// the basket calling order; short frames change nothing.

#include "tests/session/LoopbackSession.h"
#include "tests/session/MainWindowSession.h"
#include "ScannersFixture.h"

#include <climits>

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DialogTemplate.h"
#include "protocol/ScannerRecords.h"
#include "session/WindowKinds.h"
#include "tools/CLoopbackScannerDesk.h"
#include "hotkeys/CommandType.h"
#include "platform/core/VirtualKeys.h"
#include "windows/common/IBasketOrderEntry.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CImbalancesFilterDlg.h"

// Drives the imbalances window through a real client session and checks what the server received
// and what the grid shows. A scripted desk on the loopback server answers the window's requests,
// and a fake window 280 writes down each basket call as text, so the order of calls can be
// compared as one list. The desk has to be scripted before a request goes out, because its answers
// come from the script. Network results arrive later and are waited for, while commands sent to a
// window are checked as soon as SendMessage returns.
void RegisterWindows_scanners();

namespace {

using sessiontest::WaitFor;

// 2008-12-31 09:30 in New York.
constexpr int32_t kMorning = 1230733800;

// Window 280 as the senders see it: it records the calls it gets.
class CFakeBasket : public sessiontest::CTestWindow, public IBasketOrderEntry {
public:
    using CTestWindow::CTestWindow;
    // One list shared by all instances, so a test can read the calls without holding the window,
    // even after it has closed. It outlives a test as well, which is why SetUp clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void SetSyncEntryPanel(bool on) override { Calls().push_back(on ? "sync on" : "sync off"); }
    void AddSymbol(const std::string& s, int, int) override { Calls().push_back("add " + s); }
    void ApplyOrderDefaults(const std::string& s, const std::string& side, int) override
    {
        Calls().push_back("defaults " + s + " " + side);
    }
    void SetSymbolQuantity(const std::string& s, const std::string& q) override { Calls().push_back("quantity " + s + q); }
    void RecalcPrices(float, bool, bool, bool) override { Calls().push_back("prices"); }
    void RefreshImbalances() override { Calls().push_back("imbalances"); }
    void ResortGrid() override { Calls().push_back("resort"); }
    // The flag becomes part of the text, so a caller passing false gives "totals" and fails a
    // comparison that expects "totals+count".
    void UpdateTotals(bool count) override { Calls().push_back(count ? "totals+count" : "totals"); }
    void LoadRowIntoEntry(int row) override { Calls().push_back("load " + std::to_string(row)); }
    void UpdateSubmitAllButton() override { Calls().push_back("submit all"); }
    void UpdateButtonStates() override { Calls().push_back("buttons"); }
};

void RegisterFakeBasket()
{
    DialogTemplate t;
    t.id = 280;
    t.caption = "Basket Order Entry";
    t.rect = RECT{0, 0, 120, 60};
    t.style = 0x00C00000 | 0x00080000;
    RegisterDialogTemplate(t);
    sessiontest::RegisterStandInWindow(280, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
        return new CFakeBasket(facets, settings, arg);
    });
}

class ImbalancesEndToEnd : public sessiontest::LoopbackSession {
protected:
    // The base SetUp comes first, and the desk is installed on the server before any test
    // connects. IBM is left as a basic record and GE is made a detail one, so the answers to both
    // kinds of request leave a row to check.
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_scanners();
        RegisterFakeBasket();
        CFakeBasket::Calls().clear();
        m_desk.Install(m_server);
        CLoopbackScannerDesk::IMBALANCE ibm;
        ibm.symbol = "IBM";
        ibm.market = 2;
        ibm.time = kMorning;
        ibm.imbalance = 25000;
        ibm.volume = 100000;
        m_desk.Script(ibm);
        // Copied from IBM, so market, time and the volume of 100000 carry over; only the fields
        // set below differ.
        CLoopbackScannerDesk::IMBALANCE ge = ibm;
        ge.symbol = "GE";
        ge.imbalance = -40000;
        ge.detail = true;
        ge.compact = true;
        ge.close = 12.5f;
        ge.initialImbalance = -30000;
        ge.initialTime = kMorning;
        ge.pairedVolume = 7000;
        ge.estimatedPrice = 12.75f;
        m_desk.Script(ge);
    }

    // A failed creation is only recorded here and may give null, so callers assert on the result.
    // Several imbalances windows can be open, hence the lookup of the last one rather than the
    // first.
    CImbalancesDlg* Open(int32_t closingMinimum = 10000)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_IMBALANCES;
        s.sorterFilter.closingImbalance = static_cast<uint32_t>(closingMinimum);
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<CImbalancesDlg*>(m_client->FindLastDialog(WT_IMBALANCES));
    }
    // Types of the imbalance requests the server got, in order.
    std::vector<int32_t> Requests() const
    {
        std::vector<int32_t> out;
        for (const CLoopbackServer::Bytes& f : m_server.Received(CONNECTION_DATA)) {
            // A frame shorter than the header would make the copy below read past its end.
            if (f.size() < sizeof(CMessage))
                continue;
            CMessage m;
            std::memcpy(static_cast<void*>(&m), f.data(), sizeof m);
            if (m.type == M_IMBALANCE || m.type == M_IMBALANCE_DETAIL)
                out.push_back(m.type);
        }
        return out;
    }
    // A symbol without a row gives an empty text instead of the header's, so a WaitFor on a cell
    // keeps polling until the row arrives.
    static std::string Cell(CImbalancesDlg* w, const std::string& symbol, int id)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string() : w->GetCellText(row, id);
    }

    CLoopbackScannerDesk m_desk;
};

TEST_F(ImbalancesEndToEnd, FillsRefreshesFiltersAndSendsToBasket)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Requests().size() >= 2; }));
    // The wait accepts two or more; this comparison then requires exactly two, the basic request
    // before the detail one.
    EXPECT_EQ(Requests(), (std::vector<int32_t>{M_IMBALANCE, M_IMBALANCE_DETAIL}));
    const auto basic = Sent<CMsgImbalance>(CONNECTION_DATA, M_IMBALANCE);
    ASSERT_FALSE(basic.empty());
    EXPECT_EQ(basic.front().userId, m_client->GetTraderId());
    EXPECT_EQ(Sent<CMsgImbalanceDetail>(CONNECTION_DATA, M_IMBALANCE_DETAIL).front().userId, m_client->GetTraderId());

    ASSERT_TRUE(WaitFor([&] { return Cell(w, "IBM", CImbalancesDlg::kRegInit) == "25,000" &&
                                     Cell(w, "GE", CImbalancesDlg::kCurrImbalance) == "-40,000"; }));
    EXPECT_EQ(Cell(w, "GE", CImbalancesDlg::kInitImbalance), "-30,000");
    EXPECT_EQ(Cell(w, "GE", CImbalancesDlg::kEstimatedPrice), "12.75");

    // Unasked records: an update and a new symbol.
    CLoopbackScannerDesk::IMBALANCE more;
    more.symbol = "IBM";
    more.market = 2;
    more.time = kMorning;
    more.imbalance = 26000;
    more.volume = 100000;
    m_desk.Send(more);
    // The same record goes out again with only symbol, form and amount changed. INT_MIN has no
    // positive int counterpart, so formatting that negated it before grouping the digits would
    // overflow.
    more.symbol = "XOM";
    more.compact = true;
    more.imbalance = INT_MIN;
    m_desk.Send(more);
    ASSERT_TRUE(WaitFor([&] { return Cell(w, "IBM", CImbalancesDlg::kRegCurr) == "26,000" &&
                                     Cell(w, "XOM", CImbalancesDlg::kRegInit) == "-2,147,483,648"; }));

    // Buy to Basket: the selected symbols reach the basket window in order.
    CGridCtrl& grid = w->Grid();
    const int ibmRow = w->FindKeyRow("IBM");
    const int geRow = w->FindKeyRow("GE");
    // Which of the two rows comes first depends on arrival, so min and max give a valid range
    // either way. The rows must be neighbours, or a third symbol would join the basket calls.
    grid.SetSelectedRange(std::min(ibmRow, geRow), 0, std::max(ibmRow, geRow), 16);
    w->SendMessage(WM_COMMAND, 33003, 0);
    const std::string first = grid.GetItemText(std::min(ibmRow, geRow), 0);
    const std::string second = grid.GetItemText(std::max(ibmRow, geRow), 0);
    // Entry panel syncing is off while symbols are added, and the grid-wide updates run once after
    // the last symbol, not once per symbol. The whole list is compared, so an extra call such as
    // "prices" fails too.
    EXPECT_EQ(CFakeBasket::Calls(),
              (std::vector<std::string>{"sync off", "add " + first, "defaults " + first + " BUY", "add " + second,
                                        "defaults " + second + " BUY", "sync on", "imbalances", "resort",
                                        "totals+count", "load 1", "submit all", "buttons"}));

    // A second window; Refresh clears both and asks again.
    CImbalancesDlg* other = Open();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(WaitFor([&] { return other->FindKeyRow("GE") > 0 && Requests().size() >= 4; }));
    const size_t before = Requests().size();
    // With the script empty, the answers to Refresh bring no rows back, so the windows stay
    // cleared.
    m_desk.ClearScript();
    w->SendMessage(WM_COMMAND, 33108, 0);
    // The used rows include the header row, so 1 means no symbols are left.
    EXPECT_EQ(w->GetUsedRows(), 1);
    EXPECT_EQ(other->GetUsedRows(), 1);
    // Two more requests, not four: one basic and detail pair serves both open windows.
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == before + 2; }));

    // A changed closing minimum through the filter dialog clears and asks again too.
    more.symbol = "NEW";
    // Scripted before OK is pressed, so the new requests find it. It keeps the time, compact form
    // and INT_MIN amount of the XOM record.
    m_desk.Script(more);
    w->SendMessage(WM_COMMAND, 33441, 0);
    CImbalancesFilterDlg* dialog = w->GetFilterDialog();
    ASSERT_NE(dialog, nullptr);
    // The window was opened with 10000; OK with unchanged values would keep the rows and send
    // nothing.
    dialog->SetDlgItemText(2020, "20000");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetSettings()->sorterFilter.closingImbalance, 20000u);
    // The count alone would only prove that the window asked; the NEW row proves that an answer
    // reached the cleared grid.
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == before + 4 && w->FindKeyRow("NEW") > 0; }))
        << Requests().size() << " requests, " << before << " before; rows " << w->GetUsedRows();
    EXPECT_EQ(w->FindKeyRow("IBM"), -1);

    // A frame shorter than its record is a stream out of step: the data connection fails over with a
    // line naming the frame, and the record shows nowhere.
    CMsgImbalanceRec cut;
    cut.SetSymbol("CUT");
    cut.market = 2;
    cut.imbalance = 50000;
    cut.time = kMorning;
    // The size field and the bytes sent agree, 44 - 8 = 36, so the frame is whole by its own count
    // and only too short for its record type. The amount of 50000 is over the minimum of 20000, so
    // the filter cannot be what keeps CUT out.
    cut.size = static_cast<int32_t>(sizeof(CMsgImbalanceRec)) - 8;
    CLoopbackServer::Bytes frame = CLoopbackServer::Frame(&cut, static_cast<size_t>(cut.size));
    m_server.SendToKind(CONNECTION_DATA, frame);
    EXPECT_TRUE(WaitFor([&] { return LogHas("a frame of type 306 claims 36 bytes, its record needs 44"); }));
    // Checked after the log line has appeared; before that, a missing row would prove nothing.
    EXPECT_EQ(w->FindKeyRow("CUT"), -1);
}

TEST_F(ImbalancesEndToEnd, BasketWithOnlyEmptySymbolsClosesItsWindow)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CImbalancesDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->FindKeyRow("GE") > 0 && w->FindKeyRow("IBM") > 0; }));
    // Spare rows only: the symbol cells are empty.
    const int spare = w->GetUsedRows();
    // Because the header is counted, the number of used rows is also the index of the first spare
    // row: with IBM and GE in rows 1 and 2 it is 3.
    w->Grid().SetSelectedRange(spare, 0, spare, 16);
    // Must exist before the command, since the question is asked while SendMessage runs.
    CScriptedAnswerer answers;
    w->SendMessage(WM_COMMAND, 33006, 0);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Please Select the Symbols to Sell to Basket!");
    // No symbol was added, yet syncing is switched back on, and none of the updates that follow a
    // filled basket run.
    EXPECT_EQ((CFakeBasket::Calls()), (std::vector<std::string>{"sync off", "sync on"}));
    EXPECT_TRUE(WaitFor([&] { return m_client->FindDialog(280) == nullptr; })) << "closed through the session";
}

class ImbalancesMenu : public sessiontest::MainWindowSession {};

TEST_F(ImbalancesMenu, OpensFromTheMainWindow)
{
    RegisterWindows_scanners();
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    main.SendMessage(WM_COMMAND, 33039, 0);
    // The same command again must open a second window, so the first and last lookups below return
    // different ones.
    main.SendMessage(WM_COMMAND, 33039, 0);
    auto* first = dynamic_cast<CImbalancesDlg*>(session->FindDialog(WT_IMBALANCES));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(session->FindLastDialog(WT_IMBALANCES), first) << "any number open";
    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace

namespace scannertest {
namespace {

// The keys and the basket message, and the double click's order ticket made by the session's registry on
// the symbol of the row.
TEST_F(ScannerWindowTest, KeysDoubleClickAndBasketWithoutSelection)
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
    // With nothing selected the question comes before any basket window is made, unlike a
    // selection of empty rows, which opens one and closes it again.
    EXPECT_EQ(m_client->FindDialog(280), nullptr);

    CGridCtrl& grid = w->Grid();
    // Records were fed in the order AAA, BBB, CCC, so CCC is in row 3, the last in use.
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
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(CMD_ADD_STOCK_SORTER_SYMBOL, 0x50));
    // The bound code 0x50 travels in the high word of the second argument. Without the binding,
    // Down would move the selection from row 1 to row 2.
    w->OnKey(VK_DOWN, static_cast<UINT>(0x50) << 16, 0);
    EXPECT_TRUE(grid.IsRowSelected(1));

    // Row 1 is still selected, so a ticket for BBB shows that the symbol comes from the row
    // clicked, not from the selection.
    grid.SendGridNotify(NM_DBLCLK, 2, 0);
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->GetSymbol(), "BBB");
}

}  // namespace
}  // namespace scannertest
