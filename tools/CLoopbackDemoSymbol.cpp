#include "tools/CLoopbackDemoSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"

namespace {

const char* const kDemoNasdaqMakers[] = {"GSCO", "MLCO", "NITE", "UBSS", "MSCO", "SCHB"};
const char* const kDemoListedMakers[] = {"NYS", "AMX", "GSC", "MLC", "UBS", "BOS"};
const char* const kNasdaqCentres[] = {"NAS", "ADF", "NAS", "BAT", "ARC", "NAS"};
const char* const kListedCentres[] = {"NYS", "NYS", "ADF", "CHI", "BOS", "ARC"};
const int32_t kDemoVenues[] = {FEED_ARCA, FEED_INET, FEED_BATS, FEED_EDGX, FEED_EDGA};

const char* DemoVenueName(int32_t feed)
{
    switch (feed) {
    case FEED_ARCA: return "ARCA";
    case FEED_INET: return "INET";
    case FEED_BATS: return "BATS";
    case FEED_EDGX: return "EDGX";
    case FEED_EDGA: return "EDGA";
    default: return "NYSE";
    }
}

// A number in [-1, 1] fixed by the seed and a step: the same in every run.
double Noise(uint32_t seed, int64_t step)
{
    uint64_t x = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) << 17);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return static_cast<double>(x % 20001) / 10000.0 - 1.0;
}

constexpr int64_t kDay = 86400;

}  // namespace

CLoopbackDemoSymbol::CLoopbackDemoSymbol(std::string symbol, std::string name, bool nasdaq, int close,
                                         BEHAVIOUR behaviour, uint32_t seed)
    : m_symbol(std::move(symbol)), m_nasdaq(nasdaq), m_behaviour(behaviour), m_seed(seed), m_epoch(WireTimeNow()), m_random(seed),
      m_data(std::make_unique<CMsgSymbolData>(m_symbol.c_str())), m_level(std::max(100, close)),
      m_close(m_level)
{
    const int64_t now = m_epoch;
    // The day so far, as the history the charts show: the session opened three hours before the start,
    // and the close is the price of just before.
    const int64_t opened = now - 3 * 3600;
    m_close = std::max(100, PriceAt(opened - 60));
    m_open = std::clamp(PriceAt(opened), Lower(), Upper());
    m_high = m_low = m_open;
    for (int64_t t = opened; t <= now; t += 300) {
        const int p = std::clamp(PriceAt(t), Lower(), Upper());
        m_high = std::max(m_high, p);
        m_low = std::min(m_low, p);
    }
    m_mid = m_last = std::clamp(PriceAt(now), m_low, m_high);
    // A riser starts at its day high and a faller at its low, so their first moves make new ones; a
    // crosser starts locked or crossed.
    if (m_behaviour == RISER)
        m_mid = m_last = m_high;
    else if (m_behaviour == FALLER)
        m_mid = m_last = m_low;
    else if (m_behaviour == CROSSER)
        m_crossSteps = 8 + static_cast<int>(m_seed % 8);
    m_volume = 150000 + static_cast<uint32_t>(Pick(400)) * 1000;
    m_bid = m_mid;
    m_ask = m_mid + m_spread;
    m_bidSize = 100 * (1 + Pick(9));
    m_askSize = 100 * (1 + Pick(9));

    const int32_t makerFeed = m_nasdaq ? FEED_NASDAQ : FEED_HYPERFEED;
    for (const char* mmid : m_nasdaq ? kDemoNasdaqMakers : kDemoListedMakers)
        m_makers.push_back(MAKER{makerFeed, mmid, 0, 0, 0, 0});
    std::vector<int32_t> venues(std::begin(kDemoVenues), std::end(kDemoVenues));
    if (!m_nasdaq)
        venues.push_back(FEED_NYOB);
    for (int32_t feed : venues)
        for (int i = 0; i < 4; ++i)
            m_orders.push_back(ORDER{feed, m_nextKey++, i % 2 == 0, 0, 0});

    // The record a subscription gets, built from the same records the stream sends.
    CLoopbackServer::Bytes ignored;
    CMsgInfo info;
    info.SetSymbol(m_symbol);
    info.market = Market();
    SetField(info.name, name);
    info.codes[0] = static_cast<uint8_t>(Market());
    info.price1 = Open();
    info.price2 = Close();
    info.high = High();
    info.low = Low();
    Apply(info, ignored);
    Requote(ignored, true);
    for (ORDER& o : m_orders)
        o.price = 0;   // placed by Orders below
    Orders(ignored);
    Quote(ignored);
    for (int i = 0; i < 8; ++i) {
        EVENTS events;
        Print(ignored, events);
    }
    m_data->summary.volume = m_volume;
    m_data->lastTrade.price = Last();
}

CLoopbackDemoSymbol::~CLoopbackDemoSymbol() = default;

float CLoopbackDemoSymbol::Bid() const
{
    int bid = m_bid;
    for (const MAKER& m : m_makers)
        bid = std::max(bid, m.bid);
    return Price(bid);
}

int CLoopbackDemoSymbol::Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

// Within 15 % of the previous close, and never under a dollar.
int CLoopbackDemoSymbol::Lower() const { return std::max(100, m_close * 85 / 100); }
int CLoopbackDemoSymbol::Upper() const { return std::max(Lower() + 100, m_close * 115 / 100); }

int CLoopbackDemoSymbol::PriceAt(int64_t time) const
{
    // A slow swing over weeks, one over the day, one over the hour and a little noise per minute, around
    // a level fixed by the close given at construction.
    constexpr double kTwoPi = 6.283185307179586;
    const double phase = static_cast<double>(m_seed % 1000) / 159.0;
    // Counted from the start, so a run with the same seed starts at the same prices whenever it starts.
    const int64_t since = time - m_epoch;
    const double t = static_cast<double>(since);
    const double level = 1.0 + 0.05 * std::sin(kTwoPi * t / (kDay * 41.0) + phase) +
                         0.02 * std::sin(kTwoPi * t / (kDay * 0.29) + 2 * phase) +
                         0.006 * std::sin(kTwoPi * t / 3600.0 + 3 * phase) + 0.002 * Noise(m_seed, since / 60);
    return std::max(100, static_cast<int>(std::lround(m_level * level)));
}

CMsgLevel2 CLoopbackDemoSymbol::Entry(const MAKER& m) const
{
    CMsgLevel2 e;
    e.SetSymbol(m_symbol);
    e.market = m.feed;
    e.SetMMID(m.mmid);
    e.bidPrice = Price(m.bid);
    e.bidSize = m.bidSize;
    e.askPrice = Price(m.ask);
    e.askSize = m.askSize;
    return e;
}

CMsgLevel2 CLoopbackDemoSymbol::Entry(const ORDER& o) const
{
    CMsgLevel2 e;
    e.SetSymbol(m_symbol);
    e.market = o.feed;
    e.reference = o.key;
    e.SetMMID(DemoVenueName(o.feed));
    (o.bid ? e.bidPrice : e.askPrice) = Price(o.price);
    (o.bid ? e.bidSize : e.askSize) = o.shares;
    return e;
}

void CLoopbackDemoSymbol::Apply(CMessage& record, CLoopbackServer::Bytes& out)
{
    // Sent as built: what the receiving record fills in (a print's position and average) stays unset.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + record.size);
    m_data->Update(&record);
}

void CLoopbackDemoSymbol::Walk()
{
    // Steps of a cent for a cheap stock, a few cents for a dear one.
    const int tick = std::max(1, m_close / 4000);
    int up = 30, down = 30;
    if (m_behaviour == RISER)
        up = 45, down = 22;
    else if (m_behaviour == FALLER)
        up = 22, down = 45;
    const int r = Pick(100);
    int step = r < up ? tick : r < up + down ? -tick : 0;
    if (Pick(12) == 0)
        step *= 2 + Pick(4);
    m_mid += step;
    // Bounced back off the day's limits, so the walk never runs away.
    if (m_mid + 10 * tick > Upper())
        m_mid -= 3 * tick;
    if (m_mid - tick < Lower())
        m_mid += 3 * tick;
    m_spread = tick * (1 + Pick(3));
    m_bid = m_mid;
    m_ask = m_mid + m_spread;
    if (m_crossSteps > 0) {
        --m_crossSteps;
    } else if (m_behaviour == CROSSER && Pick(25) == 0) {
        m_crossSteps = 8 + Pick(8);
    }
}

void CLoopbackDemoSymbol::Requote(CLoopbackServer::Bytes& out, bool all)
{
    const int tick = std::max(1, m_close / 4000);
    for (size_t i = 0; i < m_makers.size(); ++i) {
        MAKER& m = m_makers[i];
        if (!all && Pick(3) != 0)
            continue;
        // The first two makers hold the inside; the others stand a few ticks away.
        m.bid = i == 0 ? m_bid : m_bid - tick * (1 + Pick(4));
        m.ask = i == 1 ? m_ask : m_ask + tick * (1 + Pick(4));
        m.bidSize = 100 * (1 + Pick(10));
        m.askSize = 100 * (1 + Pick(10));
        // A crosser's third maker bids the ask (a locked market) or a tick above it (a crossed one).
        if (i == 2 && m_crossSteps > 0)
            m.bid = m_ask + (m_crossSteps % 2 == 0 ? tick : 0);
        CMsgLevel2 e = Entry(m);
        Apply(e, out);
    }
}

void CLoopbackDemoSymbol::Orders(CLoopbackServer::Bytes& out)
{
    const int tick = std::max(1, m_close / 4000);
    for (ORDER& o : m_orders) {
        // An order the inside has passed is taken out, and the venue places a new one behind the inside.
        const bool stale = o.price == 0 || (o.bid ? o.price > m_bid : o.price < m_ask) || Pick(30) == 0;
        if (!stale) {
            if (Pick(25) == 0) {
                o.shares = 100 * (1 + Pick(8));
                CMsgLevel2 e = Entry(o);
                Apply(e, out);
            }
            continue;
        }
        if (o.price != 0) {
            ORDER gone = o;
            gone.shares = 0;
            CMsgLevel2 e = Entry(gone);
            Apply(e, out);
        }
        o.key = m_nextKey++;
        o.price = o.bid ? m_bid - tick * Pick(6) : m_ask + tick * Pick(6);
        o.shares = 100 * (1 + Pick(8));
        CMsgLevel2 e = Entry(o);
        Apply(e, out);
    }
}

void CLoopbackDemoSymbol::Quote(CLoopbackServer::Bytes& out)
{
    int bid = m_bid, ask = m_ask;
    for (const MAKER& m : m_makers)
        bid = std::max(bid, m.bid);
    m_bidSize = 100 * (1 + Pick(9));
    m_askSize = 100 * (1 + Pick(9));
    CMsgLevel1 q;
    q.SetSymbol(m_symbol);
    q.market = Market();
    q.bidPrice = Price(bid);
    q.bidSize = m_bidSize;
    q.askPrice = Price(ask);
    q.askSize = m_askSize;
    Apply(q, out);
}

void CLoopbackDemoSymbol::Print(CLoopbackServer::Bytes& out, EVENTS& events)
{
    const int price = Pick(3) == 0 ? m_ask : Pick(2) == 0 ? m_bid : m_mid + m_spread / 2;
    events.moved = price > m_last ? 1 : price < m_last ? -1 : 0;
    m_last = price;
    m_lastSize = Pick(6) == 0 ? 50 : 100 * (1 + Pick(10));
    m_volume += static_cast<uint32_t>(m_lastSize);
    events.traded = true;
    CMsgTrade t;
    t.SetSymbol(m_symbol);
    t.market = Market();
    t.price = Last();
    t.shares = m_lastSize;
    SetField(t.marketCenter, (m_nasdaq ? kNasdaqCentres : kListedCentres)[Pick(6)]);
    const CMsgTrade sent = t;   // as built: the record applied below fills in its own fields
    const int64_t minute = t.time - t.time % 60;
    auto [bar, fresh] = m_minutes.try_emplace(minute);
    if (fresh)
        bar->second = MINUTE{price, price, price, price, 0};
    bar->second.high = std::max(bar->second.high, price);
    bar->second.low = std::min(bar->second.low, price);
    bar->second.close = price;
    bar->second.volume += m_lastSize;
    if (m_minutes.size() > kKeptMinutes)
        m_minutes.erase(m_minutes.begin());
    Apply(t, out);
    // Half the prints were executions of a venue, which reports them on its own feed too.
    if (Pick(2) == 0) {
        static const int32_t kPrintVenues[] = {FEED_INET, FEED_INET, FEED_INET, FEED_BATS, FEED_ARCA};
        CMsgTrade v = sent;
        v.market = kPrintVenues[Pick(5)];
        SetField(v.marketCenter, DemoVenueName(v.market));
        Apply(v, out);
    }
    if (m_last > m_high || m_last < m_low) {
        CMsgInfo info;
        info.SetSymbol(m_symbol);
        info.market = Market();
        if (m_last > m_high) {
            m_high = m_last;
            info.high = High();
            events.newHigh = true;
        } else {
            m_low = m_last;
            info.low = Low();
            events.newLow = true;
        }
        Apply(info, out);
    }
}

CLoopbackServer::Bytes CLoopbackDemoSymbol::Step(EVENTS& events)
{
    events = EVENTS{};
    CLoopbackServer::Bytes out;
    if (m_halted)
        return out;
    const int before = m_mid;
    const bool wasCrossed = m_crossSteps > 0;
    Walk();
    // A market that stops being locked or crossed is quoted afresh.
    const bool moved = m_mid != before || m_crossSteps > 0 || wasCrossed;
    Requote(out, moved);
    Orders(out);
    if (moved || Pick(3) == 0)
        Quote(out);
    if (Pick(100) < 55)
        Print(out, events);
    events.crossed = m_crossSteps > 0;
    return out;
}

CLoopbackServer::Bytes CLoopbackDemoSymbol::Snapshot() const
{
    return CLoopbackServer::SymbolFrame(*m_data);
}

std::vector<CHART_BAR_RECORD> CLoopbackDemoSymbol::Bars(int32_t kind, int32_t from, int32_t to, int32_t interval,
                                                        size_t limit, int64_t now) const
{
    int64_t span = 60;
    switch (kind) {
    case 1: span = 60 * std::clamp(interval, 1, 1440); break;
    case 2: span = kDay; break;
    case 3: span = 7 * kDay; break;
    case 4: span = 30 * kDay; break;
    default: span = 60; break;
    }
    std::vector<CHART_BAR_RECORD> bars;
    const int64_t end = std::min<int64_t>(to, now);
    if (end < from || limit == 0)
        return bars;
    int64_t start = std::max<int64_t>(from, end - span * static_cast<int64_t>(limit - 1));
    start -= start % span;
    for (int64_t t = start; t <= end && bars.size() < limit; t += span) {
        // Weekends have no daily bars.
        if (kind == 2 && ((t / kDay + 4) % 7 == 0 || (t / kDay + 4) % 7 == 6))
            continue;
        // The walk's past up to the start, then the minutes that traded since.
        bool any = false;
        double open = 0, high = 0, low = 0, close = 0;
        double volume = 0;
        if (t < m_epoch) {
            const int64_t past = std::min(t + span, m_epoch);
            open = Price(PriceAt(t));
            close = Price(PriceAt(past - 1));
            high = std::max(open, close);
            low = std::min(open, close);
            for (int i = 1; i < 4; ++i) {
                const int64_t at = t + span * i / 4;
                if (at >= past)
                    break;
                const double p = Price(PriceAt(at));
                high = std::max(high, p);
                low = std::min(low, p);
            }
            volume = (5 + (Noise(m_seed, t) + 1.0) * 20) * static_cast<double>((past - t) / 60) * 100;
            any = true;
        }
        for (auto it = m_minutes.lower_bound(t); it != m_minutes.end() && it->first < t + span; ++it) {
            const MINUTE& m = it->second;
            if (!any)
                open = Price(m.open), high = Price(m.high), low = Price(m.low);
            high = std::max(high, static_cast<double>(Price(m.high)));
            low = std::min(low, static_cast<double>(Price(m.low)));
            close = Price(m.close);
            volume += static_cast<double>(m.volume);
            any = true;
        }
        if (!any)
            continue;   // nothing traded in it (a halt)
        CHART_BAR_RECORD bar{};
        bar.time = static_cast<int32_t>(t);
        // Worked out in locals: the record is packed, and std::max would bind references to its
        // misaligned members.
        bar.open = open;
        bar.close = close;
        bar.high = high;
        bar.low = low;
        bar.volume = static_cast<int32_t>(volume);
        bars.push_back(bar);
    }
    return bars;
}

void CLoopbackDemoSymbol::History(int64_t now, std::vector<TOS_TRADE_RECORD>& trades,
                                  std::vector<TOS_QUOTE_RECORD>& quotes) const
{
    const char* const* centres = m_nasdaq ? kNasdaqCentres : kListedCentres;
    int i = 0;
    for (int64_t t = now - 1800; t < now; t += 15, ++i) {
        const int mid = PriceAt(t);
        TOS_TRADE_RECORD trade{};
        trade.time = static_cast<int32_t>(t);
        trade.type = 'T';
        trade.price = Price(mid + (i % 3 == 0 ? 1 : 0));
        trade.size = 100 * (1 + i % 7);
        std::memcpy(trade.exchange, centres[i % 6], 3);
        trades.push_back(trade);
        if (i % 2 == 0) {
            TOS_QUOTE_RECORD quote{};
            quote.time = static_cast<int32_t>(t);
            quote.type = 'Q';
            quote.bidPrice = Price(mid);
            quote.askPrice = Price(mid + 1);
            quote.bidSize = 100 * (1 + i % 5);
            quote.askSize = 100 * (1 + i % 4);
            std::memcpy(quote.exchange, centres[(i + 1) % 6], 3);
            quotes.push_back(quote);
        }
    }
}
