// The crossed/locked and new highs and lows windows against the loopback server's sorter desk: both
// subscribe their feed at open; the desk's 304s that cross, re-cross, lock and uncross a symbol and its
// 302 highs and lows reach every open window once; short frames change nothing; the crossed feed goes
// with its window, the high/low feed only with the last highs and lows window; a reconnection asks for
// both feeds again.

#include "CrossLockHighLowSupport.h"

namespace scanfeedtest {
namespace {

constexpr int32_t kHighLowFeed = 2;
constexpr int32_t kCrossedFeed = 4;

class ScanFeedsEndToEnd : public ScanFeedsSession {};

TEST_F(ScanFeedsEndToEnd, RecordsReachEveryOpenWindowOnce)
{
    CCrossLockDlg* crossedA = OpenCrossed();
    CCrossLockDlg* crossedB = OpenCrossed();
    CHighLowDlg* highLowA = OpenHighLow();
    CHighLowDlg* highLowB = OpenHighLow();
    ASSERT_TRUE(crossedA && crossedB && highLowA && highLowB);
    ASSERT_TRUE(WaitFor([&] {
        return m_desk.FeedSubscriberCount(kCrossedFeed) == 1 && m_desk.FeedSubscriberCount(kHighLowFeed) == 1 &&
               m_desk.FeedSwitches(kCrossedFeed).size() == 2 && m_desk.FeedSwitches(kHighLowFeed).size() == 2;
    }));
    EXPECT_EQ(m_desk.FeedSwitches(kCrossedFeed), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(m_desk.FeedSwitches(kHighLowFeed), (std::vector<int32_t>{1, 1}));

    struct Step {
        CMsgCrossed record;
        std::vector<std::string> rows;
    };
    const std::vector<Step> steps = {
        {Desk::Crossed("MSFT", 1, 10.05f, 10.00f), {"MSFT"}},        // crosses
        {Desk::Crossed("IBM", 2, 50.00f, 50.00f), {"MSFT", "IBM"}},  // locks
        {Desk::Crossed("MSFT", 1, 10.00f, 9.50f), {"MSFT", "IBM"}},  // re-crosses at new prices
        {Desk::Crossed("IBM", 2, 50.20f, 50.00f), {"MSFT", "IBM"}},  // locked to crossed, less than MSFT
        {Desk::Crossed("MSFT", 1, 10.00f, 10.10f), {"IBM"}},         // uncrosses
        {Desk::Crossed("NEVER", 1, 5.00f, 5.10f), {"IBM"}},          // uncrossed and never listed
    };
    for (const Step& step : steps) {
        ASSERT_EQ(m_desk.SendCrossed({step.record}), 1u);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Rows(crossedA), step.rows) << step.record.Symbol();
        EXPECT_EQ(Rows(crossedB), step.rows) << step.record.Symbol();
    }

    ASSERT_EQ(m_desk.SendHighLows({Desk::HighLow("MSFT", 1, 25.10f, 0), Desk::HighLow("IBM", 2, 0, 80.5f),
                                   Desk::HighLow("MSFT", 1, 25.20f, 0)}),
              1u);
    ASSERT_TRUE(Settle());
    for (CHighLowDlg* w : {highLowA, highLowB}) {
        EXPECT_EQ(Highs(w), (std::vector<std::string>{"MSFT", "MSFT"})) << "one row per record and window";
        EXPECT_EQ(w->GetHighs()->Prices(), (std::vector<float>{25.20f, 25.10f}));
        EXPECT_EQ(Lows(w), std::vector<std::string>{"IBM"});
    }

    // Frames shorter than their records are a stream out of step: the data connection fails over with a
    // line naming the first, and nothing changes.
    m_desk.SendShortScannerFrames();
    EXPECT_TRUE(WaitFor([&] { return LogHas("a frame of type 302 claims 32 bytes, its record needs 40"); }));
    EXPECT_EQ(Rows(crossedA), std::vector<std::string>{"IBM"});
    EXPECT_EQ(Highs(highLowA).size(), 2u);
    EXPECT_EQ(Highs(highLowB).size(), 2u);
}

TEST_F(ScanFeedsEndToEnd, FeedsStopWithTheirWindows)
{
    CCrossLockDlg* crossed = OpenCrossed();
    CHighLowDlg* first = OpenHighLow();
    CHighLowDlg* second = OpenHighLow();
    ASSERT_TRUE(crossed && first && second);
    ASSERT_TRUE(WaitFor([&] {
        return m_desk.FeedSwitches(kCrossedFeed).size() == 1 && m_desk.FeedSwitches(kHighLowFeed).size() == 2;
    }));

    crossed->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return m_desk.FeedSubscriberCount(kCrossedFeed) == 0; }));
    EXPECT_EQ(m_desk.FeedSwitches(kCrossedFeed), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(m_desk.SendCrossed({Desk::Crossed("MSFT", 1, 10.05f, 10.00f)}), 0u) << "the desk stopped";

    first->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(first); })) << "destroyed, not only unregistered";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_desk.FeedSwitches(kHighLowFeed), (std::vector<int32_t>{1, 1})) << "another window still shows it";
    EXPECT_EQ(m_desk.SendHighLows({Desk::HighLow("MSFT", 1, 25.10f, 0)}), 1u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Highs(second), std::vector<std::string>{"MSFT"});

    second->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return m_desk.FeedSubscriberCount(kHighLowFeed) == 0; }));
    EXPECT_EQ(m_desk.FeedSwitches(kHighLowFeed), (std::vector<int32_t>{1, 1, 0}));
}

class ScanFeedsReconnect : public ScanFeedsSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {1}; }
};

TEST_F(ScanFeedsReconnect, AReconnectionSubscribesBothFeedsAgain)
{
    CCrossLockDlg* crossed = OpenCrossed();
    CHighLowDlg* highLow = OpenHighLow();
    ASSERT_TRUE(crossed && highLow);
    ASSERT_TRUE(WaitFor([&] {
        return m_desk.FeedSwitches(kCrossedFeed).size() == 1 && m_desk.FeedSwitches(kHighLowFeed).size() == 1;
    }));
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return m_desk.FeedSwitches(kHighLowFeed).size() == 2; }, 30000));
    ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == 2; }, 30000));
    // The new connection knows nothing of the old one's feeds: without asking again the crossed
    // window would stay on its last rows.
    ASSERT_TRUE(WaitFor([&] { return m_desk.FeedSwitches(kCrossedFeed).size() == 2; }, 30000));
    EXPECT_EQ(m_desk.FeedSwitches(kCrossedFeed), (std::vector<int32_t>{1, 1}));
}

}  // namespace
}  // namespace scanfeedtest
