// The INET executions tape against the loopback server: the stream is asked for at opening and
// withdrawn at closing; the server's feed-31 trades of any symbol become rows, newest on top.

#include "QuotesFixture.h"

#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CEcnExecutionsList.h"
#include "tools/CLoopbackVenueTape.h"

#include <atomic>

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class EcnExecutionsEndToEndTest : public QuotesSession {
protected:
    void SetUp() override
    {
        QuotesSession::SetUp();
        // The venue's execution stream: trades of several feeds across symbols.
        std::vector<CMsgTrade> trades;
        for (int i = 0; i < 6; ++i) {
            const char* symbols[] = {"AAPL", "IBM", "MSFT", "QQQ"};
            trades.push_back(CLoopbackVenueTape::Trade(symbols[i % 4], i % 3 == 2 ? 9 : 31,
                                                       10.0f + 0.01f * static_cast<float>(i), 250));
        }
        m_tape.SetTrades(trades);
        m_tape.Install(m_server);
    }
    std::vector<std::string> Cells(CEcnExecutionsList* list, int row)
    {
        std::vector<std::string> out;
        std::lock_guard hold(list->m_Items.Lock());
        CFastList::CQuickItem* item = list->GetItem(row);
        for (size_t c = 0; c < list->m_Columns.size(); ++c)
            out.push_back(CCVListCtrl::CellText(list->m_Columns[c].nType, item->m_Values[c], list->m_Columns[c].nDecimals));
        return out;
    }
    CLoopbackVenueTape m_tape;
};

TEST_F(EcnExecutionsEndToEndTest, TheStreamsInetTradesOfAnySymbolBecomeRowsAndClosingWithdrawsIt)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CEcnExecutionsDlg>(142, "");
    ASSERT_NE(w, nullptr);
    CEcnExecutionsList* list = w->GetList();
    // Six trades, two of them BATS: four rows, newest on top, sizes in shares.
    ASSERT_TRUE(WaitFor([&] { return list->GetItemCount() == 4; })) << list->GetItemCount();
    EXPECT_EQ(Cells(list, 0), (std::vector<std::string>{"AAPL", "10.04", "250"}));
    EXPECT_EQ(Cells(list, 3), (std::vector<std::string>{"AAPL", "10.00", "250"}));
    EXPECT_EQ(list->m_Columns[0].strCaption, "Symbol");
    EXPECT_EQ(list->m_crHeaderBack, RGB(153, 149, 149));

    // The tape keeps its limit: a limit of 50 keeps 50 rows.
    for (int i = 0; i < 60; ++i)
        Feed(Trade("ZZZ", 31, 1.0f + 0.01f * static_cast<float>(i), 100));
    EXPECT_EQ(list->GetItemCount(), 50);
    EXPECT_EQ(Cells(list, 0)[1], "1.59");

    w->SetSaveSettingsOnDestroy(true);
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    std::vector<CMsgSubscribe> requests;
    ASSERT_TRUE(WaitFor([&] {
        requests.clear();
        for (const CMsgSubscribe& r : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (r.kind == 5)
                requests.push_back(r);
        return requests.size() == 2;
    }));
    EXPECT_EQ(requests[0].subscribe, 1);
    EXPECT_EQ(requests[1].subscribe, 0);
    EXPECT_EQ(requests[1].Symbol(), "");
    EXPECT_EQ(requests[1].market, 0);
    EXPECT_TRUE(WaitFor([&] { return m_tape.Switches() == std::vector<int>{1, 0}; }));
    // With the tape gone, a feed-31 trade of an unwatched symbol takes the quick way again.
    EXPECT_FALSE(m_client->HasTradeTapes());
}

}  // namespace
}  // namespace quotestest
