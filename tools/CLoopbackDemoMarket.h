#pragma once
// The demo market of the loopback server: what a newcomer sees when the workstation logs in to it. It
// installs every desk of the loopback server on one server and keeps them fed from a market that moves:
//
// - logins are accepted with two accounts and the entitlements of every window kind (books, charts,
//   options, commodities);
// - a few dozen symbols walk at random from a seed (a run with the same seed repeats its moves), each
//   with a book of market makers and venue orders, prints and a new day high or low now and then; some
//   lock and cross their market, drift to new highs or lows, or halt and resume;
// - a subscription gets the symbol's record and from then on its quotes, book and prints, as an exchange
//   feed sends them, and nothing for symbols not subscribed;
// - the market sorter's moves, top movers, new highs and lows, crossed and locked markets, imbalances,
//   indications, security statuses and market filter hits go out on timers;
// - chart history and time-and-sales history are answered from each symbol's past, option chains for a
//   few underlyings, futures contracts, indices (one of them made of demo symbols), a basket universe,
//   news headlines and stories, and risk traders whose figures move;
// - orders fill, partly fill, rest (reported live), or are rejected by the rules below (FillRule),
//   cancels are confirmed and replayed with the day; locates are granted, or offered at a price for the
//   symbols that are hard to borrow.
//
// Install it before the server starts; Start runs its timer on a thread of its own (or call Step).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackChartDesk.h"
#include "tools/CLoopbackCommodityDesk.h"
#include "tools/CLoopbackDemoSymbol.h"
#include "tools/CLoopbackFilterDesk.h"
#include "tools/CLoopbackIndexDesk.h"
#include "tools/CLoopbackIndicationDesk.h"
#include "tools/CLoopbackNewsDesk.h"
#include "tools/CLoopbackOptionDesk.h"
#include "tools/CLoopbackOrderDesk.h"
#include "tools/CLoopbackRiskDesk.h"
#include "tools/CLoopbackScannerDesk.h"
#include "tools/CLoopbackServer.h"
#include "tools/CLoopbackSorterDesk.h"
#include "tools/CLoopbackVenueTape.h"

class CLoopbackDemoMarket
{
public:
    // The login reply's accounts and entitlement mask (every flag a window kind needs, set).
    // Each account ends with its "~", as the login reply sends them (what follows the last is dropped).
    static constexpr const char* kAccounts = "DEMO-1~DEMO-2~";
    static constexpr const char* kEntitlements = "1515776";
    static constexpr int kStepMs = 250;
    // The demo account: opening equity and buying power (four times the equity, as for a day trader).
    static constexpr double kOpeningEquity = 100000.0;
    static constexpr double kBuyingPower = 400000.0;
    // Orders above this many shares are rejected; fills come in pieces of at most kFillPiece shares.
    static constexpr int32_t kMaxOrderShares = 10000;
    static constexpr int32_t kFillPiece = 1000;
    // What a hard-to-borrow locate is offered at (the locate desk's price word, as its rejects carry it).
    static constexpr float kLocateOffer = 2.5f;
    // The order types the demo fills as market orders (Market, Hunt and Go-for-it Market, as sent and
    // as the session maps them) and as limits (Limit, Direct+, Hunt and Go-for-it Limit).
    static bool IsMarketLike(int32_t type) { return type == 1 || type == 104 || type == 106 || type == 109; }
    static bool IsLimitLike(int32_t type)
    {
        return type == 2 || type == 14 || type == 105 || type == 107 || type == 110;
    }

    explicit CLoopbackDemoMarket(uint32_t seed = 1);
    ~CLoopbackDemoMarket();
    CLoopbackDemoMarket(const CLoopbackDemoMarket&) = delete;
    CLoopbackDemoMarket& operator=(const CLoopbackDemoMarket&) = delete;

    void Install(CLoopbackServer& server);
    // Steps the market every kStepMs on a thread of its own until Stop (or destruction).
    void Start();
    void Stop();
    // One step: every symbol moves, and the timers due at this step send their records.
    void Step();

    std::vector<std::string> Symbols() const;
    // The symbols whose options are listed, the halting symbols, the index made of demo symbols.
    static std::vector<std::string> OptionUnderlyings();
    std::vector<std::string> Halters() const;
    static const char* DemoIndex() { return "$DEMO"; }
    // The generated symbols of whole index baskets (their prices stand still).
    const std::vector<std::string>& BasketUniverse() const { return m_basketUniverse; }
    // Prices of a symbol now (false when the demo does not quote it).
    bool Quote(const std::string& symbol, float& bid, float& ask, float& last) const;
    bool Halted(const std::string& symbol) const;

    // The order rule: what happens to a new order at once (see README.md, "Demo market").
    CLoopbackOrderDesk::Answer FillRule(const CMsgOrder& order) const;

    // The risk monitor's trader list names the logged-in trader too, with his limits; his figures are
    // his account's, as the order desk keeps it (off unless asked: his row stands first by id).
    void ListSupervisor();
    // The symbol the risk monitor's trader (0 to 4, by id from 101) holds his open shares in: his
    // exposure is their value at its last price.
    static std::string HeldSymbol(size_t trader);

    // What a link of a risk trader that the supervisor views (Link Trader, kind 1) brings after his risk
    // figures: the trader's day as the order server keeps it, his orders (filled and working), their
    // executions and his positions, each carrying his id (CLoopbackDemoMarketTraders.cpp).
    struct TRADER_DAY {
        std::vector<CMsgOrder> orders;
        std::vector<CMsgExecution> executions;
        std::vector<CMsgPosition> positions;
    };
    TRADER_DAY TraderDay(int32_t traderId) const;

    CLoopbackOrderDesk& OrderDesk() { return m_orders; }
    CLoopbackNewsDesk& NewsDesk() { return m_news; }

private:
    struct OPTION {
        std::string underlying;
        bool call = true;
        float strike = 0;
        int monthsOut = 1;
    };
    struct INDEX {
        double value = 0;
        double close = 0;
        std::vector<std::string> members;   // empty: the index walks on its own
    };

    void InstallDesks();
    void InstallSymbols();
    void InstallInstruments();
    void InstallPeople();
    // Each risk trader's day: his open shares bought in his held symbol, and as many orders working
    // under the market as the risk desk says he has open.
    void InstallTraderDays();
    // A link of a trader the supervisor views (kind 1), and the request for the viewed trader's
    // executions (207, kind 6), answered as the order server does: with that trader's day, or only his
    // executions. The logged-in trader's own day is the order desk's.
    void InstallTraderLinks(CLoopbackServer& server);
    CLoopbackServer::Bytes TraderDayFrames(int32_t traderId, bool executionsOnly) const;
    // Subscriptions of every symbol are noted per connection (Level 1 and Level 2 flags); the demo
    // symbols are answered here, the others go on to the desks.
    bool OnSubscription(CLoopbackServer& server, int connection, const CMsgSubscribe& request);
    // Sends a symbol's frames to the connections that subscribed it: Level 2 entries only to Level 2 ones.
    void SendToWatchers(const std::string& symbol, const CLoopbackServer::Bytes& frames);

    // The timers (CLoopbackDemoMarketFeeds.cpp); each is called with m_mutex not held.
    void FillResting();
    void SendMoves();
    void SendImbalances(bool script);
    void SendHalts();
    void SendFilterHits();
    void SendFutures();
    void SendOptions();
    void SendIndices();
    void SendNews();
    void SendRisk();
    // The money in a risk trader's open shares (m_mutex held).
    double HeldValue(size_t trader, int32_t shares) const;
    static CLoopbackDemoSymbol::BEHAVIOUR BehaviourOf(const std::string& symbol);

    uint32_t m_seed;
    CLoopbackServer* m_server = nullptr;
    CLoopbackOrderDesk m_orders;
    CLoopbackChartDesk m_charts;
    CLoopbackSorterDesk m_sorter;
    CLoopbackScannerDesk m_imbalances;
    CLoopbackIndicationDesk m_indications;
    CLoopbackFilterDesk m_filters;
    CLoopbackCommodityDesk m_commodities;
    CLoopbackOptionDesk m_options;
    CLoopbackIndexDesk m_indices;
    CLoopbackBasketDesk m_baskets;
    CLoopbackNewsDesk m_news;
    CLoopbackRiskDesk m_risk;
    CLoopbackVenueTape m_tape;

    mutable std::mutex m_mutex;   // everything below
    std::mt19937 m_random;
    std::vector<std::unique_ptr<CLoopbackDemoSymbol>> m_symbols;
    std::map<std::string, CLoopbackDemoSymbol*> m_bySymbol;
    std::map<std::string, std::map<int, int32_t>> m_watchers;   // symbol -> connection -> subscription flags
    std::map<std::string, CMsgMarketSorter> m_moves;
    std::map<std::string, int> m_haltClock;                      // halting symbol -> steps into its cycle
    std::map<std::string, OPTION> m_optionSeries;
    std::map<std::string, INDEX> m_indexValues;
    std::vector<CLoopbackCommodityDesk::QUOTE> m_futures;
    std::vector<CLoopbackRiskDesk::TRADER> m_traders;
    std::map<int32_t, TRADER_DAY> m_days;                        // risk trader id -> his day
    std::vector<std::string> m_basketUniverse;
    std::map<int, std::string> m_newsWatchers;                   // connection -> symbol ("" general news)
    std::vector<CLoopbackNewsDesk::Headline> m_headlines;        // every headline, the first ones out at once
    std::vector<CLoopbackScannerDesk::IMBALANCE> m_imbalanceRecords;
    std::vector<CLoopbackIndicationDesk::INDICATION> m_indicationRecords;
    std::map<std::string, CLoopbackIndicationDesk::STATUS> m_statusRecords;
    size_t m_nextHeadline = 0;
    uint64_t m_steps = 0;

    std::atomic<int32_t> m_traderId{0};   // the logged-in trader, for the servers' notices

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
