// The positions window's Create Basket against the loopback order desk: the filled positions become the
// basket file "OpenPositions" (with the start date in its name when the profile asks), an earlier one
// is replaced, and the index arbitrage window is told; a refused save leaves everything as it was.

#include "BlottersTestSupport.h"

#include <fstream>
#include <sstream>

#include "marketdata/CBasketMan.h"
#include "session/SessionMessages.h"
#include "tests/marketdata/PinBasketStartTime.h"
#include "windows/common/IIndexArbitrage.h"

namespace blotterstest {
namespace {

namespace fs = std::filesystem;

// An index arbitrage window that keeps what it was told, in order.
class CIndexArbStandIn : public sessiontest::CTestWindow, public IIndexArbitrage {
public:
    using CTestWindow::CTestWindow;
    // Of the interface's calls only this one is written down; the three below are empty or answer
    // false, so a test cannot see them through told.
    void AddBasketName(const std::string& name) override { told.push_back("AddBasketName " + name); }
    void SelectBasket(const std::string&, const std::string&) override {}
    bool AddWaveEntry(const std::string&, const std::string&, int, int) override { return false; }
    void AddWaveValue(const std::string&, const std::string&, double) override {}
    // Each basket message is noted first and then still passed to the base window. The deleted and
    // added messages carry a pointer to the basket's name in lParam, which is copied while the
    // message is being handled; for the changed message lParam is not read.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BASKET_DELETED || message == WM_BASKET_ADDED)
            told.push_back(std::to_string(message) + " " + *reinterpret_cast<const std::string*>(lParam));
        else if (message == WM_BASKET_CHANGED)
            told.push_back(std::to_string(message));
        return CTestWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> told;
};

// Every test starts with two filled positions, IBM long 100 and MSFT short 50, and no basket made
// yet. Tests that need the index arbitrage window open it themselves, so told begins at the moment
// they choose.
class CreateBasketEndToEnd : public BlottersSession {
protected:
    void SetUp() override
    {
        BlottersSession::SetUp();
        RegisterWindowMaker(WT_INDEX_ARB, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int a) -> CBaseDlg* {
            return new CIndexArbStandIn(facets, s, a);
        });
        m_positions = OpenPositions();
        ASSERT_NE(m_positions, nullptr);
        m_list = m_positions->GetList();
        // The rule must stand before the orders go out: it answers each order with a fill of its
        // whole quantity, which turns the two orders into positions.
        m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
        m_client->SendOrder(DayOrder("IBM", 1, 100, 10.0f));
        m_client->SendOrder(DayOrder("MSFT", 3, 50, 20.0f));
        // The fills come back through the loopback server, so the rows appear some time after
        // SendOrder. Create Basket works from the positions, hence no test may begin before both
        // rows are there, each exactly once.
        ASSERT_TRUE(WaitFor([&] {
            const auto rows = RowKinds(m_positions);
            return std::count(rows.begin(), rows.end(), "P IBM 100") == 1 &&
                   std::count(rows.begin(), rows.end(), "P MSFT -50") == 1;
        })) << ::testing::PrintToString(RowKinds(m_positions));
    }

    CIndexArbStandIn* OpenIndexArb() { return Open<CIndexArbStandIn>(WT_INDEX_ARB); }
    // The tests read the file straight after this, without waiting, so the save has to be finished
    // when the command returns.
    void CreateBasket() { Command(m_list, CPositionList::kCreateBasket); }
    fs::path BasketFile(const std::string& name) const { return m_folder.Root() / "Baskets" / name; }
    // Binary mode keeps the \r\n line ends for an exact comparison. A file that does not exist
    // reads as an empty string, which then fails against Expected().
    std::string Read(const std::string& name) const
    {
        std::ifstream in(BasketFile(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts instead of just finding the name, so a replaced basket left behind in the store would
    // show as 2.
    size_t OpenPositionsBaskets()
    {
        const std::vector<std::string> names = m_client->GetBasketStore()->GetBasketNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), "OpenPositions"));
    }
    // The short position is written without its sign: MSFT -50 becomes 50.00. The date is the same
    // day that the dated file name carries as 20240115.
    static std::string Expected()
    {
        return "[Name]\r\nOpenPositions\r\n[Ratio]\r\n100\r\n[Index]\r\n1\r\n[DRM]\r\n0\t0.000000\r\n[Date]\r\n"
               "01/15/2024\r\n[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t100.00\r\nMSFT\t50.00\r\n";
    }

    CPositionsDlg* m_positions = nullptr;
    CPositionList* m_list = nullptr;
};

TEST_F(CreateBasketEndToEnd, WritesThePositionsAndReplacesTheEarlierBasket)
{
    CreateBasket();
    EXPECT_EQ(Read("OpenPositions.bsk"), Expected());
    EXPECT_EQ(OpenPositionsBaskets(), 1u);

    // Opened only after the first basket was made, so told holds nothing but the messages of the
    // replacement.
    CIndexArbStandIn* arbitrage = OpenIndexArb();
    ASSERT_NE(arbitrage, nullptr);
    // The file is spoiled on disk while the store still holds the basket, so the next comparison
    // passes only if the file is really written again. The temporary stream closes at the end of
    // this statement, before Create Basket runs.
    std::ofstream(BasketFile("OpenPositions.bsk"), std::ios::binary) << "stale";
    CreateBasket();
    EXPECT_EQ(Read("OpenPositions.bsk"), Expected());
    EXPECT_EQ(OpenPositionsBaskets(), 1u) << "the store holds the new basket only";
    ASSERT_TRUE(WaitFor([&] { return arbitrage->told.size() == 4; }));
    // The order counts as well as the content. The last entry has no name because
    // WM_BASKET_CHANGED is noted by its number alone.
    EXPECT_EQ(arbitrage->told, (std::vector<std::string>{"AddBasketName OpenPositions", "3030 OpenPositions",
                                                         "3028 OpenPositions", "3026"}));
    {
        CBasketMan* store = m_client->GetBasketStore();
        // The lock is held for as long as the basket pointer is used, since the store owns the
        // basket.
        std::lock_guard hold(store->Lock());
        // The lower-case name finds "OpenPositions", so the lookup does not depend on case.
        CBasket* basket = store->FindBasket("openpositions");
        ASSERT_NE(basket, nullptr);
        // 100 IBM plus 50 MSFT: the short position adds its size and does not subtract it.
        EXPECT_EQ(basket->GetSharesPerBasket(), 150);
    }
}

TEST_F(CreateBasketEndToEnd, WithTheDateOptionTheFileCarriesTheStartDate)
{
    m_client->GetSettings()->layout.dateInBasketName = 1;
    CreateBasket();
    // Only the file name takes the date. The content is compared with the same Expected(), so the
    // [Name] entry stays "OpenPositions".
    EXPECT_EQ(Read("OpenPositions20240115.bsk"), Expected());
    EXPECT_FALSE(fs::exists(BasketFile("OpenPositions.bsk")));
}

TEST_F(CreateBasketEndToEnd, ARefusedSaveKeepsTheOldBasketAndTellsNoOne)
{
    CreateBasket();
    CIndexArbStandIn* arbitrage = OpenIndexArb();
    ASSERT_NE(arbitrage, nullptr);
    const std::string before = Read("OpenPositions.bsk");
    // A directory now occupies the path of the save's temporary file, so that file cannot be
    // opened for writing and the save fails before the real basket file is touched.
    fs::create_directory(BasketFile("OpenPositions.bsk.tmp"));
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    // A third position makes the new basket differ from the old one; without it, an unchanged file
    // and store would prove nothing.
    m_client->SendOrder(DayOrder("AAPL", 1, 10, 5.0f));
    ASSERT_TRUE(WaitFor([&] { return RowKinds(m_positions).size() == 3; }));
    CreateBasket();
    EXPECT_EQ(Read("OpenPositions.bsk"), before);
    EXPECT_EQ(OpenPositionsBaskets(), 1u);
    {
        CBasketMan* store = m_client->GetBasketStore();
        std::lock_guard hold(store->Lock());
        EXPECT_EQ(store->FindBasket("OpenPositions")->GetShares("AAPL"), nullptr) << "the old basket stays";
    }
    // An empty list means little if a notice could still be on its way, so a later server time is
    // sent and waited for first.
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(arbitrage->told.empty());
    const std::vector<std::string> log = m_folder.LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("File exception writing file", 0) == 0;
    }));
}

TEST_F(CreateBasketEndToEnd, AValidationFaultShowsTheBasketInformationBoxAndWritesNothing)
{
    // The basket Create Basket makes can only fail validation through its date; the store's dialog
    // mode is what shows the box, with the session's caption.
    CBasket basket;
    basket.m_strName = "OpenPositions";
    basket.m_strRatio = "100";
    basket.m_strIndex = "1";
    // 1 January 2024 lies two weeks before the start date of 15 January that the other tests find
    // in the file.
    basket.m_dtExpiration = BASKET_TIME::Date(2024, 1, 1);
    EXPECT_FALSE(m_client->GetBasketStore()->ValidateBasket(&basket, FALSE));
    const std::vector<ModalQuestion> asked = m_answers.Asked();
    // The scripted answerer presses the box's first button, so the call returns by itself. The
    // count is asserted because the lines below index the first question.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Basket Information");
    EXPECT_EQ(asked[0].text, "Expiration Date cannot be in the past (Basket OpenPositions)");
    EXPECT_EQ(asked[0].style & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(fs::exists(BasketFile("OpenPositions.bsk")));
}

}  // namespace
}  // namespace blotterstest
