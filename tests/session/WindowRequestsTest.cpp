// What a window's sending keeps to send again after a relogin: the latest of each request that sets up
// what the window shows, none of its one-time actions, nothing of a feed switched off, and nothing of the
// chart connection (the chart windows ask again when it logs in).

#include "SessionTestSupport.h"

#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"
#include "session/CWindowRequests.h"

namespace sessiontest {
namespace {

// One send of a test case. It holds a function that builds the message, not a message, so the
// table stays plain data and each send gets a freshly made record; kind goes unchanged to SendMsg
// as its second argument.
struct SENT {
    MessagePtr (*make)();
    int kind;
};

// T has to be named at each call, because neither the symbol nor a lambda lets the compiler deduce
// it. The lambdas capture nothing, which is what lets them convert to the plain function pointer.
template <typename T>
MessagePtr Record(const char* symbol, void (*fill)(T&) = nullptr)
{
    auto* record = new T;
    record->SetSymbol(std::string_view(symbol));
    // Runs after the symbol is set, so a fill sees the finished symbol and has the last word on
    // the fields.
    if (fill)
        fill(*record);
    return MakeMessagePtr(record);
}

// FeedOn and FeedOff differ only in subscribe, while HighsOn has another kind. Sending FeedOn,
// HighsOn, FeedOff therefore expects one request left, that of kind 2.
MessagePtr FeedOn() { return Record<CMsgSubscribe>("", [](CMsgSubscribe& s) { s.kind = 1; s.subscribe = 1; }); }
MessagePtr FeedOff() { return Record<CMsgSubscribe>("", [](CMsgSubscribe& s) { s.kind = 1; s.subscribe = 0; }); }
MessagePtr HighsOn() { return Record<CMsgSubscribe>("", [](CMsgSubscribe& s) { s.kind = 2; s.subscribe = 1; }); }
MessagePtr Ranking() { return Record<CMsgSorterRequest>(""); }
MessagePtr ChartMsft() { return Record<CMsgChartRequest>("MSFT"); }
MessagePtr ChartIbm() { return Record<CMsgChartRequest>("IBM"); }
MessagePtr OptionsMsft() { return Record<CMsgOptionRequest>("MSFT"); }
MessagePtr OptionsIbm() { return Record<CMsgOptionRequest>("IBM"); }
MessagePtr NewsMsft() { return Record<CMsgNewsRequest>("MSFT", [](CMsgNewsRequest& n) { n.start = 1; }); }
MessagePtr NewsIbm() { return Record<CMsgNewsRequest>("IBM", [](CMsgNewsRequest& n) { n.start = 1; }); }
// Same symbol as NewsIbm but with start 0, so it ends the IBM headlines and leaves those for MSFT:
// three sends, one kept.
MessagePtr NewsIbmOff() { return Record<CMsgNewsRequest>("IBM", [](CMsgNewsRequest& n) { n.start = 0; }); }
// Built without Record because a link is told apart by its trader id and no symbol is set. After
// links to 101 and 102, a start of 0 for 101 leaves only 102.
MessagePtr Link(int32_t trader, int32_t start)
{
    auto* link = new CMsgLinkTrader;
    link->traderId = trader;
    link->start = start;
    return MakeMessagePtr(link);
}
MessagePtr LinkAnn() { return Link(101, 1); }
MessagePtr LinkBob() { return Link(102, 1); }
MessagePtr UnlinkAnn() { return Link(101, 0); }
MessagePtr Order() { return Record<CMsgOrder>("MSFT"); }
MessagePtr Cancel() { return Record<CMsgCancel>("MSFT"); }
MessagePtr Story() { return Record<CMsgNewsStoryRequest>("MSFT"); }

class WindowRequestsTest : public OfflineClientTest {};

TEST_F(WindowRequestsTest, TheLatestOfEachStandingRequestIsKeptAndSentAgain)
{
    struct Case {
        const char* name;
        std::vector<SENT> sent;
        size_t kept;       // requests kept
        int replayed;      // of them sent again after a relogin
    };
    // The two counts differ only in the chart row: the IBM request takes the place of the MSFT
    // one, so one is kept, yet Replay sends none.
    const Case cases[] = {
        {"a market sorter's feed and ranking", {{FeedOn, 2}, {Ranking, 2}}, 2, 2},
        {"the feed asked twice is one request", {{FeedOn, 2}, {FeedOn, 2}}, 1, 1},
        {"a feed switched off is not asked again", {{FeedOn, 2}, {HighsOn, 2}, {FeedOff, 2}}, 1, 1},
        {"one chart history at a time, asked again by the chart itself", {{ChartMsft, 9}, {ChartIbm, 9}}, 1, 0},
        {"one option chain at a time", {{OptionsMsft, 2}, {OptionsIbm, 2}}, 1, 1},
        {"headlines per symbol, until stopped", {{NewsMsft, 2}, {NewsIbm, 2}, {NewsIbmOff, 2}}, 1, 1},
        {"a link per trader, until unlinked", {{LinkAnn, 1}, {LinkBob, 1}, {UnlinkAnn, 1}}, 1, 1},
        {"orders, cancels and story requests act once", {{Order, 1}, {Cancel, 1}, {Story, 2}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the counts start from nothing and no request carries over
        // from the row before.
        CWindowRequests requests(m_client.get());
        for (const SENT& s : c.sent)
            requests.SendMsg(s.make(), s.kind);
        EXPECT_EQ(requests.KeptCount(), c.kept);
        EXPECT_EQ(requests.Replay(), c.replayed);
        EXPECT_EQ(requests.KeptCount(), c.kept) << "a replay keeps them for the next relogin";
    }
}

}  // namespace
}  // namespace sessiontest
