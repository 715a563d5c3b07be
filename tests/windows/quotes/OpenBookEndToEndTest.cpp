// The NYSE open book against the loopback server: feed 11 only, sizes x 100 (x 10,000 with size x 100),
// the row limit before and after the open; the session's refresh rate and colour calls reach both books.

#include "VenueBookFixture.h"

#include "platform/ui/CListBox.h"
#include "windows/level2/CLevel2ColOrderDlg.h"

#include <ctime>

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class OpenBookEndToEndTest : public VenueBookSession {
protected:
    static int64_t TodayAt(int hour, int minute)
    {
        const time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = 0;
        return static_cast<int64_t>(std::mktime(&local));
    }
    bool BookMatches(CNYSEOpenBook* w, int64_t factor)
    {
        return Sorted(Rows(w->GetBidList())) == CacheRows("IBM", true, {11}, factor) &&
               Sorted(Rows(w->GetAskList())) == CacheRows("IBM", false, {11}, factor);
    }
};

TEST_F(OpenBookEndToEndTest, OnlyTheOpenBookFeedWithItsScalingAndTheLimitFallsAfterTheOpen)
{
    m_client->SetLocalClock([] { return TodayAt(8, 15); });
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = OpenWith<CNYSEOpenBook>(BookSettings(254, "IBM"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->IsLoaded() && BookMatches(w, 100); }));
    EXPECT_FALSE(w->IsSizeX100()) << "off in a new window";
    EXPECT_EQ(w->GetWindowText(), "NYSE OpenBook - IBM");
    EXPECT_EQ(w->GetLabelText(1103), "EXCH");
    EXPECT_EQ(w->GetLabelText(1106), "EXCH");
    EXPECT_EQ(w->RowLimit(), 200);
    EXPECT_FALSE(w->AcceptsMessage(M_TRADE));
    Settle();

    // Other feeds change nothing; a feed-11 size of 5 is stored as 500 and shown as 5.
    const size_t rows = Rows(w->GetBidList()).size();
    Feed(Quote("IBM", 31, 800001, 49.30f, 500, 0, 0));
    Feed(Quote("IBM", 9, 800002, 49.31f, 500, 0, 0, "BATS"));
    EXPECT_EQ(Rows(w->GetBidList()).size(), rows);
    Feed(Quote("IBM", 11, 800003, 49.32f, 5, 0, 0, "NYSE"));
    EXPECT_TRUE(BookMatches(w, 100));
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdSizeX100, 0));
    EXPECT_TRUE(BookMatches(w, 10000));

    // Before the open a side keeps 200 rows.
    for (int i = 0; i < 230; ++i)
        Feed(Quote("IBM", 11, 810000 + static_cast<uint32_t>(i), 40.00f + 0.01f * static_cast<float>(i), 100, 0, 0, "NYSE"));
    EXPECT_EQ(w->GetBidList()->GetItemCount(), 200);
    // Past 09:30 the next link lowers the limit to 100.
    m_client->SetLocalClock([] { return TodayAt(9, 31); });
    m_client->OnTimerWork();
    ASSERT_FALSE(m_client->IsPreMarket());
    EXPECT_EQ(w->RowLimit(), 200);
    w->LinkSymbol("IBM");
    EXPECT_EQ(w->RowLimit(), 100);
    EXPECT_EQ(w->GetBidList()->GetItemCount(), 100);

    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdShowVenue, 0));
    const WINDOW_SETTINGS s = Close(w);
    EXPECT_EQ(s.symbolList.front(), "1");
    EXPECT_EQ(s.showPrints, 0) << "the exchange column's flag";
    EXPECT_EQ(FieldText(s.symbol), "IBM");
}

TEST_F(OpenBookEndToEndTest, TheSessionSetsBothBooksRefreshRatesAndReloadsTheirColours)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* open = OpenWith<CNYSEOpenBook>(BookSettings(254, "IBM"));
    auto* ecn = OpenWith<CEcnBookDlg>(BookSettings(137, "IBM"));
    ASSERT_TRUE(open && ecn);
    EXPECT_EQ(open->RefreshPeriod(), 200) << "inactive";
    // The conservation mode: 1000 ms at 85 %, the windows' own rate again at its end.
    for (int cpu : {85, 85, 85, 85})
        m_client->OnCpuReading(cpu, cpu);
    ASSERT_TRUE(m_client->IsConservationMode());
    EXPECT_EQ(open->RefreshPeriod(), 1000);
    EXPECT_EQ(ecn->RefreshPeriod(), 1000);
    for (int cpu : {10, 10})
        m_client->OnCpuReading(cpu, cpu);
    ASSERT_FALSE(m_client->IsConservationMode());
    EXPECT_EQ(open->RefreshPeriod(), 200);
    EXPECT_EQ(ecn->RefreshPeriod(), 200);
    // Activation picks the faster period.
    ecn->OnActivate(1, nullptr, FALSE);
    EXPECT_EQ(ecn->RefreshPeriod(), 40);

    // The settings' OK: the book lists take the scheme's colours at once.
    ASSERT_TRUE(WaitFor([&] { return ecn->IsLoaded() && ecn->GetBidList()->GetItemCount() > 0; }));
    ecn->GetBidList()->TickRepaint();
    m_client->GetEcnColors().SetAt(7, RGB(1, 2, 3));
    m_client->RefreshQuoteWindows();
    ecn->GetBidList()->RequestRecount(0, 0);
    ecn->GetBidList()->TickRepaint();
    COLORREF colours[4];
    ASSERT_TRUE(ecn->GetBidList()->GetRowColours(0, colours));
    EXPECT_EQ(colours[0], RGB(1, 2, 3));
}

}  // namespace
}  // namespace quotestest
