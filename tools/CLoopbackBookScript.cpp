/*
 * Simulates one symbol's multi-feed book and emits the records that change it. The constructor
 * lays down a fixed opening book, and each step of the stream then alters the stored makers,
 * orders, quote, info or prints and returns the same change as raw bytes. Next picks the step,
 * Play sends it, and Install answers subscriptions with a snapshot built from the same state. That
 * is why m_lock covers both a step with its sending and a snapshot with its sending. Randomness
 * comes from m_random through Pick, so the order of those calls shapes the whole stream.
 */
#include "tools/CLoopbackBookScript.h"

#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <thread>

namespace {
constexpr float kMid = 50.00f;
const char* const kListedMakers[] = {"NYS", "AMX", "BOS", "GSC", "MLC", "SBS", "UBS"};
const char* const kNasdaqMakers[] = {"GSCO", "MLCO", "SBSH", "UBSS", "MSCO", "NITE", "SCHB"};
// Repeats act as weights: NYS fills three of the six places, so a random draw gives it half the
// time. The count 6 is written out where this table is indexed, in the constructor and in Trade,
// so a change of length must be made there too.
const char* const kExchanges[] = {"NYS", "ADF", "NYS", "AMX", "CHI", "NYS"};
// R stands here three times and so comes up in three draws of ten. Level1 takes the length from
// sizeof, which equals the number of entries because each is one char.
const char kConditions[] = {'R', 'B', 'A', 'C', 'N', 'O', 'W', 'H', 'R', 'R'};
const int32_t kVenues[] = {FEED_ARCA, FEED_INET, FEED_BATS};

// The default branch covers FEED_BATS and also every feed without a case of its own, so a new
// venue needs its case here or its orders carry the BATS name.
const char* VenueName(int32_t feed)
{
    switch (feed) {
    case FEED_ARCA: return "ARCA";
    case FEED_INET: return "INET";
    case FEED_EDGA: return "EDGA";
    case FEED_EDGX: return "EDGX";
    case FEED_NYOB: return "NYSE";
    default: return "BATS";
    }
}
}  // namespace

// A spread below 2 is raised to 2, which keeps the argument of Pick(m_spread) positive and leaves
// at least two prices per side. The opening book draws no random numbers, so it is the same for
// every seed.
CLoopbackBookScript::CLoopbackBookScript(std::string symbol, uint32_t seed, int maxOrders, int spread)
    : m_symbol(std::move(symbol)), m_random(seed), m_maxOrders(maxOrders), m_spread(spread < 2 ? 2 : spread),
      m_venues(std::begin(kVenues), std::end(kVenues))
{
    const bool nasdaq = IsNasdaqSymbol(m_symbol.c_str());
    m_printFeed = nasdaq ? FEED_NASDAQ : FEED_HYPERFEED;
    // Market makers of feeds 1 and 2 on both sides; an id belongs to one feed (rows are kept per id).
    int n = 0;
    for (const char* mm : nasdaq ? kNasdaqMakers : kListedMakers) {
        const std::string id = mm;
        // The conditional applies to the whole || chain: NYS and AMX go to FEED_HYPERFEED whatever
        // their position, the rest alternate by n. In the listed table GSC (n = 3) lands on
        // FEED_NASDAQ and MLC (n = 4) on FEED_HYPERFEED.
        const int32_t feed = id == "NYS" || id == "AMX" || n % 2 == 0 ? FEED_HYPERFEED : FEED_NASDAQ;
        QUOTE q;
        q.feed = feed;
        q.mmid = id;
        // Different strides for bid and ask spread the rows out without crossing the market. For n
        // = 3 the bid is 49.96 with size 400 and the ask 50.07 with size 500.
        q.bid = Tick(kMid, -1 - (n % 6));
        q.bidSize = 100 * (1 + n % 5);
        q.ask = Tick(kMid, 1 + (n * 2) % 7);
        q.askSize = 100 * (1 + (n * 3) % 5);
        m_makers[{feed, q.mmid}] = q;
        ++n;
    }
    // Venue orders, one side each, never two of a venue at one price and side.
    for (int i = 0; i < 18; ++i) {
        const int32_t feed = kVenues[i % 3];
        // The side flips after each round of the three venues, so the 18 orders give every venue
        // three bids and three asks. Order 0 is an ARCA bid at 49.99, order 3 an ARCA ask at
        // 50.04.
        const bool bid = (i / 3) % 2 == 0;
        // Walks away from the middle one cent at a time until the venue has no order at that price
        // and side, so the loop has no upper bound of its own.
        for (int step = 1 + i % 5;; ++step) {
            const float price = Tick(kMid, bid ? -step : step);
            if (PriceTaken(feed, bid, price))
                continue;
            QUOTE q;
            q.feed = feed;
            q.mmid = VenueName(feed);
            q.key = m_nextKey++;
            (bid ? q.bid : q.ask) = price;
            (bid ? q.bidSize : q.askSize) = 100 * (1 + i % 4);
            m_orders[{feed, q.key}] = q;
            break;
        }
    }
    m_level1.SetSymbol(m_symbol);
    m_level1.market = m_printFeed;
    m_level1.bidPrice = Tick(kMid, -1);
    m_level1.bidSize = 300;
    m_level1.askPrice = Tick(kMid, 1);
    m_level1.askSize = 200;
    m_info.SetSymbol(m_symbol);
    m_info.market = m_printFeed;
    SetField(m_info.name, nasdaq ? "SCRIPTED NASDAQ CORP" : "SCRIPTED LISTED CORP");
    m_info.codes[0] = nasdaq ? 1 : 2;
    m_info.codes[1] = 9;
    m_info.price1 = 49.80f;   // open
    m_info.price2 = 49.50f;   // previous close
    m_info.high = 50.40f;
    m_info.low = 49.60f;
    for (int i = 0; i < 5; ++i) {
        CMsgTrade t;
        t.SetSymbol(m_symbol);
        t.market = m_printFeed;
        t.price = Tick(kMid, i % 3 - 1);
        t.shares = 100 * (i + 1);
        t.time = 1700000000 + i;
        SetField(t.marketCenter, kExchanges[i % 6]);
        // The newest print stays at the front, here the one with time 1700000004. SnapshotRecord
        // relies on this order.
        m_prints.push_front(t);
    }
}

// Rounding to cents before adding the steps makes equal prices bit-identical, which the ==
// comparisons in PriceTaken and RemovePrice depend on. Tick(50.00, -1) is 5000 - 1 = 4999 cents,
// or 49.99.
float CLoopbackBookScript::Tick(float base, int steps) const
{
    // Whole cents, computed from integers so the script and the program agree on every price.
    const int cents = static_cast<int>(std::lround(base * 100.0f)) + steps;
    return static_cast<float>(cents) / 100.0f;
}

// Gives 0 to n - 1, and n must be positive because it is the divisor. Every call uses up one draw,
// so adding, dropping or reordering calls changes all later steps for a given seed.
int CLoopbackBookScript::Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

// The size is tested along with the price because an order's unused side holds price 0 and size 0.
// Market maker rows are not looked at; they may share a price with an order.
bool CLoopbackBookScript::PriceTaken(int32_t feed, bool bid, float price) const
{
    for (const auto& [key, q] : m_orders)
        if (q.feed == feed && (bid ? q.bidSize > 0 && q.bid == price : q.askSize > 0 && q.ask == price))
            return true;
    return false;
}

CMsgLevel2 CLoopbackBookScript::Entry(const QUOTE& q) const
{
    CMsgLevel2 e;
    e.SetSymbol(m_symbol);
    e.market = q.feed;
    e.reference = q.key;
    e.SetMMID(q.mmid);
    e.bidPrice = q.bid;
    e.bidSize = q.bidSize;
    e.askPrice = q.ask;
    e.askSize = q.askSize;
    return e;
}

// The command travels in the reference field as an unsigned number: -3 becomes 4294967293.
// Ordinary order keys count up from 1000, which keeps them apart from these values.
CMsgLevel2 CLoopbackBookScript::Removal(int32_t feed, const std::string& mmid, int32_t key) const
{
    CMsgLevel2 e;
    e.SetSymbol(m_symbol);
    e.market = feed;
    e.reference = static_cast<uint32_t>(key);
    e.SetMMID(mmid);
    return e;
}

// With a spread of 10 a bid falls between 49.99 and 49.90 and an ask between 50.01 and 50.10. A
// key is used up only on success. The returned pointer leads into m_orders and stays valid until
// that order is erased, since map nodes do not move.
const CLoopbackBookScript::QUOTE* CLoopbackBookScript::TryNewOrder(int32_t feed, bool bid)
{
    const float price = Tick(kMid, bid ? -1 - Pick(m_spread) : 1 + Pick(m_spread));
    if (PriceTaken(feed, bid, price))
        return nullptr;
    QUOTE q;
    q.feed = feed;
    q.mmid = VenueName(feed);
    q.key = m_nextKey++;
    (bid ? q.bid : q.ask) = price;
    (bid ? q.bidSize : q.askSize) = 100 * (1 + Pick(6));
    return &(m_orders[{feed, q.key}] = q);
}

// Copies the object's memory as it stands, so T has to be a flat record without pointers or owning
// members.
template <class T>
std::vector<uint8_t> CLoopbackBookScript::Bytes(const T& record)
{
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), static_cast<const void*>(&record), sizeof(T));
    return out;
}

// Update takes a non-const pointer, so each stored record is copied to a local first. The lock is
// recursive because the handler set by Install already holds it when it gets here.
std::unique_ptr<CMsgSymbolData> CLoopbackBookScript::SnapshotRecord() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto record = std::make_unique<CMsgSymbolData>(m_symbol.c_str());
    CMsgSymbolData& data = *record;
    CMsgInfo info = m_info;
    data.Update(&info);
    CMsgLevel1 quote = m_level1;
    data.Update(&quote);
    for (const auto& [key, q] : m_makers) {
        CMsgLevel2 e = Entry(q);
        data.Update(&e);
    }
    for (const auto& [key, q] : m_orders) {
        CMsgLevel2 e = Entry(q);
        data.Update(&e);
    }
    // Prints are stored newest first and replayed from the back, so the record receives them in
    // the order they happened.
    for (auto it = m_prints.rbegin(); it != m_prints.rend(); ++it) {
        CMsgTrade t = *it;
        data.Update(&t);
    }
    for (auto it = m_venuePrints.rbegin(); it != m_venuePrints.rend(); ++it) {
        CMsgTrade t = *it;
        data.Update(&t);
    }
    return record;
}

CLoopbackServer::Bytes CLoopbackBookScript::SnapshotFrame() const
{
    std::unique_ptr<CMsgSymbolData> record = SnapshotRecord();
    return CLoopbackServer::SymbolFrame(*record);
}

void CLoopbackBookScript::Install(CLoopbackServer& server)
{
    // The present handler has to be fetched before On replaces it; it still serves other symbols
    // and other kinds of subscription.
    CLoopbackServer::Handler fallback = server.HandlerOf(M_SUBSCRIBE);
    server.On(M_SUBSCRIBE, [this, fallback](CLoopbackServer& s, int connection, const CMessage& message) {
        // The size is checked before the cast, so a message too short to be a CMsgSubscribe is
        // never read as one and goes to the fallback.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgSubscribe))) {
            const auto& sub = reinterpret_cast<const CMsgSubscribe&>(message);
            if (sub.subscribe == 1 && sub.kind == 0 && std::string(sub.Symbol()) == m_symbol) {
                // The book is read and its snapshot queued as one step against Play: a snapshot queued
                // behind steps it does not hold would take the book back.
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                const CLoopbackServer::Bytes snapshot = SnapshotFrame();
                s.SendTo(connection, snapshot.data(), snapshot.size());
                return;
            }
        }
        if (fallback)
            fallback(s, connection, message);
    });
}

std::vector<CLoopbackBookScript::QUOTE> CLoopbackBookScript::Book() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<QUOTE> out;
    // A maker whose two sizes are 0 stays in m_makers but is left out here. Orders need no such
    // test, as each keeps a size of at least 100 on its one side.
    for (const auto& [key, q] : m_makers)
        if (q.bidSize > 0 || q.askSize > 0)
            out.push_back(q);
    for (const auto& [key, q] : m_orders)
        out.push_back(q);
    return out;
}

std::vector<uint8_t> CLoopbackBookScript::Next()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The second half of a price move goes out before anything else. Its order enters m_orders
    // only now, so a snapshot taken between the two halves shows neither the old nor the new
    // order, just as the stream has told it so far. m_step does not advance for it.
    if (!m_queued.empty()) {
        std::vector<uint8_t> next = std::move(m_queued.front().first);
        const QUOTE q = m_queued.front().second;
        m_orders[{q.feed, q.key}] = q;
        m_queued.erase(m_queued.begin());
        return next;
    }
    ++m_step;
    if (m_venueStream)
        return VenueStep();
    // Each of the 20 slots is a 5 percent chance: maker moves get 20 percent, order adds 15,
    // trades 10.
    switch (Pick(20)) {
    case 0: case 1: case 2: case 3: return MarketMakerMove();
    case 4: return MarketMakerZero();
    case 5: return RemoveMarketMaker();
    case 6: case 7: case 8: return OrderAdd();
    case 9: case 10: return OrderResize();
    case 11: case 12: return OrderMove();
    case 13: return RemovePrice();
    case 14: case 15: return Level1();
    case 16: case 17: return Trade();
    case 18: return InfoStep();
    default: return Imbalance();
    }
}

// Bids land on 49.99 to 49.92, asks on 50.01 to 50.08 and sizes on 100 to 900. As both sides get a
// size, this is also how a maker emptied by MarketMakerZero or RemoveMarketMaker returns.
std::vector<uint8_t> CLoopbackBookScript::MarketMakerMove()
{
    auto it = m_makers.begin();
    std::advance(it, Pick(static_cast<int>(m_makers.size())));
    QUOTE& q = it->second;
    q.bid = Tick(kMid, -1 - Pick(8));
    q.bidSize = 100 * (1 + Pick(9));
    q.ask = Tick(kMid, 1 + Pick(8));
    q.askSize = 100 * (1 + Pick(9));
    return Bytes(Entry(q));
}

std::vector<uint8_t> CLoopbackBookScript::MarketMakerZero()
{
    // A quote of size 0 on one side: that side's row goes, the other stays.
    auto it = m_makers.begin();
    std::advance(it, Pick(static_cast<int>(m_makers.size())));
    QUOTE& q = it->second;
    // Only the size is cleared. A later call may clear the other side as well, and Book then omits
    // the maker until its next move.
    if (Pick(2) == 0)
        q.bidSize = 0;
    else
        q.askSize = 0;
    if (q.bid == 0)
        q.bid = Tick(kMid, -2);
    if (q.ask == 0)
        q.ask = Tick(kMid, 2);
    return Bytes(Entry(q));
}

// The entry stays in m_makers with zero sizes instead of being erased, so the map never runs empty
// and Pick is never given 0.
std::vector<uint8_t> CLoopbackBookScript::RemoveMarketMaker()
{
    auto it = m_makers.begin();
    std::advance(it, Pick(static_cast<int>(m_makers.size())));
    QUOTE& q = it->second;
    const CMsgLevel2 e = Removal(q.feed, q.mmid, -3);
    // The market maker comes back with its next move.
    q.bidSize = q.askSize = 0;
    return Bytes(e);
}

std::vector<uint8_t> CLoopbackBookScript::OrderAdd()
{
    if (static_cast<int>(m_orders.size()) >= m_maxOrders)
        return OrderResize();
    const int32_t feed = m_venues[Pick(static_cast<int>(m_venues.size()))];
    const bool bid = Pick(2) == 0;
    // Venue and side stay fixed while up to 12 prices are tried. On a crowded side all may be
    // taken, and a Level 1 quote then keeps the step from being empty.
    for (int attempt = 0; attempt < 12; ++attempt)
        if (const QUOTE* q = TryNewOrder(feed, bid))
            return Bytes(Entry(*q));
    return Level1();
}

void CLoopbackBookScript::FillOrders(int count)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The attempt limit ends the loop when the prices run out. Three venues with a spread of 10
    // have 3 x 2 x 10 = 60 places, so a count of 100 gives up after 2000 tries. m_maxOrders does
    // not apply here.
    for (int attempt = 0; static_cast<int>(m_orders.size()) < count && attempt < count * 20; ++attempt) {
        const int32_t feed = m_venues[Pick(static_cast<int>(m_venues.size()))];
        const bool bid = Pick(2) == 0;
        TryNewOrder(feed, bid);
    }
}

std::vector<uint8_t> CLoopbackBookScript::OrderResize()
{
    if (m_orders.empty())
        return OrderAdd();
    auto it = m_orders.begin();
    std::advance(it, Pick(static_cast<int>(m_orders.size())));
    QUOTE& q = it->second;
    (q.bidSize > 0 ? q.bidSize : q.askSize) = 100 * (1 + Pick(6));
    return Bytes(Entry(q));
}

std::vector<uint8_t> CLoopbackBookScript::OrderMove()
{
    // A book order moves as a removal at the old price and an addition under a new key.
    if (m_orders.empty())
        return OrderAdd();
    auto it = m_orders.begin();
    std::advance(it, Pick(static_cast<int>(m_orders.size())));
    // A copy is needed because the erase on the next line destroys the entry. The old price is
    // free from then on and may be drawn again.
    QUOTE gone = it->second;
    m_orders.erase(it);
    CMsgLevel2 removal = Entry(gone);
    removal.bidSize = removal.askSize = 0;
    const bool bid = gone.bidSize > 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float price = Tick(kMid, bid ? -1 - Pick(m_spread) : 1 + Pick(m_spread));
        if (PriceTaken(gone.feed, bid, price))
            continue;
        QUOTE q = gone;
        q.key = m_nextKey++;
        (bid ? q.bid : q.ask) = price;
        // The new order keeps venue, side and size but is not yet in m_orders; Next puts it there
        // when it sends the record. Moving order 1000 first sends key 1000 with size 0, then a
        // fresh key such as 1018 at the new price. If 12 tries find no free price, the order
        // simply leaves.
        m_queued.emplace_back(Bytes(Entry(q)), q);
        break;
    }
    return Bytes(removal);
}

std::vector<uint8_t> CLoopbackBookScript::RemovePrice()
{
    // Every order of a venue at one price goes (the removal command carries the price as its ask).
    if (m_orders.empty())
        return OrderAdd();
    auto it = m_orders.begin();
    std::advance(it, Pick(static_cast<int>(m_orders.size())));
    const QUOTE target = it->second;
    const float price = target.bidSize > 0 ? target.bid : target.ask;
    for (auto o = m_orders.begin(); o != m_orders.end();) {
        // Comparing both sides is enough to hit only the wanted one: bids lie below kMid, asks
        // above it, and an unused side holds 0.
        if (o->second.feed == target.feed && (o->second.bid == price || o->second.ask == price))
            o = m_orders.erase(o);
        else
            ++o;
    }
    CMsgLevel2 e = Removal(target.feed, target.mmid, -4);
    e.askPrice = price;
    return Bytes(e);
}

// The quote is drawn on its own and not computed from makers or orders, so it need not equal the
// best prices in the book.
std::vector<uint8_t> CLoopbackBookScript::Level1()
{
    m_level1.bidPrice = Tick(kMid, -1 - Pick(3));
    m_level1.bidSize = 100 * (1 + Pick(9));
    m_level1.askPrice = Tick(kMid, 1 + Pick(3));
    m_level1.askSize = 100 * (1 + Pick(9));
    m_level1.word68 = kConditions[Pick(static_cast<int>(sizeof(kConditions)))];
    return Bytes(m_level1);
}

std::vector<uint8_t> CLoopbackBookScript::Trade()
{
    CMsgTrade t;
    t.SetSymbol(m_symbol);
    t.market = m_printFeed;
    t.price = Tick(kMid, Pick(5) - 2);
    t.shares = 100 * (1 + Pick(20));
    // Opening prints end at 1700000004 and m_step grows with every call of this method through
    // Next, so stream trades are always later than those and later than each other.
    t.time = 1700000100 + m_step;
    SetField(t.marketCenter, kExchanges[Pick(6)]);
    m_prints.push_front(t);
    while (m_prints.size() > 100)
        m_prints.pop_back();
    return Bytes(t);
}

// The high moves between 50.40 and 50.44 and the low between 49.60 and 49.56, which keeps the
// prices made by Trade, 49.98 to 50.02, inside the day's range.
std::vector<uint8_t> CLoopbackBookScript::InfoStep()
{
    m_info.high = Tick(50.40f, Pick(5));
    m_info.low = Tick(49.60f, -Pick(5));
    return Bytes(m_info);
}

// The value lasts until the next InfoStep, which draws a new high over it.
std::vector<uint8_t> CLoopbackBookScript::InfoWithHigh(float high)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_info.high = high;
    return Bytes(m_info);
}

// Imbalances are not stored, so no snapshot repeats them. The first form runs from -10000 to 10000
// in steps of 1000, the second from -5000 to 5000 in steps of 500, and both can be 0.
std::vector<uint8_t> CLoopbackBookScript::Imbalance()
{
    if (Pick(2) == 0) {
        CMsgImbalanceRec r;
        r.SetSymbol(m_symbol);
        r.imbalance = 1000 * (Pick(21) - 10);
        return Bytes(r);
    }
    CMsgImbalanceDetailRec r;
    r.SetSymbol(m_symbol);
    r.imbalance = 500 * (Pick(21) - 10);
    r.pairedVolume = 100 * Pick(50);
    r.estimatedPrice = Tick(kMid, Pick(5) - 2);
    return Bytes(r);
}

void CLoopbackBookScript::Play(CLoopbackServer& server, int count, int ratePerSecond)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        {
            // A step and its sending are one step against a snapshot being made (see Install).
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            const std::vector<uint8_t> record = Next();
            server.SendToKind(2, CLoopbackServer::Bytes(record.begin(), record.end()));
        }
        // Deadlines count from the start, so one slow send does not delay all later ones. At 200
        // per second the tenth message is followed by a wait until 50000 microseconds. The 64-bit
        // cast prevents an overflow past 2147 messages, and the lock is already released, so
        // subscriptions are answered meanwhile.
        if (ratePerSecond > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i + 1) * 1000000 /
                                                                                ratePerSecond));
    }
}

// ---- venue books ----

void CLoopbackBookScript::AddVenueOrder(int32_t feed)
{
    const bool bid = Pick(2) == 0;
    for (int attempt = 0; attempt < 12; ++attempt)
        if (TryNewOrder(feed, bid))
            return;
}

// The list of venues only grows; ARCA, INET and BATS from the constructor remain. The order limit
// rises with it but never falls: six venues at 6 each give 72, while 10 each would give 120 and is
// cut to 90.
void CLoopbackBookScript::UseVenues(const std::vector<int32_t>& feeds, int perVenue, bool venueStream)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (int32_t feed : feeds) {
        bool known = false;
        // The test runs against the growing list, so a feed named twice in the argument is added
        // once.
        for (int32_t v : m_venues)
            known = known || v == feed;
        if (known)
            continue;
        m_venues.push_back(feed);
        for (int i = 0; i < perVenue; ++i)
            AddVenueOrder(feed);
    }
    m_venueStream = venueStream;
    // Room for every venue's orders, and never more than a book list keeps on a side.
    m_maxOrders = std::max(m_maxOrders, std::min(perVenue * static_cast<int>(m_venues.size()) * 2, 90));
}

// Prints of the feed are kept; only its orders go. Called from VenueStep the lock is already held,
// which the recursive mutex permits.
std::vector<uint8_t> CLoopbackBookScript::ClearFeed(int32_t feed)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto o = m_orders.begin(); o != m_orders.end();)
        o = o->second.feed == feed ? m_orders.erase(o) : std::next(o);
    return Bytes(Removal(feed, VenueName(feed), -2));
}

// These prints live apart from those of Trade, in a list capped at 200, and a snapshot replays
// them after the others.
std::vector<uint8_t> CLoopbackBookScript::VenueTrade(int32_t feed, float price, int32_t shares)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CMsgTrade t;
    t.SetSymbol(m_symbol);
    t.market = feed;
    t.price = price;
    t.shares = shares;
    t.time = 1700000200 + m_step;
    SetField(t.marketCenter, VenueName(feed));
    m_venuePrints.push_front(t);
    while (m_venuePrints.size() > 200)
        m_venuePrints.pop_back();
    return Bytes(t);
}

// Being static, it leaves the script's own orders alone; ClearFeed is what removes them from the
// book.
std::vector<uint8_t> CLoopbackBookScript::EmptySymbolMarker(int32_t feed)
{
    CMsgLevel2 e;
    e.market = feed;
    e.reference = static_cast<uint32_t>(-2);
    return Bytes(e);
}

std::vector<uint8_t> CLoopbackBookScript::VenueStep()
{
    // Only the clear and the trade use this feed; the order steps draw their own. It is drawn in
    // every case, so the draw counts in the random sequence.
    const int32_t feed = m_venues[Pick(static_cast<int>(m_venues.size()))];
    switch (Pick(40)) {
    case 0:
        return ClearFeed(feed);
    case 1: case 2:
        return RemovePrice();
    case 3: case 4: case 5: case 6:
        // Odd lots too: a book keeps them only with size x 100 or NYOB.
        return VenueTrade(feed, Tick(kMid, Pick(5) - 2), Pick(4) == 0 ? 50 : 100 * (1 + Pick(9)));
    default:
        break;
    }
    // Reached in 33 of 40 steps. Adds get three parts of seven, which refills the book after a
    // feed or a price has been withdrawn.
    switch (Pick(7)) {
    case 0: case 1: case 2: return OrderAdd();
    case 3: case 4: return OrderResize();
    default: return OrderMove();
    }
}
