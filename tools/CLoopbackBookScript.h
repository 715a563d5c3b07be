#pragma once
// A scripted multi-feed book for one symbol, as the exchange side of a Level 2 test: a symbol snapshot
// (type 102) with market makers of feeds 1 and 2 (NYS and AMX among them for a listed symbol) and
// ARCA, INET and BATS orders, then a reproducible stream of Level 2 adds, size changes, price moves,
// size-0 quotes and removal commands (-3 market maker, -4 price), Level 1 quotes with condition
// letters, trades with exchanges, info records and imbalances.
//
// The script keeps the book it describes, so a test can compute what a window should show
// independently of the program. At most one order of a venue stands at a price on a side, and every
// size is a multiple of 100, so the book reads the same whichever way it is keyed.

#include "tools/CLoopbackServer.h"

#include "protocol/DataRecords.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CMsgSymbolData;

class CLoopbackBookScript {
public:
    struct QUOTE {
        int32_t feed = 0;
        std::string mmid;
        uint32_t key = 0;   // order reference (book feeds); 0 for market makers
        float bid = 0;
        int32_t bidSize = 0;
        float ask = 0;
        int32_t askSize = 0;
    };

    // maxOrders bounds the venue orders the stream keeps; spread is how many cents from the middle they
    // may stand (a wider spread leaves room for more orders).
    explicit CLoopbackBookScript(std::string symbol = "IBM", uint32_t seed = 7, int maxOrders = 40, int spread = 10);
    // Adds venue orders to the book (without sending them) until it holds count of them.
    void FillOrders(int count);

    // --- venue books ---
    // The venues (book feeds 8, 9, 31, 55, 76, 11) whose orders the book and the stream use; each new one
    // gets perVenue orders at once. With venueStream the stream becomes the venues' own: order adds,
    // resizes, moves, price withdrawals (-4), whole-feed withdrawals (-2) and venue trades.
    void UseVenues(const std::vector<int32_t>& feeds, int perVenue = 6, bool venueStream = true);
    // A whole feed's book withdrawn (key -2), applied to the script's book.
    std::vector<uint8_t> ClearFeed(int32_t feed);
    // A venue trade (its feed, the venue as the exchange), kept with the venue prints.
    std::vector<uint8_t> VenueTrade(int32_t feed, float price, int32_t shares);
    // The marker that withdraws a feed's book from every symbol (empty symbol, key -2).
    static std::vector<uint8_t> EmptySymbolMarker(int32_t feed);
    // Venue trades, newest first.
    const std::deque<CMsgTrade>& VenuePrints() const { return m_venuePrints; }

    const std::string& Symbol() const { return m_symbol; }
    // The symbol's record as the script's book describes it.
    std::unique_ptr<CMsgSymbolData> SnapshotRecord() const;
    // The symbol snapshot as a frame (exact packed size).
    CLoopbackServer::Bytes SnapshotFrame() const;
    // Answers subscriptions of the script's symbol with the snapshot of the book as it stands then;
    // other symbols keep the server's answer. The script must outlive the server's use of it.
    void Install(CLoopbackServer& server);

    // The next message of the stream as a record (size and type set), applied to the script's book.
    std::vector<uint8_t> Next();
    // An info record with the given day high, kept in the book (later snapshots carry it too).
    std::vector<uint8_t> InfoWithHigh(float high);
    // Sends count messages to the data connections at rate per second (0: as fast as they go).
    void Play(CLoopbackServer& server, int count, int ratePerSecond);

    // The live book: every quote with a size on at least one side.
    std::vector<QUOTE> Book() const;
    // Trades of the symbol's print feed (2 for a listed symbol, 1 for NASDAQ), newest first.
    const std::deque<CMsgTrade>& Prints() const { return m_prints; }
    const CMsgLevel1& LastLevel1() const { return m_level1; }
    const CMsgInfo& Info() const { return m_info; }
    int PrintFeed() const { return m_printFeed; }

private:
    std::vector<uint8_t> MarketMakerMove();
    std::vector<uint8_t> MarketMakerZero();
    std::vector<uint8_t> RemoveMarketMaker();
    std::vector<uint8_t> OrderAdd();
    std::vector<uint8_t> OrderResize();
    std::vector<uint8_t> OrderMove();
    std::vector<uint8_t> RemovePrice();
    std::vector<uint8_t> Level1();
    std::vector<uint8_t> Trade();
    std::vector<uint8_t> InfoStep();
    std::vector<uint8_t> Imbalance();
    std::vector<uint8_t> VenueStep();
    void AddVenueOrder(int32_t feed);
    CMsgLevel2 Entry(const QUOTE& q) const;
    // A removal command of the symbol: key -2 a feed's book, -3 a market maker, -4 a price.
    CMsgLevel2 Removal(int32_t feed, const std::string& mmid, int32_t key) const;
    // One try at a new venue order on a side at a price near the middle, drawn at random; the order as
    // the book keeps it, or none when an order of the venue already stands at that price.
    const QUOTE* TryNewOrder(int32_t feed, bool bid);
    bool PriceTaken(int32_t feed, bool bid, float price) const;
    float Tick(float base, int steps) const;
    int Pick(int n);
    template <class T>
    static std::vector<uint8_t> Bytes(const T& record);

    mutable std::recursive_mutex m_lock;   // the stream and the server's subscription answers
    std::string m_symbol;
    std::mt19937 m_random;
    int m_printFeed = 2;
    std::map<std::pair<int32_t, std::string>, QUOTE> m_makers;   // (feed, mmid)
    std::map<std::pair<int32_t, uint32_t>, QUOTE> m_orders;      // (feed, key)
    uint32_t m_nextKey = 1000;
    int m_maxOrders = 40;
    int m_spread = 10;
    std::deque<CMsgTrade> m_prints;
    std::vector<int32_t> m_venues;
    bool m_venueStream = false;
    std::deque<CMsgTrade> m_venuePrints;
    // The second record of a price move, and the order it adds once sent.
    std::vector<std::pair<std::vector<uint8_t>, QUOTE>> m_queued;
    CMsgLevel1 m_level1;
    CMsgInfo m_info;
    int m_step = 0;
};
