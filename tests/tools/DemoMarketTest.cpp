// The demo market of the loopback server: every desk it installs answers a logged-in link with its
// records, its prices repeat with the seed and stay within their bounds, and orders meet the fill rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MarketFilterCodes.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"
#include "tests/tools/LinkTestClient.h"
#include "tools/CLoopbackDemoMarket.h"
#include "tools/CLoopbackDemoSymbol.h"
#include "tools/CLoopbackServer.h"

namespace {

// The demo market on a server, and a server thread logged in to it on all three connections.
struct DemoLink
{
    // Members are destroyed in reverse order, so the thread, which was given a pointer to client,
    // is gone before the client, and the server outlives everything that talks to it.
    CLoopbackServer server;
    CLoopbackDemoMarket demo{7};
    LinkTestClient client;
    std::unique_ptr<CServerThread> thread;

    // The order matters: the desks are installed before the server starts, and each Listen with
    // port 0 returns the port it got, which the client must hold before the thread that is built
    // on it starts to connect. The client thread starts last, when both server and demo are
    // running.
    DemoLink()
    {
        demo.Install(server);
        client.dataPort = server.Listen("127.0.0.1", 0, CONNECTION_DATA);
        client.orderPort = server.Listen("127.0.0.1", 0, CONNECTION_ORDER);
        client.chartPort = server.Listen("127.0.0.1", 0, CONNECTION_CHART);
        client.failover = false;
        server.Start();
        demo.Start();
        thread = std::make_unique<CServerThread>(&client);
        // Set before Start, so that nothing the new thread calls on the client finds the pointer
        // still empty.
        client.thread = thread.get();
        thread->Start();
    }
    ~DemoLink()
    {
        // Also runs when an ASSERT leaves a test early. The client thread is asked to quit and
        // waited for first, so it no longer uses the client or the sockets while the demo stops,
        // and the demo stops before the server it was installed on.
        thread->PostQuit();
        thread->Wait();
        demo.Stop();
        server.Stop();
    }
    // Returns false when a wait runs out, so callers wrap it in ASSERT_TRUE and go no further
    // without a session.
    bool LogIn()
    {
        // Event state 2 reports a connection as made. A login is posted to each of the three, so
        // all three must be up first.
        if (!client.WaitFor([&] {
                return client.CountEvents(2, CONNECTION_DATA) > 0 && client.CountEvents(2, CONNECTION_ORDER) > 0 &&
                       client.CountEvents(2, CONNECTION_CHART) > 0;
            }))
            return false;
        for (int kind : {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART}) {
            CMsgLogin login;
            SetField(login.userName, "DEMO");
            login.request = 1;
            Post(login, kind);
        }
        // Waits for the reply on the order connection alone; replies on the data and chart
        // connections may still arrive after this returns.
        return client.WaitFor([&] { return client.CountMessages(M_LOGIN, CONNECTION_ORDER) > 0; });
    }
    // Posts a heap copy, because the send happens later on the server thread: the caller's record
    // may go out of scope, or be changed and posted again, as soon as this returns.
    template <typename T>
    void Post(const T& record, int kind)
    {
        thread->PostSend(MakeMessagePtr(new T(record)), kind);
    }
    // An empty symbol with a non-zero kind asks for a market-wide feed, as the venue tape (5) and
    // sorter (1) cases below do; a symbol with kind 0 asks for that symbol's own data at the
    // levels in flags.
    void Subscribe(const std::string& symbol, int32_t kind = 0, int32_t flags = kSubscribeLevel1 | kSubscribeLevel2)
    {
        CMsgSubscribe s;
        s.SetSymbol(symbol);
        s.subscribe = 1;
        s.kind = kind;
        s.flags = flags;
        Post(s, CONNECTION_DATA);
    }
    // The records of a type received on a connection, as they came (held: in a WaitFor predicate, which
    // runs with the client's lock held).
    template <typename T>
    std::vector<T> Records(int32_t type, int kind)
    {
        // The mutex is not recursive, so calling this inside a WaitFor predicate would lock it a
        // second time on the same thread; predicates use RecordsHeld. The result is a copy and can
        // be read after the lock is released.
        std::lock_guard<std::mutex> lock(client.mutex);
        return RecordsHeld<T>(type, kind);
    }
    template <typename T>
    std::vector<T> RecordsHeld(int32_t type, int kind)
    {
        std::vector<T> out;
        for (const LinkTestClient::Received& r : client.messages) {
            // A message shorter than T is skipped, since the copy below would read past its end. A
            // longer one gives its first sizeof(T) bytes, so the result can hold fewer records
            // than CountMessages reports, but none that is half filled.
            if (r.kind != kind || r.bytes.size() < sizeof(T))
                continue;
            T record;
            // Copied rather than cast, so the byte buffer needs no particular alignment. The type
            // is compared afterwards, from the copy.
            std::memcpy(static_cast<void*>(&record), r.bytes.data(), sizeof(T));
            if (record.type == type)
                out.push_back(record);
        }
        return out;
    }
};

// Side 1 buys and 2 sells; type 1 is a market order and 2 a limit order, and the fill rule cases
// also pass 106, 109 and 110. Market orders are given a price of 0.
CMsgOrder Order(const std::string& symbol, int32_t side, int32_t type, float price, int32_t shares)
{
    CMsgOrder order;
    order.SetSymbol(symbol);
    order.side = side;
    order.orderType = type;
    order.price = price;
    order.quantity = shares;
    order.timeInForce = 99999;
    SetField(order.account, "DEMO-1");
    return order;
}

// What makes an order a locate is its market, kLocateMarket; side and type are fixed. A price of 0
// asks without accepting a charge, while a price equal to kLocateOffer takes up an offer made
// earlier.
CMsgOrder Locate(const std::string& symbol, float price, int32_t shares)
{
    CMsgOrder order = Order(symbol, 1, 0, price, shares);
    order.market = kLocateMarket;
    return order;
}

// One request to a desk and the records that prove it answered. Only the arrival of each type is
// checked, not its number or content.
struct DESK_CASE {
    const char* desk;
    // Runs on the test's thread, posts its requests and returns without waiting. The link comes in
    // as a parameter, so the lambdas in the table capture nothing.
    std::function<void(DemoLink&)> ask;
    // Every (type, connection kind) must arrive.
    std::vector<std::pair<int32_t, int>> expected;
};

}  // namespace

// Logs in once and runs all the desks over that one session, so state builds up from case to case:
// subscriptions stay on and the order desk's fill is part of the day by the time the last case
// asks for the account.
TEST(DemoMarket, EveryDeskAnswersALoggedInLinkWithItsRecords)
{
    DemoLink link;
    ASSERT_TRUE(link.LogIn());
    {
        const std::vector<CMsgLogin> replies = link.Records<CMsgLogin>(M_LOGIN, CONNECTION_ORDER);
        // LogIn has seen a reply counted, but Records leaves out one too short to be a CMsgLogin,
        // so this must hold before front() is used.
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.front().result, 0);
        EXPECT_EQ(std::string(FieldText(replies.front().accounts)), CLoopbackDemoMarket::kAccounts);
        EXPECT_EQ(std::string(FieldText(replies.front().userText4)), CLoopbackDemoMarket::kEntitlements);
    }
    // The venue tape and the index first: the trades of the symbols subscribed later would stand in for
    // their prints.
    const std::vector<DESK_CASE> cases = {
        {"venue tape", [](DemoLink& l) { l.Subscribe("", 5, 0); }, {{M_TRADE, CONNECTION_DATA}}},
        {"index desk: the index of demo symbols, then its trades",
         [](DemoLink& l) { l.Subscribe(CLoopbackDemoMarket::DemoIndex(), 0, kSubscribeLevel1); },
         {{M_SYMBOL_DATA, CONNECTION_DATA}, {M_TRADE, CONNECTION_DATA}}},
        {"basket desk: a symbol of the basket universe",
         [](DemoLink& l) { l.Subscribe(l.demo.BasketUniverse().front(), 0, kSubscribeLevel1); },
         {{M_SYMBOL_DATA, CONNECTION_DATA}}},
        {"demo symbols: snapshot, then quotes, book, prints",
         [](DemoLink& l) { l.Subscribe("MSFT"); },
         {{M_SYMBOL_DATA, CONNECTION_DATA}, {M_LEVEL1, CONNECTION_DATA}, {M_LEVEL2, CONNECTION_DATA},
          {M_TRADE, CONNECTION_DATA}}},
        {"new highs and lows, crossed markets (sorter desk feeds)",
         [](DemoLink& l) {
             // Two feeds take two subscriptions, and the case passes once each has delivered at
             // least one record.
             l.Subscribe("", 2);
             l.Subscribe("", 4);
         },
         {{M_NEW_HIGH_LOW, CONNECTION_DATA}, {M_CROSSED, CONNECTION_DATA}}},
        {"market sorter moves and top movers (sorter desk)",
         [](DemoLink& l) {
             l.Subscribe("", 1);
             CMsgSorterRequest request;
             request.timeSpan = 61;
             request.exchange = 3;
             l.Post(request, CONNECTION_DATA);
         },
         {{M_MARKET_SORTER, CONNECTION_DATA}, {M_SORTER_ENTRY, CONNECTION_DATA}}},
        {"order desk: a market order fills",
         [](DemoLink& l) { l.Post(Order("IBM", 1, 1, 0, 100), CONNECTION_ORDER); },
         {{M_ORDER, CONNECTION_ORDER}, {M_EXECUTION, CONNECTION_ORDER}, {M_POSITION, CONNECTION_ORDER},
          {M_ACCOUNT, CONNECTION_ORDER}}},
        {"chart desk: bars and time-and-sales history",
         [](DemoLink& l) {
             CMsgChartRequest bars;
             bars.SetSymbol("IBM");
             bars.kind = 1;
             // Wire time counts seconds, so 3600 reaches back one hour.
             bars.fromTime = WireTimeNow() - 3600;
             bars.word204 = 1;
             l.Post(bars, CONNECTION_CHART);
             CMsgChartRequest history;
             history.SetSymbol("IBM");
             // The same record asks for time and sales when its type is overwritten; the bars
             // request above keeps the type it was constructed with.
             history.type = M_TIME_SALES_HISTORY;
             l.Post(history, CONNECTION_CHART);
         },
         {{M_CHART_REQUEST, CONNECTION_CHART}, {M_TIME_SALES_HISTORY, CONNECTION_CHART}}},
        {"imbalance desk",
         [](DemoLink& l) {
             l.Post(CMsgImbalance(), CONNECTION_DATA);
             l.Post(CMsgImbalanceDetail(), CONNECTION_DATA);
         },
         {{M_IMBALANCE_REC, CONNECTION_DATA}, {M_IMBALANCE_DETAIL_REC, CONNECTION_DATA}}},
        {"indication desk: indications and security statuses",
         [](DemoLink& l) {
             l.Post(CMsgIndication(), CONNECTION_DATA);
             l.Post(CMsgSecurityStatus(), CONNECTION_DATA);
         },
         {{M_INDICATION_REC, CONNECTION_DATA}, {M_SECURITY_STATUS_REC, CONNECTION_DATA}}},
        {"filter desk: acknowledgement and hits",
         [](DemoLink& l) {
             CMsgMarketFilter filter;
             filter.subscribe = 1;
             filter.filterId = 4;
             filter.nyse = filter.nasdaq = 1;
             // count must match the number of criteria filled in. The single criterion reads "last
             // above the value 1.00", which a symbol trading at 25.00 meets at once, so a hit need
             // not wait for a price move.
             filter.count = 1;
             filter.criteria[0].firstIndicator = MI_LAST;
             filter.criteria[0].action = MA_ABOVE;
             filter.criteria[0].secondIndicator = MI_VALUE;
             filter.criteria[0].value = 1.0;
             l.Post(filter, CONNECTION_DATA);
         },
         {{M_MARKET_FILTER_ENTRY, CONNECTION_DATA}}},
        {"commodity desk: roots and quotes",
         [](DemoLink& l) {
             CMsgCommodityRequest roots;
             roots.word60 = 0;
             l.Post(roots, CONNECTION_DATA);
         },
         {{M_COMMODITY_RESPONSE, CONNECTION_DATA}, {M_COMMODITY_DATA, CONNECTION_DATA}}},
        {"option desk: a chain",
         [](DemoLink& l) {
             CMsgOptionRequest request;
             request.SetSymbol("MSFT");
             l.Post(request, CONNECTION_DATA);
         },
         {{M_OPTION_RESPONSE, CONNECTION_DATA}}},
        {"news desk: headlines and a story",
         [](DemoLink& l) {
             CMsgNewsRequest request;
             request.start = 1;
             l.Post(request, CONNECTION_DATA);
             CMsgNewsStoryRequest story;
             // The story is asked for by a fixed reference instead of one read from a headline, so
             // both requests can be posted together without waiting for the first answer.
             SetField(story.reference, "DEMO1000");
             l.Post(story, CONNECTION_DATA);
         },
         {{M_NEWS_HEADLINE, CONNECTION_DATA}, {M_NEWS_STORY, CONNECTION_DATA}}},
        {"risk desk: traders and a linked trader's figures",
         [](DemoLink& l) {
             CMsgRequest request;
             request.kind = 7;
             l.Post(request, CONNECTION_ORDER);
             // In this lambda link is the request record and l is the connection it goes out on.
             CMsgLinkTrader link;
             link.traderId = 101;
             link.kind = 1;
             link.start = 1;
             l.Post(link, CONNECTION_ORDER);
         },
         {{M_RECORD_LIST, CONNECTION_ORDER}, {M_RISK, CONNECTION_ORDER}, {M_PNL_EXPOSURE, CONNECTION_ORDER},
          {M_RISK_PNL_EXPOSURE, CONNECTION_ORDER}, {M_RISK_PNL, CONNECTION_ORDER}}},
        {"the account after the day's executions",
         [](DemoLink& l) {
             CMsgRequest request;
             request.kind = 2;
             l.Post(request, CONNECTION_ORDER);
         },
         {{M_ACCOUNT, CONNECTION_ORDER}}},
    };
    // Each desk in turn, from a clean record of what arrived, so one desk's records never stand in for
    // another's.
    for (const DESK_CASE& c : cases) {
        {
            std::lock_guard<std::mutex> lock(link.client.mutex);
            // Kept records and counts are cleared under one lock, so they start again from zero
            // together. This removes just what has arrived: earlier subscriptions go on sending,
            // which is why the order of the cases matters.
            link.client.messages.clear();
            link.client.counts.clear();
        }
        c.ask(link);
        // True once each expected pair has been counted at least once, in whatever order they
        // came. The predicate runs with the client's lock held, so it may count directly.
        const bool all = link.client.WaitFor([&] {
            for (const auto& [type, kind] : c.expected)
                if (link.client.CountMessages(type, kind) == 0)
                    return false;
            return true;
        }, 20000);
        // EXPECT and not ASSERT: a silent desk is named in the output and the desks after it still
        // run.
        EXPECT_TRUE(all) << c.desk;
    }
}

// Takes the name of an option out of a chain reply and subscribes to it like a stock. Nothing else
// is subscribed on this link, so the snapshot and quotes that follow belong to the option.
TEST(DemoMarket, OptionsOfAChainAreQuoted)
{
    DemoLink link;
    ASSERT_TRUE(link.LogIn());
    CMsgOptionRequest request;
    request.SetSymbol("IBM");
    link.Post(request, CONNECTION_DATA);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_OPTION_RESPONSE, CONNECTION_DATA) > 0; }));
    // The first option of the chain: its record, then its quotes as the underlying moves.
    std::string option;
    {
        // The loop reads the client's messages in place, so it takes the lock itself. The length
        // test stands first in the condition because the 16 bytes of the name are read at
        // kOptionItemsOffset; with no reply long enough, option stays empty and the next assertion
        // fails.
        std::lock_guard<std::mutex> lock(link.client.mutex);
        for (const LinkTestClient::Received& r : link.client.messages)
            if (r.bytes.size() > static_cast<size_t>(kOptionItemsOffset) + 16 &&
                reinterpret_cast<const CMessage*>(r.bytes.data())->type == M_OPTION_RESPONSE)
                option = std::string(FieldText(reinterpret_cast<const char*>(r.bytes.data()) + kOptionItemsOffset, 16));
    }
    // rfind with position 0 looks at the start of the text alone: a name beginning with "IBM "
    // gives 0, and one with "IBM " further along gives npos.
    ASSERT_EQ(option.rfind("IBM ", 0), 0u) << option;
    link.Subscribe(option, 0, kSubscribeLevel1);
    EXPECT_TRUE(link.client.WaitFor([&] {
        return link.client.CountMessages(M_SYMBOL_DATA, CONNECTION_DATA) > 0 &&
               link.client.CountMessages(M_LEVEL1, CONNECTION_DATA) > 0;
    }, 20000));
}

TEST(DemoMarket, ASeedRepeatsItsPricesWhichStayWithinBounds)
{
    using B = CLoopbackDemoSymbol;
    for (B::BEHAVIOUR behaviour : {B::WALKER, B::CROSSER, B::RISER, B::FALLER}) {
        // Three walks side by side: first and again share seed 11 and must agree at each step,
        // while other has seed 12 and must part from them at least once. Everything but the seed
        // is equal, so a difference can come from nothing else.
        B first("XYZ", "XYZ CORP", true, 5000, behaviour, 11);
        B again("XYZ", "XYZ CORP", true, 5000, behaviour, 11);
        B other("XYZ", "XYZ CORP", true, 5000, behaviour, 12);
        // Read before the first step and used as the fixed centre of the bounds. With a close of
        // 50.00 the 15 % band runs from 42.50 to 57.50, and the factors 0.849 and 1.151 accept
        // 42.45 to 57.55.
        const float close = first.Close();
        bool differs = false, crossed = false, newHigh = false, newLow = false;
        for (int i = 0; i < 20000; ++i) {
            // Fresh events for each step, so a flag seen below was raised by this step and not
            // left over from an earlier one.
            B::EVENTS a, b, c;
            first.Step(a);
            again.Step(b);
            other.Step(c);
            // Exact float comparison is right here: the same seed must run the same arithmetic, so
            // even a difference in the last bit means the walks have parted.
            ASSERT_EQ(first.Last(), again.Last()) << behaviour << " step " << i;
            ASSERT_EQ(first.Bid(), again.Bid()) << behaviour << " step " << i;
            ASSERT_EQ(first.Ask(), again.Ask()) << behaviour << " step " << i;
            differs = differs || first.Last() != other.Last();
            // Within 15 % of the close (a cent of rounding aside), and bid under ask unless locked or crossed.
            ASSERT_GE(first.Last(), close * 0.849f) << behaviour << " step " << i;
            ASSERT_LE(first.Last(), close * 1.151f) << behaviour << " step " << i;
            // A step whose bid is not below its ask must say so in its crossed flag; the flag
            // therefore covers a locked market, with bid equal to ask, as well.
            ASSERT_TRUE(a.crossed || first.Bid() < first.Ask()) << behaviour << " step " << i;
            // The day's range must already include the price of the step just taken, not catch up
            // on the next one.
            ASSERT_LE(first.Low(), first.Last());
            ASSERT_GE(first.High(), first.Last());
            crossed = crossed || a.crossed;
            newHigh = newHigh || a.newHigh;
            newLow = newLow || a.newLow;
        }
        EXPECT_TRUE(differs) << behaviour;
        // Checks both directions: a CROSSER must lock or cross at least once in the 20000 steps,
        // and the other three behaviours not once.
        EXPECT_EQ(crossed, behaviour == B::CROSSER) << behaviour;
        if (behaviour == B::RISER) {
            EXPECT_TRUE(newHigh);
        }
        if (behaviour == B::FALLER) {
            EXPECT_TRUE(newLow);
        }
    }
    // Whole markets of one seed start alike.
    CLoopbackDemoMarket a(3), b(3);
    for (const std::string& symbol : a.Symbols()) {
        // Left without values because Quote fills them; the ASSERTs stop the test before an
        // unfilled price could be compared.
        float bidA, askA, lastA, bidB, askB, lastB;
        ASSERT_TRUE(a.Quote(symbol, bidA, askA, lastA));
        ASSERT_TRUE(b.Quote(symbol, bidB, askB, lastB));
        EXPECT_EQ(lastA, lastB) << symbol;
        EXPECT_EQ(bidA, bidB) << symbol;
    }
}

// A chart loaded while the market trades shows what traded: the bar of the current minute spans every
// print of it and closes at the last one, however far the walk has gone from the history's prices.
TEST(DemoMarket, TheCurrentBarIsMadeOfThePrintsItHolds)
{
    // The test needs all its steps inside one clock minute. An attempt that crosses a minute
    // boundary is thrown away and started again with a new symbol of the same seed, up to three
    // times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        CLoopbackDemoSymbol symbol("XYZ", "XYZ CORP", true, 5000, CLoopbackDemoSymbol::WALKER, 21);
        // Whole minutes since the epoch of the wire time: a time of 125 lies in minute 2, whose
        // bar starts at 120.
        const int64_t minute = WireTimeNow() / 60;
        // Starts from the price before the first step, so the range covers it along with the 2000
        // prices that follow.
        float high = symbol.Last(), low = symbol.Last();
        for (int i = 0; i < 2000; ++i) {
            CLoopbackDemoSymbol::EVENTS events;
            symbol.Step(events);
            high = std::max(high, symbol.Last());
            low = std::min(low, symbol.Last());
        }
        const int64_t now = WireTimeNow();
        // After a change of minute the newest bar would hold just the later prints, and the high,
        // low and time expected below would no longer apply to it.
        if (now / 60 != minute)
            continue;   // the steps ran into the next minute: again
        const std::vector<CHART_BAR_RECORD> bars =
            symbol.Bars(1, static_cast<int32_t>(now - 3600), static_cast<int32_t>(now), 1, 100, now);
        ASSERT_FALSE(bars.empty());
        // Bars come oldest first, so the last one is the bar of the current minute; the ASSERT
        // above makes back() valid.
        const CHART_BAR_RECORD bar = bars.back();
        EXPECT_EQ(bar.time, minute * 60);
        EXPECT_FLOAT_EQ(static_cast<float>(bar.close), symbol.Last());
        // At least as high, not equal: the bar may reach beyond the prints seen here, but it must
        // not leave one of them outside. The low is treated the same way.
        EXPECT_GE(static_cast<float>(bar.high), high);
        EXPECT_LE(static_cast<float>(bar.low), low);
        EXPECT_GT(high - low, 0.05f) << "the walk stayed put: the test shows nothing";
        // One attempt within a single minute settles the test; FAIL is reached when all three were
        // cut by a minute boundary.
        return;
    }
    FAIL() << "every attempt ran into the next minute";
}

// Puts orders straight to FillRule, without a server or a link. This market is not started, so the
// quote read at the top still holds when the cases run and fill prices can be compared exactly.
TEST(DemoMarket, OrdersMeetTheFillRules)
{
    CLoopbackDemoMarket demo(5);
    float bid = 0, ask = 0, last = 0;
    ASSERT_TRUE(demo.Quote("IBM", bid, ask, last));
    // One of the halters is halted from the start, its reopening indicated.
    std::string halted;
    // Which halter is halted is found by asking, so the test does not depend on a particular
    // symbol.
    for (const std::string& symbol : demo.Halters())
        if (demo.Halted(symbol))
            halted = symbol;
    ASSERT_FALSE(halted.empty());
    // A resting order is one with reject false and fill 0: accepted, with nothing traded yet.
    // price is compared when fill is above 0, so the zeros in the resting and refused rows are not
    // checked.
    struct CASE {
        const char* what;
        CMsgOrder order;
        bool reject;
        int32_t fill;
        float price;
    };
    // Built after the quote and the halted symbol are known, since the rows copy them. With a bid
    // of 99.98 and an ask of 100.02, the limit buy at 100.52 fills 500 at 100.02, the ask and not
    // its own limit; the buy at 98.98 rests; and the 3000 shares at 101.02 get 1000 at once, the
    // remainder being left for later steps.
    const CASE cases[] = {
        {"market buy takes the ask", Order("IBM", 1, 1, 0, 100), false, 100, ask},
        {"market sell takes the bid", Order("IBM", 2, 1, 0, 300), false, 300, bid},
        {"limit buy through the ask fills at the ask", Order("IBM", 1, 2, ask + 0.50f, 500), false, 500, ask},
        {"limit sell at the bid fills at the bid", Order("IBM", 2, 2, bid, 200), false, 200, bid},
        {"a large order fills a piece now", Order("IBM", 1, 2, ask + 1, 3000), false, 1000, ask},
        {"limit buy under the ask rests", Order("IBM", 1, 2, bid - 1, 100), false, 0, 0},
        {"limit sell over the bid rests", Order("IBM", 2, 2, ask + 1, 100), false, 0, 0},
        // Hunt and Go-for-it orders (as the session sends them) fill as markets and limits do.
        {"hunt market buy takes the ask", Order("IBM", 1, 109, 0, 100), false, 100, ask},
        {"go-for-it market sell takes the bid", Order("IBM", 2, 106, 0, 100), false, 100, bid},
        {"hunt limit through the ask fills", Order("IBM", 1, 110, ask + 0.50f, 100), false, 100, ask},
        {"hunt limit under the ask rests", Order("IBM", 1, 110, bid - 1, 100), false, 0, 0},
        {"over the size limit", Order("IBM", 1, 1, 0, 10001), true, 0, 0},
        {"a symbol the demo does not trade", Order("ZZZZ", 1, 1, 0, 100), true, 0, 0},
        {"a halted symbol", Order(halted, 1, 1, 0, 100), true, 0, 0},
        // Locates lend shares: granted whole, halted or not; a falling symbol is offered at a price.
        {"a locate is granted", Locate("IBM", 0, 500), false, 500, 0},
        {"a locate of a halted symbol is granted", Locate(halted, 0, 100), false, 100, 0},
        {"a locate of a hard-to-borrow symbol is offered", Locate("PFE", 0, 300), true, 0, 0},
        {"a locate at the offered price is granted", Locate("PFE", CLoopbackDemoMarket::kLocateOffer, 300), false,
         300, CLoopbackDemoMarket::kLocateOffer},
        {"a locate of a symbol the demo does not quote", Locate("ZZZZ", 0, 100), true, 0, 0},
    };
    for (const CASE& c : cases) {
        const CLoopbackOrderDesk::Answer answer = demo.FillRule(c.order);
        EXPECT_EQ(answer.reject, c.reject) << c.what;
        EXPECT_EQ(answer.fillShares, c.fill) << c.what;
        if (c.fill > 0) {
            EXPECT_EQ(answer.fillPrice, c.price) << c.what;
        }
        // A refusal must say why, whichever rule made it.
        if (c.reject) {
            EXPECT_FALSE(answer.rejectReason.empty()) << c.what;
        }
    }
    // The table has no column for the price that comes with a refusal, so the offer is checked
    // here, on a second hard-to-borrow symbol.
    const CLoopbackOrderDesk::Answer offer = demo.FillRule(Locate("CMCSA", 0, 100));
    EXPECT_EQ(offer.rejectPrice, CLoopbackDemoMarket::kLocateOffer) << "the offer the slips resend takes up";
    EXPECT_EQ(offer.rejectReason, "Hard to borrow");
}

// As the order server answers: a resting order goes live after its acknowledgement, a cancel is
// replayed with the day's orders at the next login, and a locate is received, located and closed
// without a position, or refused with an offer.
TEST(DemoMarket, OrdersGoLiveCancelsReplayAndLocatesAnswer)
{
    DemoLink link;
    ASSERT_TRUE(link.LogIn());
    float bid = 0, ask = 0, last = 0;
    ASSERT_TRUE(link.demo.Quote("KO", bid, ask, last));
    // Gives the statuses of one order in the order they arrived. It goes through Records, which
    // takes the client's lock, so it must not be called from a WaitFor predicate.
    auto orderStatuses = [&](int32_t serverId) {
        std::vector<int32_t> out;
        for (const CMsgOrder& o : link.Records<CMsgOrder>(M_ORDER, CONNECTION_ORDER))
            if (o.serverId == serverId)
                out.push_back(o.status);
        return out;
    };
    // Half the bid is out of the market's reach: with a close of 60.00 the price stays between
    // about 51 and 69, and this order bids no more than about 34.50. It therefore rests until it
    // is cancelled.
    link.Post(Order("KO", 1, 2, bid * 0.5f, 100), CONNECTION_ORDER);
    int32_t resting = 0;
    ASSERT_TRUE(link.client.WaitFor([&] {
        // Finds the id the server gave the order, once it is reported live with status 2. Zero
        // stands for "not seen yet". The lock is already held, hence RecordsHeld.
        for (const CMsgOrder& o : link.RecordsHeld<CMsgOrder>(M_ORDER, CONNECTION_ORDER))
            if (o.Symbol() == "KO" && o.status == 2)
                resting = o.serverId;
        return resting != 0;
    }));
    EXPECT_EQ(orderStatuses(resting), (std::vector<int32_t>{1, 2})) << "acknowledged, then live";

    CMsgCancel cancel;
    cancel.SetSymbol("KO");
    // A cancel names its order by the server's id, which is why the test has to see the order live
    // before it can send one.
    cancel.serverId = resting;
    link.Post(cancel, CONNECTION_ORDER);
    ASSERT_TRUE(
        link.client.WaitFor([&] { return link.RecordsHeld<CMsgCancel>(M_CANCEL, CONNECTION_ORDER).size() == 1; }));

    // The day as the next login asks for it: the cancelled order and its cancel.
    const CLoopbackServer::Bytes day = link.demo.OrderDesk().DayRecords(0);
    int cancels = 0;
    // The day is one block of records laid end to end, each beginning with its own length: records
    // of 100 and 60 bytes start at 0 and 100, and the walk ends at 160. The condition makes sure a
    // whole header is left before it is read.
    for (size_t at = 0; at + sizeof(CMessage) <= day.size();) {
        const auto* m = reinterpret_cast<const CMessage*>(day.data() + at);
        // Without this a length of zero would keep the walk in the same place for ever, and a
        // negative one would throw it out of the block.
        if (m->size <= 0)
            break;
        if (m->type == M_CANCEL && static_cast<size_t>(m->size) >= sizeof(CMsgCancel)) {
            CMsgCancel replayed;
            std::memcpy(static_cast<void*>(&replayed), m, sizeof replayed);
            EXPECT_EQ(replayed.serverId, resting);
            EXPECT_EQ(replayed.status, 3);
            ++cancels;
        }
        at += static_cast<size_t>(m->size);
    }
    EXPECT_EQ(cancels, 1);

    // Locates: one granted, one offered.
    link.Post(Locate("IBM", 0, 400), CONNECTION_ORDER);
    link.Post(Locate("PFE", 0, 200), CONNECTION_ORDER);
    // Waits for both answers, the execution that grants IBM and the reject that carries the offer
    // for PFE. The KO order never filled, so the one execution on this link is the locate's.
    ASSERT_TRUE(link.client.WaitFor([&] {
        return !link.RecordsHeld<CMsgExecution>(M_EXECUTION, CONNECTION_ORDER).empty() &&
               !link.RecordsHeld<CMsgReject>(M_REJECT, CONNECTION_ORDER).empty();
    }));
    const std::vector<CMsgExecution> located = link.Records<CMsgExecution>(M_EXECUTION, CONNECTION_ORDER);
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located[0].market, kLocateMarket);
    EXPECT_EQ(located[0].quantity, 400);
    // Unlike the resting order above, which showed 1 and then 2, a locate goes from 2 to 3 with no
    // separate acknowledgement.
    EXPECT_EQ(orderStatuses(located[0].serverId), (std::vector<int32_t>{2, 3})) << "received, then closed";
    EXPECT_EQ(link.demo.OrderDesk().PositionShares("IBM"), 0) << "a locate trades nothing";
    const CMsgReject refused = link.Records<CMsgReject>(M_REJECT, CONNECTION_ORDER)[0];
    EXPECT_EQ(refused.Symbol(), "PFE");
    // The reject carries the price at which the same locate would be granted when sent again.
    EXPECT_EQ(refused.price, CLoopbackDemoMarket::kLocateOffer);
    EXPECT_EQ(refused.market, kLocateMarket);
}

TEST(DemoMarket, TheRestOfALargeOrderFillsInPieces)
{
    DemoLink link;
    ASSERT_TRUE(link.LogIn());
    float bid = 0, ask = 0, last = 0;
    ASSERT_TRUE(link.demo.Quote("GE", bid, ask, last));
    // Far through the market: a piece fills at once, the rest on the next steps, all of it at last.
    link.Post(Order("GE", 1, 2, ask * 1.2f, 2500), CONNECTION_ORDER);
    // Done once the order's status says so (it follows its last execution).
    ASSERT_TRUE(link.client.WaitFor([&] {
        // Ends with the status of the newest order record. This link has placed a single order, so
        // the records need no sorting by id; status 3 means it is complete.
        int32_t status = 0;
        for (const LinkTestClient::Received& r : link.client.messages)
            if (r.kind == CONNECTION_ORDER && r.bytes.size() >= sizeof(CMsgOrder) &&
                reinterpret_cast<const CMessage*>(r.bytes.data())->type == M_ORDER) {
                CMsgOrder order;
                std::memcpy(static_cast<void*>(&order), r.bytes.data(), sizeof order);
                status = order.status;
            }
        return status == 3;
    }, 20000));
    int32_t filled = 0;
    // Executions are read in the order they came, and the account starts with no GE shares, so the
    // running sum must equal the position each one reports. Pieces of 1000, 1000 and 500 would
    // carry 1000, 2000 and 2500.
    for (const CMsgExecution& e : link.Records<CMsgExecution>(M_EXECUTION, CONNECTION_ORDER)) {
        EXPECT_LE(e.quantity, CLoopbackDemoMarket::kFillPiece);
        filled += e.quantity;
        EXPECT_EQ(e.positionSize, filled) << "each fill carries the position it leaves";
    }
    EXPECT_EQ(filled, 2500);
}

// A linked trader comes with the limits the trader information dialog shows and a report whose open P&L
// stands on open shares; the supervisor's own list names him with his limits too.
TEST(DemoMarket, TradersComeWithTheirLimitsAndOpenShares)
{
    DemoLink link;
    // Called before the login, so the supervisor is already in the list when it is requested
    // below.
    link.demo.ListSupervisor();
    ASSERT_TRUE(link.LogIn());
    CMsgRequest list;
    list.kind = 7;
    list.userId = 77;
    link.Post(list, CONNECTION_ORDER);
    for (int32_t id : {101, 104}) {
        CMsgLinkTrader request;
        request.traderId = id;
        request.kind = 1;
        request.start = 1;
        link.Post(request, CONNECTION_ORDER);
    }
    // The wait holds the client's lock: it counts, and the records are read after it.
    ASSERT_TRUE(link.client.WaitFor([&] {
        // Three limit records are due: one for user 77 from the list, and one each for the linked
        // traders 101 and 104. Risk reports repeat, so for them two is a minimum.
        return link.client.CountMessages(M_RISK, CONNECTION_ORDER) == 3 &&
               link.client.CountMessages(M_RISK_PNL, CONNECTION_ORDER) >= 2;
    }, 20000));
    const struct {
        int32_t id;
        const char* name;
        double balance;
        int32_t canTrade;
    } expected[] = {{77, "Demo Trader", 100000, 2}, {101, "Ann Baker", 50000, 2}, {104, "Dan Evans", 50000, 1}};
    const std::vector<CMsgRisk> limits = link.Records<CMsgRisk>(M_RISK, CONNECTION_ORDER);
    for (const auto& e : expected) {
        // Looked up by user id, because the records may arrive in a different order from the
        // table.
        const auto it = std::find_if(limits.begin(), limits.end(), [&](const CMsgRisk& r) { return r.userId == e.id; });
        ASSERT_NE(it, limits.end()) << e.id;
        EXPECT_EQ(FieldText(it->userText2), e.name);
        // The braces allow only a widening conversion to double. 50000 and 100000 are exact in
        // floating point, so comparing for equality is sound.
        EXPECT_EQ(double{it->balance}, e.balance) << e.name;
        EXPECT_EQ(it->canTrade, e.canTrade) << e.name;
        EXPECT_GT(it->maxOrderSize, 0) << e.name;
    }
    for (const CMsgRiskPnl& report : link.Records<CMsgRiskPnl>(M_RISK_PNL, CONNECTION_ORDER))
        EXPECT_GT(report.words36[6], 0) << "open shares of " << report.word32;
}

// A trader's exposure is the money in his open shares: the account's "OpEq" and the risk report's
// exposure are his open shares at a price of the symbol he holds them in, in the first records of a link
// and in every report after, as the open shares move.
TEST(DemoMarket, ATradersExposureIsTheValueOfHisOpenShares)
{
    DemoLink link;
    ASSERT_TRUE(link.LogIn());
    for (int32_t id = 101; id <= 105; ++id) {
        CMsgLinkTrader request;
        request.traderId = id;
        request.kind = 1;
        request.start = 1;
        link.Post(request, CONNECTION_ORDER);
    }
    // The first report of each trader, then reports until the open shares of one have moved (a trade
    // comes to a trader one report in five).
    auto openSharesOf = [&] {
        // Collects the distinct open share counts of all reports. Five traders who never trade can
        // give at most five different values, so a sixth proves that the shares of at least one of
        // them have moved.
        std::set<int32_t> seen;
        for (const CMsgRiskPnl& report : link.Records<CMsgRiskPnl>(M_RISK_PNL, CONNECTION_ORDER))
            seen.insert(report.words36[6]);
        return seen;
    };
    size_t reports = 10;
    do {
        // The target rises by 5 from 10, so the loop gives up after its pass at 195 reports
        // instead of waiting for a trade without end.
        ASSERT_LT(reports, 200u) << "the open shares never moved";
        ASSERT_TRUE(link.client.WaitFor([&] {
            return link.client.CountMessages(M_ACCOUNT, CONNECTION_ORDER) >= 5 &&
                   link.client.CountMessages(M_RISK_PNL, CONNECTION_ORDER) >= reports;
        }, 30000));
        reports += 5;
    } while (openSharesOf().size() <= 5);
    // Prices stay within 15 % of the close: a price read now and one a report was made at differ by less
    // than a third.
    auto expectValueOf = [&](int32_t id, int32_t openShares, double exposure, const char* record) {
        SCOPED_TRACE(std::string(record) + " of trader " + std::to_string(id));
        // Checked before the subtraction below: an id of 100 would turn into a huge index once
        // converted to size_t. A failed ASSERT leaves just this lambda, and the loops go on to the
        // next record.
        ASSERT_GE(id, 101);
        ASSERT_LE(id, 105);
        // Also keeps the division below from dividing by zero.
        ASSERT_GT(openShares, 0);
        float bid = 0, ask = 0, last = 0;
        // Trader 101 holds the symbol at index 0 and trader 105 the one at index 4.
        ASSERT_TRUE(link.demo.Quote(CLoopbackDemoMarket::HeldSymbol(static_cast<size_t>(id - 101)), bid, ask, last));
        // Dividing the money by the shares gives the price the record was made at: 15600 for 300
        // shares is 52.00. With a last price of 50.00 now, anything between 35.00 and 65.00 is
        // accepted.
        const double price = exposure / openShares;
        EXPECT_GT(price, last * 0.7) << exposure << " for " << openShares << " shares";
        EXPECT_LT(price, last * 1.3) << exposure << " for " << openShares << " shares";
    };
    // The order connection also carries the account of the logged-in user, so records outside 101
    // to 105 are passed over. The risk reports below need no such filter, and an unexpected id
    // there fails the range check.
    for (const CMsgAccount& account : link.Records<CMsgAccount>(M_ACCOUNT, CONNECTION_ORDER))
        if (account.userId >= 101 && account.userId <= 105)
            expectValueOf(account.userId, account.openShares, account.openingEquity, "the account");
    for (const CMsgRiskPnl& report : link.Records<CMsgRiskPnl>(M_RISK_PNL, CONNECTION_ORDER))
        expectValueOf(report.word32, report.words36[6], report.words36[2], "a risk report");
}
