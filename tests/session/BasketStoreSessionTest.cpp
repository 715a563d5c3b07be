// The session's basket store and quantity history: the store loads the basket folder quietly at
// start-up, the refused files reach the message center once after login, and both go at shutdown.

#include "tests/session/LoopbackSession.h"

#include <fstream>

#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketQtyHistory.h"
#include "windows/common/WindowTypes.h"

namespace sessiontest {
namespace {

// Writes one good and one bad basket file before the client starts, so every test begins with a
// store that has already loaded GOOD and refused BAD. The tests read the store through the client
// and hold its lock while they use a basket pointer. Two of them log in first, because the message
// center text and the subscriptions depend on the loopback server.
class BasketStoreSession : public LoopbackSession {
protected:
    void SetUp() override
    {
        const fs::path folder = m_folder.Root() / "Baskets";
        fs::create_directories(folder);
        const std::string head = "[Name]\r\n%s\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
                                 "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\n";
        auto write = [&](const char* file, const char* name, const char* symbols) {
            std::string text = head;
            // The 2 is the length of the %s mark, which is replaced as plain text and never
            // reaches a printf.
            text.replace(text.find("%s"), 2, name);
            // Binary mode keeps the \r\n pairs as written, and the temporary stream closes the
            // file at the end of the statement.
            std::ofstream(folder / file, std::ios::binary) << text << symbols;
        };
        write("GOOD.bsk", "good", "IBM\t10\r\nMSFT\t20\r\n");
        // A fraction below one share counts as 0 shares, which gives the fault text expected in
        // the first test.
        write("BAD.bsk", "bad", "IBM\t0.4\r\n");
        // Comes last because the start-up load reads the folder, so both files must exist by then.
        LoopbackSession::SetUp();
    }
};

TEST_F(BasketStoreSession, RefusedBasketsAreReportedOnceAfterLoginAndTheGoodOnesAreInTheStore)
{
    CBasketMan* store = m_client->GetBasketStore();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(m_client->GetBasketQtyHistory(), nullptr);
    EXPECT_EQ(store->GetBasketNames(), (std::vector<std::string>{"GOOD"}));
    {
        std::lock_guard hold(store->Lock());
        // Neither the file's "good" nor the listed "GOOD" is spelled this way, so the lookup must
        // ignore case.
        CBasket* good = store->FindBasket("Good");
        ASSERT_NE(good, nullptr);
        // IBM 10 + MSFT 20.
        EXPECT_EQ(good->GetSharesPerBasket(), 30);
    }
    EXPECT_EQ(m_client->FindDialog(WT_MESSAGE_CENTER), nullptr) << "the start-up load is quiet";

    ASSERT_TRUE(ConnectAndLogIn());
    const std::string fault = "Shares cannot be 0 (Basket BAD, Symbol IBM)";
    CTestWindow* center = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        center = static_cast<CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
        return center && center->HasText(fault);
    }));
    // The login's own texts come after it; the fault is not repeated.
    ASSERT_TRUE(WaitFor([&] { return center->HasText("Finished Connection and Authentication Process."); }));
    const std::vector<std::string> texts = center->Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), fault), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Basket GOOD successfully loaded")), 0);
    // And kept in the log, once.
    auto logged = [&] {
        const std::vector<std::string> log = m_folder.LogLines();
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(fault) != std::string::npos; });
    };
    // Waits for the first line before counting, as the log may be written later than the window.
    EXPECT_TRUE(WaitFor([&] { return logged() > 0; }));
    EXPECT_EQ(logged(), 1);

    m_client->Terminate();
    EXPECT_EQ(m_client->GetBasketStore(), nullptr) << "the store goes at shutdown, after the windows";
}

TEST_F(BasketStoreSession, ResetBasketFlagsClearsTheIndexShares)
{
    CBasketMan* store = m_client->GetBasketStore();
    {
        std::lock_guard hold(store->Lock());
        // A nonzero start value, so that the 0 below can only come from the reset.
        store->FindBasket("GOOD")->m_nIndexShares = 500;
    }
    m_client->ResetBasketFlags();
    std::lock_guard hold(store->Lock());
    EXPECT_EQ(store->FindBasket("GOOD")->m_nIndexShares, 0);
}

TEST_F(BasketStoreSession, MissingSymbolsOfABasketAreSubscribedWithoutAWindow)
{
    ASSERT_TRUE(ConnectAndLogIn());
    Seed("IBM");
    m_client->SubscribeMissingSymbols("good");
    ASSERT_TRUE(WaitFor([&] {
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.Symbol() == "MSFT" && s.subscribe == 1)
                return true;
        return false;
    }));
    // Checked after MSFT has arrived, since an empty list would pass without proving anything.
    for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
        EXPECT_NE(s.Symbol(), "IBM") << "the cache holds it already";
}

}  // namespace
}  // namespace sessiontest
