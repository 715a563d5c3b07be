// The index arbitrage window's commands against the loopback server: an overnight positions file read
// by the order desk as done client executions, Reverse Wave after partial fills, and GO FLAT that first
// asks to remove the filters. Its basket has a name of its own: the wave sets of the process outlive a test.

#include "tests/windows/indexarb/IndexArbFixture.h"

#include "tests/session/LoopbackSession.h"

#include <cstring>
#include <filesystem>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/common/WindowTypes.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/indexarb/CReverseDlg.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "windows/orderentry/CGoFlatDlg.h"

namespace indexarbtest {
namespace {

namespace fs = std::filesystem;
using sessiontest::WaitFor;

// Runs the real window and client session against a loopback server and judges each command by the
// records that arrive there. The fixture writes the ARB basket file, starts the session and
// installs an order desk that answers orders with m_firstFill. The tests log in, open the window,
// count what the server already holds and look only at records beyond that count after the
// command. Traffic is asynchronous, so results are awaited with WaitFor before they are read. The
// two wave tests first build positions through Send, under the wave id below.
const std::string kWave = "103000123B1";

class IndexArbCommandsEndToEnd : public sessiontest::LoopbackSession {
protected:
    // The basket file is written before the base fixture's SetUp, so it is in place when the
    // session starts. The desk's rule captures this and reads m_firstFill for each order, so a
    // test changes the answer to later orders just by assigning the member.
    void SetUp() override
    {
        const fs::path folder = m_folder.Root() / "Baskets";
        fs::create_directories(folder);
        std::ofstream(folder / "ARB.bsk", std::ios::binary)
            << "[Name]\r\nARB\r\n[Ratio]\r\n2\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
               "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nMSFT\t20\r\n";
        LoopbackSession::SetUp();
        RegisterIndexArbWindow();
        m_desk.Install(m_server);
        m_desk.SetRule([this](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{m_firstFill, false}; });
    }
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.trading.defaultAccount = "ACC1"; }
    // Returns null when the login fails, so callers must assert the result before they use the
    // window.
    CIndexArbDlg* LogInAndOpen()
    {
        if (!ConnectAndLogIn())
            return nullptr;
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        return OpenIndexArb(*m_client);
    }
    // The log is printed only for a failed test, before the base class takes the session down, and
    // each line is cut to 240 characters.
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                std::cerr << "log: " << line.substr(0, 240) << "\n";
        LoopbackSession::TearDown();
    }
    // Sends straight through the client, past the window, so a test can build a position without
    // the command it checks. The basket and wave ids are what later tie the fills to ARB and
    // kWave; without them Reverse Wave and Go Flat would find nothing to act on.
    void Send(const std::string& symbol, int side, int shares)
    {
        auto order = std::make_unique<CMsgOrder>();
        order->SetSymbol(symbol);
        order->side = side;
        order->market = 8;
        order->orderType = 2;
        order->price = 10;
        order->quantity = shares;
        order->displaySize = shares;
        order->timeInForce = 99999;
        SetField(order->basketId, "ARB");
        SetField(order->waveId, kWave);
        m_client->SendOrder(std::move(order));
    }
    // Collects the records of one type in the order the server got them, which is what lets
    // callers index from an earlier count. Frames shorter than Record are skipped so the copy
    // never reads past their end; a longer frame of another type is copied too, then dropped by
    // its type. The result is a snapshot: call again to see later traffic.
    template <class Record>
    std::vector<Record> ReceivedOf(int32_t type)
    {
        std::vector<Record> out;
        for (const CLoopbackServer::Bytes& frame : m_server.Received(CONNECTION_ORDER)) {
            if (frame.size() < sizeof(Record))
                continue;
            Record r;
            std::memcpy(static_cast<void*>(&r), frame.data(), sizeof r);
            if (r.type == type)
                out.push_back(r);
        }
        return out;
    }
    std::vector<CMsgOrder> Orders() { return ReceivedOf<CMsgOrder>(M_ORDER); }
    // The message center (a stand-in here) open, so quiet status lines reach it.
    sessiontest::CTestWindow* OpenMessageCenter()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_MESSAGE_CENTER;
        m_client->CreateDialog(record, TRUE);
        return dynamic_cast<sessiontest::CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    }

    CLoopbackOrderDesk m_desk;
    // Atomic because the desk's rule may read it on another thread while the test assigns it.
    std::atomic<int32_t> m_firstFill{0};
};

TEST_F(IndexArbCommandsEndToEnd, OvernightFileSendsOneDoneClientExecutionPerLineOnlyWhenEveryLineIsAPosition)
{
    CIndexArbDlg* w = LogInAndOpen();
    ASSERT_NE(w, nullptr);
    sessiontest::CTestWindow* center = OpenMessageCenter();
    ASSERT_NE(center, nullptr);
    CScriptedAnswerer answers;
    const size_t before = ReceivedOf<CMsgExecution>(M_EXECUTION).size();

    // One line that is no position: nothing is sent, each fault is listed and the trader is told.
    const fs::path file = m_folder.Root() / "positions.ovn";
    std::ofstream(file, std::ios::binary) << "IBM\t500\t82.15\r\n\r\nmsft, -200 ,27.5,ARB\nXYZ,abc,1\n";
    EXPECT_FALSE(w->LoadOvernightPositions(file.string()));
    ASSERT_TRUE(WaitFor([&] { return center->HasText("***** Error Loading Overnight Positions *****"); }));
    const std::vector<std::string> texts = center->Texts();
    const std::vector<std::string> expected = {"***** Loading Overnight Positions *****",
                                               "Bad shares format in line 4: abc",
                                               "***** Error Loading Overnight Positions *****"};
    // Compares from the opening banner to the end of the texts, so earlier status lines do not
    // matter but an extra line after the banner fails the test.
    auto first = std::find(texts.begin(), texts.end(), expected.front());
    ASSERT_NE(first, texts.end());
    EXPECT_EQ(std::vector<std::string>(first, texts.end()), expected);
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked().back().text,
              "'" + file.string() + "' was not loaded: it is not a list of overnight positions: 1 of 3 lines could "
              "not be read as positions (see the Message Center). Nothing was sent.");

    // Files of other kinds send nothing either.
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("ovn")) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(w->LoadOvernightPositions(file.string())) << c.what;
    }

    // The positions alone: one done client execution each.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "IBM\t500\t82.15\r\n\r\nmsft, -200 ,27.5,ARB\n";
    EXPECT_TRUE(w->LoadOvernightPositions(file.string()));
    // Waits for the exact count: had a refused file sent anything, the total would pass before + 2
    // and the wait would fail.
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_EXECUTION) == before + 2; }));
    const std::vector<CMsgExecution> sent = ReceivedOf<CMsgExecution>(M_EXECUTION);
    ASSERT_EQ(sent.size(), before + 2) << "nothing of the refused files was sent";
    const CMsgExecution& ibm = sent[before];
    EXPECT_EQ(ibm.Symbol(), "IBM");
    EXPECT_EQ(ibm.market, 13);
    EXPECT_EQ(ibm.status, 3);
    // The sign of the shares becomes the side: 500 gives side 1, and -200 further down gives side
    // 2 with quantity 200.
    EXPECT_EQ(ibm.side, 1);
    EXPECT_EQ(ibm.quantity, 500);
    EXPECT_FLOAT_EQ(ibm.price, 82.15f);
    // The IBM line has no fourth field, so this basket id stands in; the MSFT line names ARB and
    // keeps it.
    EXPECT_EQ(FieldText(ibm.basketId), "_NAB_");
    EXPECT_EQ(FieldText(ibm.waveId), "000000000-00000000");
    EXPECT_NE(ibm.userId, 0) << "the session fills in the trader";
    EXPECT_NE(ibm.time, 0);
    const CMsgExecution& msft = sent[before + 1];
    EXPECT_EQ(msft.Symbol(), "MSFT");
    EXPECT_EQ(msft.side, 2);
    EXPECT_EQ(msft.quantity, 200);
    EXPECT_EQ(FieldText(msft.basketId), "ARB");
    ASSERT_TRUE(WaitFor([&] { return center->HasText("***** Overnight Positions Loaded Successfully*****"); }));

    // Saved by an editor as UTF-8 with its mark or as UTF-16: the same positions.
    size_t sentSoFar = before + 2;
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf("IBM\t500\t82.15\r\n")) {
        SCOPED_TRACE(form.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << form.bytes;
        EXPECT_TRUE(w->LoadOvernightPositions(file.string()));
        // The server's records are never cleared here, so the expected total grows by one for each
        // encoding.
        ++sentSoFar;
        ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_EXECUTION) == sentSoFar; }));
        EXPECT_EQ(ReceivedOf<CMsgExecution>(M_EXECUTION).back().quantity, 500);
    }
}

TEST_F(IndexArbCommandsEndToEnd, ReverseWaveSendsTheOppositeOfTheWavesFills)
{
    CIndexArbDlg* w = LogInAndOpen();
    ASSERT_NE(w, nullptr);
    m_firstFill = 40;
    Send("IBM", 1, 100);
    Send("MSFT", 1, 200);
    // Both orders must be on the desk before the extra fill, which picks its order by position:
    // entry 0 is IBM, sent first.
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 2; }));
    m_desk.Fill(m_desk.OpenOrders().at(0).serverId, 30);
    // Three executions: the first fill of 40 on each order and the further 30 on IBM. Reversing
    // earlier would count only part of the wave.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 3; }));
    // The reversing orders now get a first fill of 0, so they do not change the wave under test.
    m_firstFill = 0;
    const size_t before = Orders().size();
    // "Reverse &Wave": the dialog picks the basket and the wave, and its Reverse button ends it.
    {
        CScriptedAnswerer answers;
        ModalAnswer reverse;
        reverse.result = IDOK;
        answers.Push(reverse);
        // The hook does the user's part while the modal dialog is up. The cast leaves other
        // dialogs alone. The change handler is called by hand because setting a combo's selection
        // in code sends no notification, and it must run before the wave is looked up in its list.
        CDialog::SetModalHook([](CDialog& d) {
            auto* r = dynamic_cast<CReverseDlg*>(&d);
            if (!r)
                return;
            auto* baskets = dynamic_cast<CComboBox*>(r->GetDlgItem(CReverseDlg::kBasketList));
            baskets->SetCurSel(baskets->FindStringExact(-1, "ARB"));
            r->OnSelchangeBasket();
            auto* waves = dynamic_cast<CComboBox*>(r->GetDlgItem(CReverseDlg::kWaveList));
            waves->SetCurSel(waves->FindStringExact(-1, kWave));
            r->OnButtonReverse();
        });
        w->SendMessage(WM_COMMAND, 32855, 0);
        // The hook is static and would otherwise act on dialogs of later tests.
        CDialog::SetModalHook(nullptr);
        EXPECT_EQ(m_client->FindDialog(CReverseDlg::kWindowType), nullptr) << "the session forgot the dialog";
    }
    ASSERT_TRUE(WaitFor([&] { return Orders().size() == before + 2; }));
    const std::vector<CMsgOrder> orders = Orders();
    // The pointers refer into the local orders vector, which must stay unchanged while the map is
    // in use.
    std::map<std::string, const CMsgOrder*> bySymbol;
    for (size_t i = before; i < orders.size(); ++i)
        bySymbol[std::string(orders[i].Symbol())] = &orders[i];
    ASSERT_EQ(bySymbol.size(), 2u);
    EXPECT_EQ(bySymbol["IBM"]->quantity, 70) << "two partial fills of 40 and 30";
    EXPECT_EQ(bySymbol["MSFT"]->quantity, 40);
    for (const auto& [symbol, o] : bySymbol) {
        EXPECT_EQ(o->side, 2) << symbol;
        EXPECT_EQ(o->orderType, 109) << symbol << ": the session sends a hunt market as its new hunt type";
        EXPECT_EQ(o->price, 0.0f) << symbol;
        EXPECT_EQ(FieldText(o->basketId), "ARB") << symbol;
        EXPECT_EQ(FieldText(o->waveId), kWave) << symbol;
    }
    // The log line is awaited separately, as it need not be in the file by the time the server has
    // the orders.
    EXPECT_TRUE(WaitFor([&] {
        for (const std::string& line : m_folder.LogLines())
            if (line.find("***** Index Arbitrage -> Reverse Wave (ReverseWave() -> SendOrder()) - Send Order: SELL 70 "
                          "of IBM at 0.0000 on None *****") != std::string::npos)
                return true;
        return false;
    }));
}

TEST_F(IndexArbCommandsEndToEnd, GoFlatAsksToRemoveTheFiltersThenFlattensTheBasket)
{
    CIndexArbDlg* w = LogInAndOpen();
    ASSERT_NE(w, nullptr);
    // The same first fill answers both orders; MSFT's order is for 100, and the closing buy of 100
    // below shows that no more than that was filled.
    m_firstFill = 250;
    Send("IBM", 1, 250);
    Send("MSFT", 2, 100);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 2; }));
    // The client can count a fill before the window's net book has it, so the position is awaited
    // too. The item pointer is used only while the list's lock is held.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard hold(w->GetNetExposureList()->m_Items.Lock());
        const CNetExposureListItem* ibm = w->Book().Net().FindItem(NetExposureKey("ARB", "IBM"));
        return ibm && ibm->m_nStockPosition == 250;
    }));
    m_firstFill = 0;
    // Selecting the basket and wave sets the list filters that Go Flat must ask about.
    w->SelectBasket("ARB", kWave);

    // "No" leaves the filters and sends nothing.
    const size_t before = Orders().size();
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDNO);
        // Called directly, so no dialog comes first: question 0 is the one about the filters,
        // answered No, and question 1 the notice that follows.
        EXPECT_FALSE(w->FlattenBasket(GO_FLAT_CHOICES{"ARB", 2, 100, 0}));
        ASSERT_EQ(answers.Asked().size(), 2u);
        EXPECT_EQ(answers.Asked()[0].caption, "Go Flat");
        EXPECT_EQ(answers.Asked()[1].text, "\"Clear Filtering\" and \"Flatten Basket\" canceled by user.");
    }
    std::string value;
    EXPECT_TRUE(w->Book().Net().GetFilter("Basket_ID", value));

    // "&Flatten Basket" cancelled in its dialog: the box, nothing sent.
    {
        CScriptedAnswerer answers;
        // Here question 0 is the Go Flat dialog itself, and the cancel ends the command before the
        // filters come up.
        answers.PushResult(IDCANCEL);
        w->SendMessage(WM_COMMAND, 32856, 0);
        ASSERT_EQ(answers.Asked().size(), 2u);
        EXPECT_EQ(answers.Asked()[1].text, "Flatten Basket canceled by user.");
    }
    // Go in the dialog preset from the last choices, then Yes to removing the filters.
    m_client->SetGoFlatChoices(GO_FLAT_CHOICES{"ARB", 2, 100, 0});
    CScriptedAnswerer answers;
    // The answers are used in the order pushed: first the dialog, then the question about the
    // filters.
    answers.PushResult(IDOK);
    answers.PushResult(IDYES);
    w->SendMessage(WM_COMMAND, 32856, 0);
    EXPECT_EQ(m_client->FindDialog(WT_GO_FLAT), nullptr) << "the session forgot the dialog";
    EXPECT_FALSE(w->Book().Net().GetFilter("Basket_ID", value)) << "the filters are gone";
    EXPECT_FALSE(w->Book().Pending().GetFilter("Wave_ID", value));
    EXPECT_EQ(w->Combo(CIndexArbDlg::kBasketCombo)->GetCurSel(), 0);
    // The count dates from before the refused and the cancelled run, so exactly two more orders
    // also proves that neither of those sent anything.
    ASSERT_TRUE(WaitFor([&] { return Orders().size() == before + 2; }));
    const std::vector<CMsgOrder> orders = Orders();
    std::map<std::string, const CMsgOrder*> bySymbol;
    for (size_t i = before; i < orders.size(); ++i)
        bySymbol[std::string(orders[i].Symbol())] = &orders[i];
    ASSERT_EQ(bySymbol.size(), 2u);
    // Each position is closed from the other side: IBM was bought and is sold, MSFT was sold and
    // is bought back.
    EXPECT_EQ(bySymbol["IBM"]->side, 2);
    EXPECT_EQ(bySymbol["IBM"]->quantity, 300) << "250 rounds up to the lot";
    EXPECT_EQ(bySymbol["MSFT"]->side, 1);
    EXPECT_EQ(bySymbol["MSFT"]->quantity, 100);
    EXPECT_EQ(FieldText(bySymbol["IBM"]->waveId), FieldText(bySymbol["MSFT"]->waveId)) << "one wave id per run";
    // MSFT's closing order is a buy, yet it carries the same id with the S, because IBM's sell
    // came first.
    EXPECT_EQ(bySymbol["IBM"]->waveId[9], 'S') << "made from the first order's side";
    EXPECT_EQ(FieldText(bySymbol["MSFT"]->basketId), "ARB");
    EXPECT_EQ(m_client->GetGoFlatChoices().roundLots, 100) << "kept for the next time";
}

}  // namespace
}  // namespace indexarbtest
