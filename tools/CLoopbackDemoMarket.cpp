/*
 * Runs a simulated market on the loopback server. The constructor builds symbols, options,
 * futures, indices, news and risk traders; Install puts the desks on the server and wraps some of
 * their handlers, so that answers come from the current prices; Start runs a thread that calls
 * Step at a fixed pace. Step moves every symbol under m_mutex, sends the resulting frames to the
 * connections watching it, and then drives the desks with the lock released. Quote and Halted take
 * the same mutex, so code that holds it must not call them or anything that leads to them. Install
 * has to come before Start for the steps to do anything.
 */
#include "tools/CLoopbackDemoMarket.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

namespace {

struct LISTING {
    const char* symbol;
    const char* name;
    bool nasdaq;
    int close;   // cents
};

// Closes are levels the history swings around; each symbol's own close comes from its history.
const LISTING kListings[] = {
    {"MSFT", "MICROSOFT CORP", true, 42000},     {"AAPL", "APPLE INC", true, 23000},
    {"AMZN", "AMAZON.COM INC", true, 21500},     {"GOOG", "ALPHABET INC", true, 17500},
    {"INTC", "INTEL CORP", true, 2400},          {"CSCO", "CISCO SYSTEMS INC", true, 5800},
    {"ORCL", "ORACLE CORP", true, 17000},        {"NVDA", "NVIDIA CORP", true, 13500},
    {"QCOM", "QUALCOMM INC", true, 16000},       {"ADBE", "ADOBE INC", true, 38000},
    {"EBAY", "EBAY INC", true, 6800},            {"SBUX", "STARBUCKS CORP", true, 9200},
    {"AMAT", "APPLIED MATERIALS INC", true, 17500}, {"PYPL", "PAYPAL HOLDINGS INC", true, 7000},
    {"CMCSA", "COMCAST CORP", true, 3500},       {"IBM", "INTL BUSINESS MACHINES", false, 25000},
    {"GE", "GENERAL ELECTRIC CO", false, 18000}, {"XOM", "EXXON MOBIL CORP", false, 11000},
    {"JPM", "JPMORGAN CHASE & CO", false, 24000}, {"BAC", "BANK OF AMERICA CORP", false, 4400},
    {"KO", "COCA-COLA CO", false, 6900},         {"PFE", "PFIZER INC", false, 2600},
    {"WMT", "WALMART INC", false, 9500},         {"T", "AT&T INC", false, 2700},
    {"HD", "HOME DEPOT INC", false, 39000},      {"DIS", "WALT DISNEY CO", false, 11200},
    {"MCD", "MCDONALDS CORP", false, 29000},     {"MRK", "MERCK & CO INC", false, 9800},
    {"BA", "BOEING CO", false, 20000},           {"CAT", "CATERPILLAR INC", false, 36000},
    {"F", "FORD MOTOR CO", false, 1100},         {"C", "CITIGROUP INC", false, 7200},
};

// An FNV-1a hash whose start value is changed by the seed, so one market seed gives each symbol
// its own random seed, the same on every run. The product is taken before the exclusive or, and
// the unsigned arithmetic is meant to wrap. The cast to uint8_t keeps characters above 127 from
// being sign-extended.
uint32_t Mix(uint32_t seed, const std::string& text)
{
    uint32_t h = 2166136261u ^ seed * 16777619u;
    for (char c : text)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

CLoopbackDemoMarket::CLoopbackDemoMarket(uint32_t seed) : m_seed(seed), m_random(seed)
{
    m_orders.SetRule([this](const CMsgOrder& order) { return FillRule(order); });
    m_orders.SetAccount(kOpeningEquity, kBuyingPower);
    // A resting order is reported live after its acknowledgement, as the order server does.
    m_orders.SetReportLive(true);
    // Open positions are marked at the last price, as the order server marks them while prices move.
    m_orders.SetMark([this](const std::string& symbol) {
        // A symbol the market does not quote is marked at 0. Quote takes m_mutex, so the order
        // desk must not be made to mark positions while that mutex is held.
        float bid = 0, ask = 0, last = 0;
        return Quote(symbol, bid, ask, last) ? last : 0.0f;
    });
    // The symbols come first: the instruments take strikes, the demo index and the venue prints
    // from them, and the traders' exposures use their last prices.
    InstallSymbols();
    InstallInstruments();
    InstallPeople();
}

CLoopbackDemoMarket::~CLoopbackDemoMarket()
{
    // The step thread uses the members, and destroying a std::thread that is still joinable ends
    // the program, so it is joined first.
    Stop();
}

// The behaviour has effects beyond the price path: a HALTER gets a halt clock in InstallSymbols,
// and a FALLER is hard to borrow in FillRule. Moving a symbol to another group changes those too.
CLoopbackDemoSymbol::BEHAVIOUR CLoopbackDemoMarket::BehaviourOf(const std::string& symbol)
{
    if (symbol == "INTC" || symbol == "CSCO" || symbol == "BAC")
        return CLoopbackDemoSymbol::CROSSER;
    if (symbol == "NVDA" || symbol == "CAT")
        return CLoopbackDemoSymbol::RISER;
    if (symbol == "CMCSA" || symbol == "PFE")
        return CLoopbackDemoSymbol::FALLER;
    if (symbol == "PYPL" || symbol == "BA")
        return CLoopbackDemoSymbol::HALTER;
    return CLoopbackDemoSymbol::WALKER;
}

std::vector<std::string> CLoopbackDemoMarket::OptionUnderlyings()
{
    return {"MSFT", "IBM", "AAPL"};
}

void CLoopbackDemoMarket::InstallSymbols()
{
    for (const LISTING& l : kListings) {
        const std::string symbol = l.symbol;
        auto s = std::make_unique<CLoopbackDemoSymbol>(symbol, l.name, l.nasdaq, l.close, BehaviourOf(symbol),
                                                       Mix(m_seed, symbol));
        // The raw pointer stays valid when the unique_ptr is moved into m_symbols below, since the
        // object itself does not move. m_symbols owns it and must not drop a symbol while the map
        // names it.
        m_bySymbol[symbol] = s.get();
        if (s->Behaviour() == CLoopbackDemoSymbol::HALTER) {
            // The first halter halts a few seconds after the start; the second is halted already, its
            // reopening indicated, and resumes a few seconds in.
            const bool first = m_haltClock.empty();
            m_haltClock[symbol] = 4 * (first ? 56 : 75);
            if (!first) {
                s->SetHalted(true);
                CLoopbackIndicationDesk::STATUS status;
                status.symbol = symbol;
                status.market = s->Market();
                status.status = 2;
                status.reason = 7;
                status.time = WireTimeNow() - 15;
                status.compact = true;
                m_statusRecords[symbol] = status;
                CLoopbackIndicationDesk::INDICATION indication;
                indication.symbol = symbol;
                indication.market = s->Market();
                // The indicated range is one percent either side of the last price, rounded
                // outward to the cent: a last of 50.55 gives a bid of 50.04 and an ask of 51.06.
                indication.bid = std::floor(s->Last() * 99.0f) / 100.0f;
                indication.ask = std::ceil(s->Last() * 101.0f) / 100.0f;
                indication.close = s->Close();
                indication.compact = true;
                m_indicationRecords.push_back(indication);
            }
        }
        CMsgMarketSorter moves;
        moves.SetSymbol(symbol);
        moves.market = s->Market();
        m_moves[symbol] = moves;
        m_symbols.push_back(std::move(s));
    }
}

void CLoopbackDemoMarket::InstallInstruments()
{
    // Option series: five strikes around the underlying's price, calls and puts, the next two months.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    for (const std::string& underlying : OptionUnderlyings()) {
        const CLoopbackDemoSymbol& u = *m_bySymbol[underlying];
        const int step = u.Last() > 200 ? 10 : 5;
        // Rounds the last price to the nearest strike. At 423 the step is 10 and the middle strike
        // 420, so the loop below lists 400, 410, 420, 430 and 440.
        const int atm = static_cast<int>(std::lround(u.Last() / static_cast<float>(step))) * step;
        std::vector<std::string> chain;
        for (int monthsOut = 1; monthsOut <= 2; ++monthsOut) {
            // tm_mon counts from 0, so the modulo wraps the month and the division in the next
            // line carries into the year. In November (10), one month out gives 12 of the same
            // year, and two months out gives 1 of the next.
            const int month = (utc.tm_mon + monthsOut) % 12 + 1;
            const int year = (utc.tm_year + 1900 + (utc.tm_mon + monthsOut) / 12) % 100;
            for (int k = -2; k <= 2; ++k) {
                for (bool call : {true, false}) {
                    char symbol[32];
                    // A call for December 2025 at 420 reads "MSFT C1225 420". The same text is the
                    // key in m_optionSeries and the entry in the chain, so both must come from
                    // this one format.
                    std::snprintf(symbol, sizeof symbol, "%s %c%02d%02d %d", underlying.c_str(), call ? 'C' : 'P', month,
                                  year, atm + k * step);
                    m_optionSeries[symbol] = OPTION{underlying, call, static_cast<float>(atm + k * step), monthsOut};
                    chain.push_back(symbol);
                }
            }
        }
        m_options.ListChain(underlying, chain);
    }
    // Futures: two exchanges, four contracts, two delivery months each.
    m_commodities.SetRoots({"CME", "NYBOT"});
    m_commodities.SetContracts("CME", {"ES|E-mini S&P 500", "NQ|E-mini Nasdaq-100"});
    m_commodities.SetContracts("NYBOT", {"CC|Cocoa", "SB|Sugar No. 11"});
    static const char* const kMonths[] = {"MAR", "JUN", "SEP", "DEC"};
    // Deliveries start with the quarter after the current one, and the year carries as it does for
    // the options. In November 2025 the quarter is 3, which gives "MAR 26" and "JUN 26".
    const int quarter = utc.tm_mon / 3;
    std::vector<std::string> deliveries;
    for (int i = 1; i <= 2; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s %02d", kMonths[(quarter + i) % 4], (utc.tm_year + 1900 + (quarter + i) / 4) % 100);
        deliveries.push_back(text);
    }
    struct FUTURE {
        const char* root;
        const char* contract;
        float price;
    };
    for (const FUTURE& f : {FUTURE{"CME", "ES", 5900.00f}, FUTURE{"CME", "NQ", 20750.00f},
                            FUTURE{"NYBOT", "CC", 8125.0f}, FUTURE{"NYBOT", "SB", 21.45f}}) {
        m_commodities.SetOptions(f.contract, deliveries);
        float price = f.price;
        for (const std::string& delivery : deliveries) {
            CLoopbackCommodityDesk::QUOTE q;
            q.root = f.root;
            q.contract = f.contract;
            q.option = delivery;
            q.last = price;
            q.lastVolume = 2;
            q.bid = price;
            q.ask = price;
            q.bidSize = 20;
            q.askSize = 25;
            q.volume = 12000;
            q.high = price;
            q.low = price;
            m_futures.push_back(q);
            // The second delivery costs 0.4 percent more than the first: ES starts at 5900 and
            // 5923.60.
            price *= 1.004f;   // the later delivery a little dearer
        }
    }
    SendFutures();   // gives every contract a spread and a range before any request
    SendOptions();   // and every option its quote

    // Indices: the four of the indices window, walking on their own, and one made of every demo symbol.
    m_indexValues["$INDU"] = INDEX{42150.25, 42150.25, {}};
    m_indexValues["$COMPQ"] = INDEX{18870.50, 18870.50, {}};
    m_indexValues["$NDX"] = INDEX{20950.75, 20950.75, {}};
    m_indexValues["$SPX"] = INDEX{5905.10, 5905.10, {}};
    INDEX demo;
    double closes = 0;
    for (const auto& s : m_symbols) {
        demo.members.push_back(s->Symbol());
        closes += s->Close();
    }
    demo.close = 1000.0;
    double lasts = 0;
    for (const auto& s : m_symbols)
        lasts += s->Last();
    // The index is the sum of last prices over the sum of closes, scaled to 1000, so dear symbols
    // weigh more than cheap ones. If the lasts add up to one percent more than the closes, it
    // stands at 1010.
    demo.value = 1000.0 * lasts / closes;
    m_indexValues[DemoIndex()] = demo;
    for (auto& [symbol, index] : m_indexValues) {
        if (symbol == DemoIndex())
            index.close = 1000.0;
        m_indices.SetPreviousClose(symbol, static_cast<float>(index.close));
    }
    // A basket universe of generated symbols with prices of their own, for whole index baskets.
    m_basketUniverse = m_baskets.AddUniverse(60);
    // The venue tape starts with the latest venue prints of a few symbols.
    std::vector<CMsgTrade> prints;
    const int32_t venues[] = {FEED_ARCA, FEED_INET, FEED_BATS, FEED_EDGX};
    const char* const names[] = {"ARCA", "INET", "BATS", "EDGX"};
    for (size_t i = 0; i < 12; ++i) {
        // Takes every other symbol, up to index 22, so kListings must keep at least 23 entries.
        // The venue and its name share the index i % 4, so the two arrays above must stay in the
        // same order.
        const CLoopbackDemoSymbol& s = *m_symbols[i * 2];
        prints.push_back(CLoopbackVenueTape::Trade(s.Symbol(), venues[i % 4], s.Last(),
                                                   static_cast<int32_t>(100 * (1 + i % 5)), names[i % 4]));
    }
    m_tape.SetTrades(std::move(prints));
}

void CLoopbackDemoMarket::InstallPeople()
{
    // News: general headlines and headlines of symbols, each with its story.
    struct STORY {
        const char* symbol;
        const char* headline;
        const char* synopsis;
    };
    static const STORY kStories[] = {
        {"", "Stocks open mixed as traders weigh rate outlook", "Major averages start the session near flat."},
        {"MSFT", "Microsoft unveils new cloud pricing tiers", "The company details changes for enterprise users."},
        {"IBM", "IBM wins multi-year services contract", "The deal spans infrastructure and consulting."},
        {"NVDA", "Nvidia extends rally to session high", "Chip shares lead the technology sector higher."},
        {"PYPL", "PayPal shares halted pending news", "Trading paused ahead of a company announcement."},
        {"BA", "Boeing halted: news pending", "The exchange halts trading ahead of an announcement."},
        {"", "Oil steady after inventory report", "Crude holds its range as supplies rise less than forecast."},
        {"PFE", "Pfizer slips as sector rotates", "Drug makers trail the broader market."},
        {"CAT", "Caterpillar touches new high on equipment demand", "Industrial names firm in afternoon trade."},
        {"", "Treasury yields edge lower in afternoon trade", "Bond prices rise for a second session."},
    };
    const int64_t now = WireTimeNow();
    for (size_t i = 0; i < std::size(kStories); ++i) {
        CLoopbackNewsDesk::Headline h;
        h.symbol = kStories[i].symbol;
        h.storyId = "DEMO" + std::to_string(1000 + i);
        h.headline = kStories[i].headline;
        h.synopsis = kStories[i].synopsis;
        h.symbolNews = h.symbol.empty() ? 0 : 1;
        // Stories are 45 seconds apart, the oldest ten minutes back: the six published at the
        // start are stamped from 600 down to 375 seconds before now.
        const std::time_t t = static_cast<std::time_t>(now - 600 + static_cast<int64_t>(i) * 45);
        std::tm local{};
        localtime_r(&t, &local);
        char when[24];
        std::strftime(when, sizeof when, "%m/%d/%y %H:%M:%S", &local);
        h.dateTime = when;
        // The first six are there from the start; the rest come out one by one on the news timer.
        if (i < 6)
            m_news.AddHeadline(h);
        m_headlines.push_back(h);
        // Every story text is stored now, also for headlines not yet out, so a story can be
        // fetched as soon as its headline appears.
        m_news.SetStory(h.storyId, "<html><body><h3>" + h.headline + "</h3><p>" + h.synopsis +
                                       "</p><p>This story comes from the demo market of the loopback server.</p>"
                                       "</body></html>");
    }
    // The index in m_headlines of the first headline not yet published. It must match the limit in
    // the loop above, or a headline would be repeated or skipped.
    m_nextHeadline = 6;

    // Risk traders: two branches, five traders whose figures move.
    const char* const kNames[] = {"Ann Baker", "Bob Chen", "Carla Diaz", "Dan Evans", "Eve Fox"};
    for (int i = 0; i < 5; ++i) {
        CLoopbackRiskDesk::TRADER t;
        t.id = 101 + i;
        t.branch = i < 3 ? "NY1" : "CHI";
        t.login = std::string(1, static_cast<char>('a' + i)) + "trader";
        t.account = "DEMO-10" + std::to_string(i + 1);
        t.name = kNames[i];
        // One trader is enabled for testing only, as supervisors see now and then.
        t.status = i == 3 ? 1 : 2;
        // Equity goes through 50000, 100000 and 150000 and starts again, and buying power and the
        // loss limit follow it. The fifth trader has 100000, with 400000 buying power and a 10000
        // loss limit.
        t.openingEquity = 50000.0f * static_cast<float>(1 + i % 3);
        t.buyingPower = 4.0 * t.openingEquity;
        t.shares = 1000 * (i + 1);
        t.closedPnl = 150.0 * (i + 1);
        t.openPnl = -75.0 * i;
        t.openOrders = i + 1;
        t.longExposure = 25000.0 * (i + 1);
        t.houseRequirement = 25;
        t.houseRequirementType = 'P';
        t.occRatio = 0.5f;
        t.openShares = 500 * (i + 1);
        // Exposure is the value of the open shares in the symbol HeldSymbol gives this trader, so
        // it agrees with openShares at the current price.
        t.exposure = HeldValue(static_cast<size_t>(i), t.openShares);
        t.limits = true;
        t.balance = t.openingEquity;
        t.maxGrossLoss = 5000.0 * (1 + i % 3);
        t.maxOrderSize = 5000;
        t.maxPositionSize = 10000;
        t.maxOpenOrders = 50;
        t.maxPositions = 20;
        m_traders.push_back(t);
    }
    m_risk.SetTraders(m_traders);
    InstallTraderDays();
}

std::string CLoopbackDemoMarket::HeldSymbol(size_t trader)
{
    static const char* const kHeld[] = {"MSFT", "IBM", "KO", "INTC", "GE"};
    // The remainder keeps any index inside the table; the five demo traders each get a symbol of
    // their own.
    return kHeld[trader % std::size(kHeld)];
}

// Returns the value rounded to whole dollars, or 0 for a symbol the market does not have. Unlike
// Quote it takes no lock of its own.
double CLoopbackDemoMarket::HeldValue(size_t trader, int32_t shares) const
{
    const auto it = m_bySymbol.find(HeldSymbol(trader));
    return it == m_bySymbol.end() ? 0.0 : std::round(static_cast<double>(shares) * it->second->Last());
}

void CLoopbackDemoMarket::Install(CLoopbackServer& server)
{
    // Set before InstallDesks, which reaches the server through this pointer. While it is null,
    // Step returns at once.
    m_server = &server;
    server.SetLoginResult(0);
    server.SetLoginAccounts(kAccounts);
    server.SetLoginEntitlements(kEntitlements);
    InstallDesks();
}

void CLoopbackDemoMarket::ListSupervisor()
{
    // The supervisor is one of the firm's traders too: the list names him, his figures are his account's.
    CLoopbackRiskDesk::TRADER self;
    self.branch = "NY1";
    self.login = "DEMO";
    self.account = "DEMO-1";
    self.name = "Demo Trader";
    self.status = 2;
    self.openingEquity = static_cast<float>(kOpeningEquity);
    self.balance = kOpeningEquity;
    self.maxGrossLoss = 10000.0;
    // The same constant FillRule refuses orders by, so the limit shown for the supervisor agrees
    // with the one applied.
    self.maxOrderSize = kMaxOrderShares;
    self.maxPositionSize = 20000;
    self.maxOpenOrders = 100;
    self.maxPositions = 50;
    m_risk.ListRequester(self);
}

// Where a desk's answer needs fresh data, its handler is fetched with HandlerOf after the desk is
// installed, and a new handler is registered that prepares the data and then calls the fetched
// one. Wrapping before the desk's Install would leave the wrapper without the desk's handler to
// call.
void CLoopbackDemoMarket::InstallDesks()
{
    CLoopbackServer& server = *m_server;
    // The account follows the day's executions the session asks for after its login: the day's
    // figures (shares traded, closed and open profit), whatever logins came before.
    CLoopbackServer::Handler requests = server.HandlerOf(M_REQUEST);
    server.On(M_REQUEST, [this, requests](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgRequest))) {
            const auto& request = static_cast<const CMsgRequest&>(message);
            // Kinds 1 and 2 are answered here in full, the account first and then the welcome
            // text, and do not reach the earlier handler. Other kinds and messages too short for a
            // request are passed on.
            if (request.kind == 1 || request.kind == 2) {
                m_traderId = request.userId;
                const CMsgAccount account = m_orders.Account(request.userId);
                s.SendTo(connection, &account, sizeof(account));
                // The administrative message of the day, as the firm's server sends it after a login.
                CMsgText text;
                text.userId = request.userId;
                SetField(text.text, "ADMIN: Welcome to the demo market. Prices move on their own; see the README for "
                                    "the symbols and how orders fill.");
                s.SendTo(connection, &text, sizeof(text));
                return;
            }
        }
        if (requests)
            requests(s, connection, message);
    });
    m_orders.Install(server);
    m_charts.Install(server);
    // Chart history comes from each symbol's past: the bars of the asked range are put in the chart
    // desk's script just before it answers.
    CLoopbackServer::Handler charts = server.HandlerOf(M_CHART_REQUEST);
    auto history = [this, charts](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgChartRequest))) {
            const auto& request = static_cast<const CMsgChartRequest&>(message);
            const std::string symbol(request.Symbol());
            std::vector<CHART_BAR_RECORD> bars;
            bool known = false;
            {
                // The lock covers only the reading of the symbol's bars. It is released before the
                // chart desk is called, which has a mutex of its own.
                std::lock_guard<std::mutex> lock(m_mutex);
                auto it = m_bySymbol.find(symbol);
                if ((known = it != m_bySymbol.end()))
                    bars = it->second->Bars(request.kind, request.fromTime, request.toTime, request.word204, 2000,
                                            WireTimeNow());
            }
            // A symbol the demo does not quote has no history: the answer says so and carries no bars.
            m_charts.SetRefusal(symbol, known ? std::string() : "No data");
            m_charts.SetBars(symbol, request.kind, std::move(bars));
        }
        if (charts)
            charts(s, connection, message);
    };
    server.On(M_CHART_REQUEST, history);
    // A forced reload goes through the same preparation and on to the handler fetched for chart
    // requests, so both get fresh bars.
    server.On(M_CHART_RELOAD, history);
    {
        const int64_t now = WireTimeNow();
        for (const auto& s : m_symbols) {
            std::vector<TOS_TRADE_RECORD> trades;
            std::vector<TOS_QUOTE_RECORD> quotes;
            s->History(now, trades, quotes);
            for (const TOS_TRADE_RECORD& t : trades)
                m_charts.AddHistoryTrade(s->Symbol(), t);
            for (const TOS_QUOTE_RECORD& q : quotes)
                m_charts.AddHistoryQuote(s->Symbol(), q);
        }
    }
    m_sorter.Install(server);
    // Top movers are ranked afresh for each request, within its exchanges and price range.
    CLoopbackServer::Handler ranking = server.HandlerOf(M_SORTER_REQUEST);
    server.On(M_SORTER_REQUEST, [this, ranking](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgSorterRequest))) {
            const auto& request = static_cast<const CMsgSorterRequest&>(message);
            std::vector<CMsgTopMover> movers;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                std::vector<const CLoopbackDemoSymbol*> ranked;
                for (const auto& sym : m_symbols) {
                    // Bit 1 stands for Nasdaq symbols and bit 2 for the rest. A request for 0
                    // takes all, as does one with both bits set.
                    const int exchange = sym->Nasdaq() ? 1 : 2;
                    if (request.exchange != 0 && !(request.exchange & exchange))
                        continue;
                    // Without an upper limit the price filter is off altogether: a request with a
                    // minimum of 50 and a maximum of 0 also gets symbols below 50.
                    if (request.maxPrice > 0 && (sym->Last() < request.minPrice || sym->Last() > request.maxPrice))
                        continue;
                    ranked.push_back(sym.get());
                }
                // Ranked by the size of the percentage change whatever its sign, so a fall of 4
                // percent stands before a rise of 3. The cut to 20 comes after the sort, which
                // keeps the largest moves.
                std::sort(ranked.begin(), ranked.end(), [](const CLoopbackDemoSymbol* a, const CLoopbackDemoSymbol* b) {
                    return std::fabs(a->Change() / a->Close()) > std::fabs(b->Change() / b->Close());
                });
                for (const CLoopbackDemoSymbol* sym : ranked) {
                    if (movers.size() == 20)
                        break;
                    CMsgTopMover m = CLoopbackSorterDesk::TopMover(sym->Symbol(), sym->Market(), sym->Change(),
                                                                   100.0f * sym->Change() / sym->Close(),
                                                                   sym->High() - sym->Low());
                    m.price = sym->Last();
                    m.volumeRate = sym->Volume() / 390;
                    m.avgVolume = sym->Volume();
                    const CMsgMarketSorter& recent = m_moves[sym->Symbol()];
                    // The direction comes from the recent up and down counts, not from the day's
                    // change, so a symbol up on the day can show -1. Equal counts give 0.
                    m.direction = recent.upCount > recent.downCount ? 1 : recent.downCount > recent.upCount ? -1 : 0;
                    movers.push_back(m);
                }
            }
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // The local time as one number, hours times 100 plus minutes: 14:05 becomes 1405 and
            // 9:07 becomes 907.
            m_sorter.SetStamp(local.tm_hour * 100 + local.tm_min);
            m_sorter.SetTopMovers(std::move(movers));
        }
        if (ranking)
            ranking(s, connection, message);
    });
    m_imbalances.Install(server);
    m_indications.Install(server);
    m_filters.Install(server);
    m_commodities.Install(server);
    m_options.Install(server);
    m_indices.Install(server);
    m_baskets.Install(server);
    m_news.Install(server);
    // New headlines go to the connections that asked for news, for their symbol or all of them.
    CLoopbackServer::Handler news = server.HandlerOf(M_NEWS_REQUEST);
    server.On(M_NEWS_REQUEST, [this, news](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgNewsRequest))) {
            const auto& request = reinterpret_cast<const CMsgNewsRequest&>(message);
            // One entry is kept for each connection, so a later request replaces the symbol, and a
            // start other than 1 ends the watch. The lock ends with this block, before the news
            // desk's handler runs.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request.start == 1)
                m_newsWatchers[connection] = std::string(request.Symbol());
            else
                m_newsWatchers.erase(connection);
        }
        if (news)
            news(s, connection, message);
    });
    m_risk.Install(server);
    InstallTraderLinks(server);
    m_tape.Install(server);
    // Outermost: every quote subscription is noted before the desks see it.
    server.AnswerSubscriptions([this](CLoopbackServer& s, int connection, const CMsgSubscribe& request) {
        return OnSubscription(s, connection, request);
    });
    SendImbalances(true);
    SendHalts();
}

// Notes who watches which symbol and answers for the demo's own symbols. It returns true only for
// those; for other symbols the watch is noted, but false leaves the answer to others.
bool CLoopbackDemoMarket::OnSubscription(CLoopbackServer& server, int connection, const CMsgSubscribe& request)
{
    if (request.kind != 0)
        return false;
    const std::string symbol(request.Symbol());
    CLoopbackServer::Bytes snapshot;
    bool demo = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::map<int, int32_t>& watchers = m_watchers[symbol];
        const int32_t levels = request.flags & (kSubscribeLevel1 | kSubscribeLevel2);
        if (request.subscribe == 1) {
            // Levels add up over several subscriptions, and a request that names none counts as
            // Level 1.
            watchers[connection] |= levels ? levels : kSubscribeLevel1;
        } else {
            auto it = watchers.find(connection);
            // Takes away just the named levels, or all of them if none is named, and drops the
            // connection when nothing is left. Someone watching both levels who gives up Level 2
            // goes on getting quotes.
            if (it != watchers.end() && (it->second &= ~(levels ? levels : it->second)) == 0)
                watchers.erase(it);
        }
        auto it = m_bySymbol.find(symbol);
        if (it != m_bySymbol.end()) {
            demo = true;
            // Taken under the same lock that entered the watch, so no step can fall between the
            // two and go unseen by the new watcher.
            if (request.subscribe == 1)
                snapshot = it->second->Snapshot();
        }
    }
    if (!snapshot.empty())
        server.SendTo(connection, snapshot.data(), snapshot.size());
    return demo;
}

void CLoopbackDemoMarket::SendToWatchers(const std::string& symbol, const CLoopbackServer::Bytes& frames)
{
    // With m_mutex held by the caller.
    auto it = m_watchers.find(symbol);
    if (it == m_watchers.end() || frames.empty())
        return;
    // Filled at most once a call, and only when a watcher without Level 2 turns up; all such
    // watchers then share it. Watchers with Level 2 get the frames whole.
    CLoopbackServer::Bytes quotes;   // without the Level 2 entries
    bool split = false;
    for (const auto& [connection, levels] : it->second) {
        if (levels & kSubscribeLevel2) {
            m_server->SendTo(connection, frames.data(), frames.size());
            continue;
        }
        if (!split) {
            split = true;
            for (size_t offset = 0; offset + kMessageHeaderSize <= frames.size();) {
                // The frames lie end to end, each header holding its size at byte 4 and its type
                // at byte 8. The offset moves on by that size.
                int32_t size = 0, type = 0;
                std::memcpy(&size, frames.data() + offset + 4, 4);
                std::memcpy(&type, frames.data() + offset + 8, 4);
                // A size below the header's, zero included, would keep the loop from moving on
                // properly, and one past the end would read outside the buffer, so the walk stops
                // there and keeps what it has.
                if (size < static_cast<int32_t>(kMessageHeaderSize) || offset + static_cast<size_t>(size) > frames.size())
                    break;
                if (type != M_LEVEL2)
                    quotes.insert(quotes.end(), frames.begin() + static_cast<std::ptrdiff_t>(offset),
                                  frames.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<size_t>(size)));
                offset += static_cast<size_t>(size);
            }
        }
        if (!quotes.empty())
            m_server->SendTo(connection, quotes.data(), quotes.size());
    }
}

void CLoopbackDemoMarket::Start()
{
    // Assigning to a std::thread that is still running ends the program, so an earlier thread is
    // joined first. Stop leaves m_stop set, so it is cleared only afterwards.
    Stop();
    m_stop = false;
    m_thread = std::thread([this] {
        auto next = std::chrono::steady_clock::now();
        while (!m_stop.load()) {
            Step();
            // The deadline moves on by a fixed amount instead of being counted from the end of
            // Step, so the time a step takes does not add up to drift. After a short delay the
            // missed steps are made up without sleeping.
            next += std::chrono::milliseconds(kStepMs);
            std::this_thread::sleep_until(next);
            if (std::chrono::steady_clock::now() > next + std::chrono::seconds(2))
                next = std::chrono::steady_clock::now();   // no burst of steps after a stall
        }
    });
}

// Waits for the current step and its sleep to finish; a call with no thread running does no harm.
// It must not be called from the step thread, nor with m_mutex held, since the step may be waiting
// for that mutex.
void CLoopbackDemoMarket::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Advances the market by one step. Prices move and quote frames go out under the lock; high-lows
// and crossed markets are collected there and sent after it, as are fills and the timed messages.
void CLoopbackDemoMarket::Step()
{
    if (!m_server)
        return;
    uint64_t step;
    std::vector<CMsgNewHighLow> highLows;
    std::vector<CMsgCrossed> crossed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The local copy lets the timing tests below run without the lock that guards m_steps.
        step = ++m_steps;
        for (const auto& s : m_symbols) {
            CLoopbackDemoSymbol::EVENTS events;
            const CLoopbackServer::Bytes frames = s->Step(events);
            SendToWatchers(s->Symbol(), frames);
            CMsgMarketSorter& moves = m_moves[s->Symbol()];
            // Reuses the first slot whose age is over 8 by setting it to 0. If all 16 ages are 8
            // or less, the event leaves no mark.
            auto mark = [](uint8_t (&ages)[16]) {
                for (uint8_t& age : ages)
                    if (age > 8) {
                        age = 0;
                        return;
                    }
            };
            if (events.traded) {
                mark(moves.printAges);
                // A trade at an unchanged price counts as a print but as neither an up nor a down
                // move.
                if (events.moved > 0)
                    mark(moves.upAges);
                else if (events.moved < 0)
                    mark(moves.downAges);
            }
            if (events.newHigh || events.newLow)
                highLows.push_back(CLoopbackSorterDesk::HighLow(s->Symbol(), s->Market(), events.newHigh ? s->High() : 0,
                                                                events.newLow ? s->Low() : 0));
            // A locked or crossed market is reported every second while it lasts.
            if (events.crossed && step % 4 == 0)
                crossed.push_back(CLoopbackSorterDesk::Crossed(s->Symbol(), s->Market(), s->Bid(), s->Ask(), WireTimeNow()));
        }
    }
    if (!highLows.empty())
        m_sorter.SendHighLows(highLows);
    if (!crossed.empty())
        m_sorter.SendCrossed(crossed);
    // Runs on every step, after the prices have moved, so resting orders are checked against the
    // new quotes. The lock is already released, because FillRule takes it through Quote.
    FillResting();
    if (step % 4 == 0) {
        // Every second: the server's time, and the open positions marked to the market.
        m_orders.SendTime(WireTimeNow());
        m_orders.MarkPositions();
        SendMoves();
        SendHalts();
        SendFutures();
        SendIndices();
    }
    // With four steps to a second, this falls due every 2 seconds, the imbalances every 5 and the
    // news every 15. At step 120 all of them run, in the order written.
    if (step % 8 == 0) {
        SendOptions();
        SendRisk();
        SendFilterHits();
    }
    if (step % 20 == 0)
        SendImbalances(false);
    if (step % 60 == 0)
        SendNews();
}

std::vector<std::string> CLoopbackDemoMarket::Symbols() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& s : m_symbols)
        out.push_back(s->Symbol());
    return out;
}

std::vector<std::string> CLoopbackDemoMarket::Halters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    // Lists the symbols that have a halt clock, whether or not they are halted at the moment;
    // Halted gives the present state.
    for (const auto& [symbol, clock] : m_haltClock)
        out.push_back(symbol);
    return out;
}

// All three prices are read under one lock and so belong to the same step. For an unknown symbol
// it returns false and leaves the arguments as they were.
bool CLoopbackDemoMarket::Quote(const std::string& symbol, float& bid, float& ask, float& last) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_bySymbol.find(symbol);
    if (it == m_bySymbol.end())
        return false;
    bid = it->second->Bid();
    ask = it->second->Ask();
    last = it->second->Last();
    return true;
}

bool CLoopbackDemoMarket::Halted(const std::string& symbol) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_bySymbol.find(symbol);
    // An unknown symbol also gives false, so this does not tell whether the market has the symbol.
    return it != m_bySymbol.end() && it->second->Halted();
}

// Decides what happens to an order against the current quote: refused, filled wholly or in part,
// or left to rest. The order of the checks matters: an unknown symbol and a bad size stop locates
// too, while the halt check comes after them.
CLoopbackOrderDesk::Answer CLoopbackDemoMarket::FillRule(const CMsgOrder& order) const
{
    CLoopbackOrderDesk::Answer answer;
    const std::string symbol(order.Symbol());
    float bid = 0, ask = 0, last = 0;
    if (!Quote(symbol, bid, ask, last)) {
        answer.reject = true;
        answer.rejectReason = "No market in " + symbol;
        return answer;
    }
    // Zero and negative sizes are refused here as well, so the fill below is never for less than
    // one share.
    if (order.quantity <= 0 || order.quantity > kMaxOrderShares) {
        answer.reject = true;
        answer.rejectReason = "Size over " + std::to_string(kMaxOrderShares) + " shares";
        return answer;
    }
    if (order.market == kLocateMarket) {
        // Shares are lent, not traded, halted or not. The falling symbols are hard to borrow: a locate
        // of them without a price is offered the shares at one; any other locate is granted whole.
        if (!(order.price > 0) && BehaviourOf(symbol) == CLoopbackDemoSymbol::FALLER) {
            answer.reject = true;
            answer.rejectPrice = kLocateOffer;
            answer.rejectReason = "Hard to borrow";
            return answer;
        }
        // The fill price is whatever the locate carried, so one that names a price gets the shares
        // at it, even for a falling symbol; without a price, any other symbol is lent at 0.
        answer.fillShares = order.quantity;
        answer.fillPrice = order.price;
        return answer;
    }
    if (Halted(symbol)) {
        answer.reject = true;
        answer.rejectReason = symbol + " is halted";
        return answer;
    }
    // Sides 1 and 4 are filled at the ask, every other side at the bid.
    const bool buying = order.side == 1 || order.side == 4;
    // A market order, or a limit at or through the other side, takes the other side at once, at most a
    // piece at a time; the rest rests and fills on later steps. A limit away from the market rests.
    const bool market = IsMarketLike(order.orderType);
    // With a market of 10.00 to 10.02, a buy limit of 10.05 goes through and is filled at 10.02,
    // the ask, not at its own limit. A sell limit of 10.00 or less is filled at 10.00, but one
    // with price 0 does not count as through.
    const bool through = buying ? order.price >= ask : order.price > 0 && order.price <= bid;
    if (market || (IsLimitLike(order.orderType) && through)) {
        answer.fillShares = std::min(order.quantity, kFillPiece);
        answer.fillPrice = buying ? ask : bid;
    }
    // If neither case applied, the answer goes back with no fill and no refusal set here, and the
    // order rests.
    return answer;
}
