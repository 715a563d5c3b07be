/*
 * Keeps the state of one symbol: its quote, day summary, last trade and, per feed, market-maker
 * quotes, order books, combined books and recent trades. Update takes the lock, adopts the
 * message's symbol and dispatches on the type word, and some handlers write results back into the
 * message. The book queries share small helpers that decide which entries count and from what
 * size. Pack writes the fixed records and then four sections of per-feed blocks, and Unpack reads
 * them in the same order; both compare their byte count with GetDataSize, so the three must change
 * together. Locked methods call one another, so the lock has to let the same thread enter it
 * again.
 */
#include "protocol/CMsgSymbolData.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "foundation/TextHelpers.h"
#include "protocol/NameTables.h"

// The layout the header describes: the written part of Level 1 (from its bid price on) in the second line.
static_assert(sizeof(CCriticalSection) == 16);
// These checks stop the build when a member is added, removed or resized ahead of the quote or the
// average, for instance when the lock changes its size.
CP_WIRE_OFFSET_CHECKS_BEGIN
static_assert(offsetof(CMsgSymbolData, level1) == 48);
// The Level 1 record starts at 48 and its bid price lies 32 bytes into it, which gives 80.
static_assert(offsetof(CMsgSymbolData, level1) + offsetof(CMsgLevel1, bidPrice) == 80);
static_assert(offsetof(CMsgSymbolData, vwapValue) == 120);
CP_WIRE_OFFSET_CHECKS_END

namespace {

using Guard = std::lock_guard<CCriticalSection>;

// Pack and Unpack copy these records whole, so their size in memory is also their size in the
// packed form. The signed type keeps the products with 64-bit counts free of unsigned arithmetic.
constexpr int32_t kLevel2Size = static_cast<int32_t>(sizeof(CMsgLevel2));
constexpr int32_t kTradeSize = static_cast<int32_t>(sizeof(CMsgTrade));
constexpr int32_t kDefaultMinSize = 100;

// Linear search by feed id; null when the feed has no book. Each book is owned through a pointer,
// so the result stays valid while the vector grows, but not once the feed's book is erased.
template <typename Book>
Book* FindBook(const CMsgSymbolData::FeedBooks<Book>& books, int32_t feed) {
    for (const auto& [id, book] : books) {
        if (id == feed) return book.get();
    }
    return nullptr;
}

// Adds an empty book at the end for an unknown feed, so the books stay in the order in which their
// feeds first appeared. That is also the order in which Pack writes them.
template <typename Book>
Book& GetOrCreateBook(CMsgSymbolData::FeedBooks<Book>& books, int32_t feed) {
    if (Book* book = FindBook(books, feed)) return *book;
    books.emplace_back(feed, std::make_unique<Book>());
    return *books.back().second;
}

template <typename Book>
void EraseBook(CMsgSymbolData::FeedBooks<Book>& books, int32_t feed) {
    books.erase(std::remove_if(books.begin(), books.end(), [feed](const auto& b) { return b.first == feed; }),
                books.end());
}

// The books of `from`, in its order. A book `to` already has for the same feed is assigned in place,
// which reuses its storage: a reader copying one record after another into the same copy spares most
// of the allocations (and the time it holds the source's lock).
template <typename Book>
void DeepCopy(CMsgSymbolData::FeedBooks<Book>& to, const CMsgSymbolData::FeedBooks<Book>& from) {
    // The usual case, the same feeds in the same order: every book is assigned in place.
    if (to.size() == from.size() &&
        std::equal(to.begin(), to.end(), from.begin(), [](const auto& a, const auto& b) { return a.first == b.first && a.second; })) {
        for (std::size_t i = 0; i < from.size(); ++i) *to[i].second = *from[i].second;
        return;
    }
    // The feeds differ, so the list is rebuilt in the source's order. With feeds 1 and 2 here and
    // 2 and 3 in the source, book 2 is assigned and moved over, book 3 is newly allocated, and
    // book 1 is freed when the result replaces the old list.
    CMsgSymbolData::FeedBooks<Book> result;
    result.reserve(from.size());
    for (const auto& [feed, book] : from) {
        // The pointer test matters because a book that was already moved into the result leaves a
        // null slot behind, which must not be assigned through.
        auto reused = std::find_if(to.begin(), to.end(), [feed = feed](const auto& b) { return b.first == feed && b.second; });
        if (reused != to.end()) {
            *reused->second = *book;
            result.emplace_back(feed, std::move(reused->second));
        } else {
            result.emplace_back(feed, std::make_unique<Book>(*book));
        }
    }
    to = std::move(result);
}

// Order entries come and go all day long: a thread keeps the nodes of the entries it removed for the next
// entries it adds, which spares an allocation and a free per order. Nodes carry no trace of their book.
constexpr std::size_t kMaxSpareOrderNodes = 64;
// One list per thread, so it is used without any lock of its own, and a node taken from one
// symbol's book may end up in another's.
thread_local std::vector<CMsgSymbolData::OrderBook::node_type> tSpareOrderNodes;

// Takes the node by value: when the list already holds 64 nodes, this one is simply freed on
// return.
void KeepSpareNode(CMsgSymbolData::OrderBook::node_type node) {
    if (tSpareOrderNodes.size() < kMaxSpareOrderNodes) tSpareOrderNodes.push_back(std::move(node));
}

// Minimum size of an entry by the caller's filter; false when the filter leaves the id out (value 0).
bool MinimumSize(const MMSizeFilter* filter, std::string_view id, int32_t& minimum) {
    // An id the filter doesn't mention keeps the default of 100. With a filter value of 500 for an
    // id, its entry of 400 shares is passed over, while the same entry under an unlisted id
    // counts.
    minimum = kDefaultMinSize;
    if (filter != nullptr) {
        auto it = filter->find(id);
        if (it != filter->end()) {
            if (it->second == 0) return false;
            minimum = it->second;
        }
    }
    return true;
}

bool Excluded(const LEVEL2_EXCLUSIONS& x, std::string_view id, int32_t entryFeed) {
    // Every id a switch names has 3 or 4 characters: most market makers are settled by their length.
    if (id.size() > 4) return false;
    // This switch looks at the feed and the length alone: PSE from FEED_HYPERFEED is left out here
    // even when the arcx switch is off, whereas ARCX with its four characters needs the arcx
    // switch.
    if (x.shortIds && entryFeed == FEED_HYPERFEED && id.size() <= 3) return true;
    if (x.arcx && (EqualsNoCase(id, "ARCX") || EqualsNoCase(id, "PSE"))) return true;
    if (x.bats && EqualsNoCase(id, "BATS")) return true;
    if (x.nsdq && (EqualsNoCase(id, "CIN") || EqualsNoCase(id, "NSDQ"))) return true;
    if (x.edga && EqualsNoCase(id, "EDGA")) return true;
    if (x.edgx && EqualsNoCase(id, "EDGX")) return true;
    return false;
}

// Labels a copied market-maker quote as the ECN it stands for (only reached when its switch is off).
void RelabelAsEcn(CMsgLevel2& copy, std::string_view id) {
    if (EqualsNoCase(id, "ARCX") || EqualsNoCase(id, "PSE")) {
        // The id is a view of the book's key, not of the copy's text field, so writing the new
        // name doesn't change the text being compared.
        copy.SetMMID("ARCA");
        copy.market = FEED_ARCA;
    } else if (EqualsNoCase(id, "BATS")) {
        copy.SetMMID("BATS");
        copy.market = FEED_BATS;
    } else if (EqualsNoCase(id, "CIN") || EqualsNoCase(id, "NSDQ")) {
        copy.SetMMID("INET");
        copy.market = FEED_INET;
    } else if (EqualsNoCase(id, "EDGA")) {
        copy.market = FEED_EDGA;
    } else if (EqualsNoCase(id, "EDGX")) {
        copy.market = FEED_EDGX;
    }
}

// A best price of 0 means none found yet, so the first entry that qualifies is taken whatever its
// price. The two sides are judged apart: an entry with 300 bid and 50 asked can improve the bid at
// a minimum of 100 but not the ask.
void ConsiderBest(const CMsgLevel2& e, int32_t minimum, float& bestBid, float& bestAsk) {
    if (e.bidPrice != 0 && e.bidSize != 0 && e.bidSize >= minimum && (bestBid == 0 || e.bidPrice > bestBid))
        bestBid = e.bidPrice;
    if (e.askPrice != 0 && e.askSize != 0 && e.askSize >= minimum && (bestAsk == 0 || e.askPrice < bestAsk))
        bestAsk = e.askPrice;
}

// The inside from one entry; aliases may set the price but never add size.
void ConsiderInside(const CMsgLevel2& e, bool addsSize, CMsgLevel1& out, int64_t& bidSize, int64_t& askSize) {
    // A better price restarts the size sum, an equal one adds to it. Bids of 200 at 10.00, 300 at
    // 10.01 and 100 at 10.01 end as 10.01 with 400. An alias that raises the price leaves the size
    // at 0 until an entry that adds size turns up at that same price.
    if (e.bidPrice != 0 && e.bidSize != 0 && e.bidSize >= kDefaultMinSize) {
        if (out.bidPrice == 0 || e.bidPrice > out.bidPrice) {
            out.bidPrice = e.bidPrice;
            bidSize = 0;
        }
        if (e.bidPrice == out.bidPrice && addsSize) bidSize += e.bidSize;
    }
    if (e.askPrice != 0 && e.askSize != 0 && e.askSize >= kDefaultMinSize) {
        if (out.askPrice == 0 || e.askPrice < out.askPrice) {
            out.askPrice = e.askPrice;
            askSize = 0;
        }
        if (e.askPrice == out.askPrice && addsSize) askSize += e.askSize;
    }
}

// Sizes and byte counts are summed in 64 bits and held at the 32-bit limits here, so a huge total
// reads as the largest value instead of wrapping to a negative one.
int32_t ClampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Only the feeds listed have a switch; a block of any other feed is packed whenever books are
// packed at all.
bool FeedPasses(const SYMBOL_PACK_SWITCHES& sw, int32_t feed) {
    switch (feed) {
    case FEED_ARCA: return sw.arca;
    case FEED_BATS: return sw.bats;
    case FEED_INET: return sw.inet;
    case FEED_NYOB: return sw.nyob;
    case FEED_EDGA: return sw.edga;
    case FEED_EDGX: return sw.edgx;
    default: return true;
    }
}

// Text fields of records taken from the wire always end inside their field, so that no reader of a
// stored copy runs past it.
void TerminateTexts(CMessage& m) { m.symbol[sizeof(m.symbol) - 1] = '\0'; }
// The cast picks the overload for the common header; without it the call would choose this
// function again and never end.
void TerminateTexts(CMsgLevel2& e) {
    TerminateTexts(static_cast<CMessage&>(e));
    e.mmid[sizeof(e.mmid) - 1] = '\0';
}
void TerminateTexts(CMsgTrade& t) {
    TerminateTexts(static_cast<CMessage&>(t));
    t.marketCenter[sizeof(t.marketCenter) - 1] = '\0';
}

// True when SetSymbol(FieldText(source)) would leave the field exactly as it is: both fields hold the same
// bytes, and the text ends inside the field, upper-case and without blanks at its ends. Every update of
// a record carries the symbol it already has; this spares rewriting it each time.
bool SymbolAlreadySet(const char (&field)[16], const char (&source)[16]) {
    // Compares all 16 bytes, including those behind the terminator. Fields with equal text but
    // different bytes there count as different, which costs one rewrite and nothing else.
    if (std::memcmp(field, source, sizeof(field)) != 0) return false;
    std::size_t n = 0;
    for (; n < sizeof(field) && field[n] != '\0'; ++n) {
        if (field[n] >= 'a' && field[n] <= 'z') return false;
    }
    // Text that fills the whole field has no terminator, so it goes through SetSymbol.
    if (n == sizeof(field)) return false;
    // The test for an empty field comes first because the last-character test would otherwise read
    // in front of the array.
    return n == 0 || (field[0] != ' ' && field[n - 1] != ' ');
}

// Both numbers arrive as long long, so the format may use only %lld, at most twice; callers with a
// single number pass 0 for the other. Longer text is cut at 159 characters.
std::string Format(const char* format, long long a, long long b) {
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

}  // namespace

// Packs the id's bytes into the key in memory order and leaves the rest zero, so that books can be
// searched by number. PSE fills three bytes, and MMKeyText gives PSE back. Ids that agree in their
// first sizeof(MMKey) characters share a key. Case is kept, so the same id in other letters is
// another key.
CMsgSymbolData::MMKey CMsgSymbolData::MakeMMKey(std::string_view mmid) {
    MMKey key = 0;
    const std::size_t n = std::min<std::size_t>(::strnlen(mmid.data(), mmid.size()), sizeof(MMKey));
    std::memcpy(&key, mmid.data(), n);
    return key;
}

// The view points into the key itself, so the key has to outlive it; callers pass the key stored
// in the book, never a temporary.
std::string_view CMsgSymbolData::MMKeyText(const MMKey& key) {
    const char* text = reinterpret_cast<const char*>(&key);
    return std::string_view(text, ::strnlen(text, sizeof(MMKey)));
}

CMsgSymbolData::CMsgSymbolData(const char* symbolText) {
    type = M_SYMBOL_DATA;
    if (symbolText != nullptr) FillFromSymbol(symbolText);
}

void CMsgSymbolData::FillFromSymbol(const char* symbolText) {
    SetSymbol(FieldText(symbolText, sizeof(symbol)));
    // The inner records take the text as SetSymbol stored it, not the caller's raw text, so all of
    // them agree with the outer symbol.
    level1.SetSymbol(Symbol());
    summary.SetSymbol(Symbol());
    lastTrade.SetSymbol(Symbol());
}

CMsgSymbolData::~CMsgSymbolData() {
    Guard guard(lock);
    ClearLevel2();
    ClearTrades();
}

// Takes no lock itself; the destructor and Unpack already hold it when they call this.
void CMsgSymbolData::ClearLevel2() {
    marketMakerBooks.clear();
    orderBooks.clear();
    combinedEcnBooks.clear();
}

void CMsgSymbolData::ClearTrades() { tradeLists.clear(); }

// Appends pointers to the stored entries of both kinds of book. The combined books are left out,
// and nothing is copied, so the pointers are good only as long as the entries stay in their books.
void CMsgSymbolData::ListAllLevel2(std::vector<const CMsgLevel2*>& out) const {
    for (const auto& [feed, book] : marketMakerBooks)
        for (const auto& [key, e] : *book) out.push_back(&e);
    for (const auto& [feed, book] : orderBooks)
        for (const auto& [key, e] : *book) out.push_back(&e);
}

// ---------------------------------------------------------------------------------------------------
// Applying messages

bool CMsgSymbolData::Update(CMessage* message, int* quoteActivity, int* tradeActivity, int* deleted,
                            int /*suppressActivity*/) {
    // The outputs are reset before anything can fail, so a caller reads zeros even when the
    // message is null or too short.
    if (quoteActivity) *quoteActivity = 0;
    if (tradeActivity) *tradeActivity = 0;
    if (deleted) *deleted = 0;
    if (message == nullptr) return false;
    Guard guard(lock);
    if (!SymbolAlreadySet(symbol, message->symbol)) SetSymbol(FieldText(message->symbol));

    // A fixed record is read only when its size word vouches for all of it.
    auto fits = [&](std::size_t need) {
        // The handlers cast the message to its full record type, so this test has to come before
        // the cast. The reason for a refusal is left in errorText.
        if (message->size >= static_cast<int32_t>(need)) return true;
        errorText = Format("Message too short: type %lld, size %lld", message->type, message->size);
        return false;
    };
    switch (message->type) {
    case M_SYMBOL_DATA:
        // Type 102 only ever exists as a decoded record, never as a raw frame.
        if (message != this) CopyFrom(*static_cast<const CMsgSymbolData*>(message));
        return true;
    case M_INFO:
        if (!fits(sizeof(CMsgInfo))) return false;
        ApplyInfo(*static_cast<CMsgInfo*>(message));
        return true;
    case M_LEVEL1:
        if (!fits(sizeof(CMsgLevel1))) return false;
        level1.MergeFrom(*static_cast<CMsgLevel1*>(message));
        return true;
    case M_LEVEL2:
        if (!fits(sizeof(CMsgLevel2))) return false;
        ApplyLevel2(*static_cast<CMsgLevel2*>(message), deleted);
        return true;
    case M_TRADE:
        if (!fits(sizeof(CMsgTrade))) return false;
        AddTrade(*static_cast<CMsgTrade*>(message), true);
        return true;
    // A type that isn't handled here counts as success: the symbol has been adopted and nothing
    // else changes.
    default:
        return true;
    }
}

void CMsgSymbolData::ApplyInfo(CMsgInfo& m) {
    // Empty text and zero values mean "not sent", so each of these fields is merged on its own and
    // an earlier value survives a message that leaves it out.
    const std::string_view name = FieldText(m.name);
    if (!name.empty()) CopyTextTrimmed(info.name, sizeof(info.name), name);
    for (std::size_t i = 0; i < sizeof(info.codes); ++i) {
        if (m.codes[i] != 0) info.codes[i] = m.codes[i];
    }
    if (m.price1 != 0) info.price1 = m.price1;
    if (m.price2 != 0) info.price2 = m.price2;
    // The message is stamped with the time its day high or low reached us; the record's word stays.
    if (m.high != 0) {
        info.high = m.high;
        m.time = WireTimeNow();
    }
    if (m.low != 0) {
        info.low = m.low;
        m.time = WireTimeNow();
    }
}

// The feed alone decides the kind of book, and with it the key: the order reference for ECN feeds,
// the market maker's id for the others. The book is created even when the entry turns out to be a
// deletion, so a feed can have an empty book. The combined books are not touched here.
void CMsgSymbolData::ApplyLevel2(CMsgLevel2& entry, int* deleted) {
    const int32_t feed = entry.market;
    if (IsEcnBookFeed(feed))
        ApplyOrderBookEntry(GetOrCreateBook(orderBooks, feed), entry, deleted);
    else
        ApplyMarketMakerQuote(GetOrCreateBook(marketMakerBooks, feed), entry, deleted);
}

void CMsgSymbolData::ApplyMarketMakerQuote(MarketMakerBook& book, CMsgLevel2& e, int* deleted) {
    if (deleted) *deleted = 0;
    // All four values must be zero for a deletion; a quote with only one side emptied stays in the
    // book as a one-sided quote.
    const bool deletion = e.bidPrice == 0 && e.bidSize == 0 && e.askPrice == 0 && e.askSize == 0;
    const MMKey key = MakeMMKey(FieldText(e.mmid));
    auto it = book.find(key);
    if (it != book.end()) {
        if (deletion) {
            book.erase(it);
            if (deleted) *deleted = 1;
            return;
        }
        // Negative means "unchanged": the stored value goes back into the message.
        CMsgLevel2& s = it->second;
        // With 300 shares bid at 10.00 stored, a message with bid price -1 and size 500 leaves 500
        // at 10.00 in the book, and the message itself then reads 10.00 too. Whoever handles the
        // message next sees the full quote.
        if (e.bidPrice >= 0) s.bidPrice = e.bidPrice; else e.bidPrice = s.bidPrice;
        if (e.bidSize >= 0) s.bidSize = e.bidSize; else e.bidSize = s.bidSize;
        if (e.askPrice >= 0) s.askPrice = e.askPrice; else e.askPrice = s.askPrice;
        if (e.askSize >= 0) s.askSize = e.askSize; else e.askSize = s.askSize;
        return;
    }
    // Deleting an id that isn't stored is no error, and the deleted flag stays 0.
    if (deletion) return;
    CMsgLevel2 copy = e;
    TerminateTexts(copy);
    book.emplace(key, copy);
}

void CMsgSymbolData::ApplyOrderBookEntry(OrderBook& book, CMsgLevel2& e, int* deleted) {
    if (deleted) *deleted = 0;
    // Unlike a market maker's quote, an order is gone as soon as both sizes are zero, whatever its
    // prices say.
    const bool deletion = e.bidSize == 0 && e.askSize == 0;
    auto it = book.find(e.reference);
    if (it != book.end()) {
        if (deletion) {
            // Extracting unlinks the entry without freeing its node, so the next new order on this
            // thread can use it again.
            KeepSpareNode(book.extract(it));
            if (deleted) *deleted = 1;
            return;
        }
        // An order's price never changes in place: only its size does.
        CMsgLevel2& s = it->second;
        // The message's bid price tells the side. A bid price of 25.10 with size 200 sets the
        // stored bid size to 200 and the ask size to 0; a bid price of 0 makes it an ask. The
        // stored price is kept even if the message carries another one.
        if (e.bidPrice != 0) {
            s.askSize = 0;
            s.bidSize = e.bidSize;
        } else {
            s.bidSize = 0;
            s.askSize = e.askSize;
        }
        return;
    }
    if (deletion) return;
    if (!tSpareOrderNodes.empty()) {
        auto node = std::move(tSpareOrderNodes.back());
        tSpareOrderNodes.pop_back();
        // Key and record are both overwritten in full before the insert, so nothing of the node's
        // former order remains. The node is out of the spare list by then and belongs to the book
        // after the insert.
        node.key() = e.reference;
        node.mapped() = e;
        TerminateTexts(node.mapped());
        book.insert(std::move(node));
        return;
    }
    CMsgLevel2 copy = e;
    TerminateTexts(copy);
    book.emplace(e.reference, copy);
}

// Files a trade under its feed and, for primary feeds, updates the day volume, the average price
// and the last trade. The position and the average are also written into the caller's message.
void CMsgSymbolData::AddTrade(CMsgTrade& t, bool vwap) {
    uint8_t position;
    if (t.price == level1.bidPrice) position = kTradeAtBid;
    else if (t.price == level1.askPrice) position = kTradeAtAsk;
    else if (t.price < level1.bidPrice) position = kTradeBelowBid;
    else if (t.price > level1.askPrice) position = kTradeAboveAsk;
    else position = kTradeInside;
    // The low four bits of the flags are kept and the high four are replaced by the position. With
    // a quote of 10.00 to 10.05, a trade at 10.00 is marked as at the bid and one at 10.02 as
    // inside.
    t.flags = static_cast<uint8_t>((t.flags & 0x0F) | position);

    const int32_t feed = t.market;
    TradeList& list = GetOrCreateBook(tradeLists, feed);
    // Newest first, which Pack and Unpack preserve. The trimming is a loop because Unpack stores
    // as many trades as the frame holds, so a list may be over the limit by more than one.
    list.push_front(t);
    TerminateTexts(list.front());
    while (list.size() > kMaxTradesPerFeed) list.pop_back();

    // Trades of other feeds end here: they appear in their feed's list but move neither volume,
    // average nor last trade.
    if (!IsPrimaryFeed(feed)) return;

    if (vwap && (feed == FEED_NASDAQ || feed == FEED_HYPERFEED || feed == FEED_CME)) {
        // vwapValue is the sum of price times shares. When it is 0, it is rebuilt from the last
        // known average and the volume before this trade, so the volume must be added afterwards.
        // An average of 20 over 1000 shares gives 20000; 500 more at 23 make 31500 over 1500, an
        // average of 21.
        if (vwapValue == 0) {
            const double start = lastTrade.vwap != 0 ? lastTrade.vwap : lastTrade.price;
            vwapValue = start * static_cast<double>(summary.volume);
        }
        // The day volume is a 32-bit wire word: add in 64 bits and hold it at its limits rather than let
        // it wrap, which would turn the average into nonsense.
        int64_t volume = static_cast<int64_t>(summary.volume) + t.shares;
        volume = std::clamp<int64_t>(volume, 0, std::numeric_limits<uint32_t>::max());
        summary.volume = static_cast<uint32_t>(volume);
        vwapValue += static_cast<double>(t.shares) * static_cast<double>(t.price);
        if (summary.volume != 0 && vwapValue != 0)
            t.vwap = static_cast<float>(vwapValue / static_cast<double>(summary.volume));
    }

    // A trade marked ADF has been counted in the volume above but doesn't replace the last trade.
    // The copy comes after the average is set, so lastTrade.vwap can serve as the starting point
    // when the sum has to be rebuilt.
    if (FieldText(t.marketCenter) != "ADF") {
        lastTrade = t;
        TerminateTexts(lastTrade);
    }
}

// Takes over another record. The quote and all books are replaced outright, while for the same
// symbol a zero or empty field of the source generally means "not known" and leaves the value held
// here.
CMsgSymbolData& CMsgSymbolData::CopyFrom(const CMsgSymbolData& s) {
    if (&s == this) return *this;
    Guard guard(lock);
    // Has to be worked out before the next assignment, which overwrites the symbol along with the
    // rest of the header.
    const bool same = FieldText(symbol) == FieldText(s.symbol);

    static_cast<CMessage&>(*this) = static_cast<const CMessage&>(s);
    symbolCount = s.symbolCount;
    level1 = s.level1;

    // For the same symbol, a source volume of 0 leaves a summary with 5000 shares alone; for
    // another symbol the old summary must go, even if the new one is empty.
    if (s.summary.volume != 0 || !same) summary = s.summary;
    if (s.lastTrade.price != 0 || !same) lastTrade = s.lastTrade;
    if (!FieldText(s.info.name).empty() || !same) CopyTextTrimmed(info.name, sizeof(info.name), FieldText(s.info.name));
    for (std::size_t i = 0; i < sizeof(info.codes); ++i) {
        if (s.info.codes[i] != 0 || !same) info.codes[i] = s.info.codes[i];
    }
    if (s.info.price1 != 0 || !same) info.price1 = s.info.price1;
    if (s.info.price2 != 0 || !same) info.price2 = s.info.price2;
    if (s.info.high != 0 || !same) info.high = s.info.high;
    if (s.info.low != 0 || !same) info.low = s.info.low;
    if (s.info.time != 0 || !same) info.time = s.info.time;
    if (vwapValue != 0 || !same) vwapValue = s.vwapValue;

    DeepCopy(marketMakerBooks, s.marketMakerBooks);
    DeepCopy(orderBooks, s.orderBooks);
    DeepCopy(combinedEcnBooks, s.combinedEcnBooks);
    DeepCopy(tradeLists, s.tradeLists);
    return *this;
}

// Volume and price sum are reset together: a sum left over from before would be divided by the
// new, small volume. After this the first counted trade gives its own price as the average. The
// Level 1 quote, the books and the last trade stay.
void CMsgSymbolData::ClearQuote() {
    Guard guard(lock);
    std::memset(info.name, 0, sizeof(info.name));
    info.price1 = info.price2 = info.high = info.low = 0;
    info.time = 0;
    summary.volume = 0;
    vwapValue = 0;
    ClearTrades();
}

// Drops the feed's books as a whole instead of emptying them, so GetFeedList and GetFeedBook then
// report the feed as not found. Day volume and last trade keep what the feed contributed.
void CMsgSymbolData::ClearFeed(int32_t feed) {
    Guard guard(lock);
    EraseBook(marketMakerBooks, feed);
    EraseBook(orderBooks, feed);
    EraseBook(combinedEcnBooks, feed);
    EraseBook(tradeLists, feed);
}

void CMsgSymbolData::RemoveMarketMaker(int32_t feed, std::string_view mmid) {
    Guard guard(lock);
    MarketMakerBook* book = FindBook(marketMakerBooks, feed);
    if (book == nullptr) return;
    const std::string_view id = FieldText(mmid.data(), mmid.size());
    // Keys keep the case of the id, so a direct lookup could miss an entry; the whole book is
    // scanned and each spelling that matches without regard to case is removed.
    std::erase_if(*book, [id](const auto& kv) { return EqualsNoCase(MMKeyText(kv.first), id); });
}

void CMsgSymbolData::RemoveLevel2Price(int32_t feed, float price) {
    Guard guard(lock);
    if (OrderBook* book = FindBook(orderBooks, feed)) {
        std::erase_if(*book, [price](const auto& kv) {
            return kv.second.bidPrice == price || kv.second.askPrice == price;
        });
    }
    // The combined book is keyed by price, so a single erase does what the order book needs a scan
    // for. Both compare floats exactly, so the price has to be the stored value and not a
    // recomputed one.
    if (CombinedBook* book = FindBook(combinedEcnBooks, feed)) book->erase(price);
}

bool CMsgSymbolData::GetFeedList(std::vector<const CMsgTrade*>& out, int32_t feed) {
    Guard guard(lock);
    const TradeList* list = FindBook(tradeLists, feed);
    if (list == nullptr) {
        errorText = Format("Can't find feed %lld", feed, 0);
        return false;
    }
    // Adds to whatever the caller's vector already holds. The pointers refer to the stored trades
    // and end with them, for example when a newer trade pushes the oldest one out of the list.
    for (const CMsgTrade& t : *list) out.push_back(&t);
    return true;
}

bool CMsgSymbolData::GetFeedBook(std::vector<const CMsgLevel2*>& out, int32_t feed) {
    Guard guard(lock);
    // Feed 0 stands for all feeds and succeeds even when there are no entries. A given feed
    // succeeds when it has a book, though that book may be empty.
    if (feed == 0) {
        ListAllLevel2(out);
        return true;
    }
    if (const MarketMakerBook* book = FindBook(marketMakerBooks, feed)) {
        for (const auto& [key, e] : *book) out.push_back(&e);
        return true;
    }
    if (const OrderBook* book = FindBook(orderBooks, feed)) {
        for (const auto& [key, e] : *book) out.push_back(&e);
        return true;
    }
    errorText = Format("Can't find feed %lld", feed, 0);
    return false;
}

bool CMsgSymbolData::GetOrderBookEntry(int32_t feed, uint32_t reference, const CMsgLevel2** out) {
    Guard guard(lock);
    const OrderBook* book = FindBook(orderBooks, feed);
    if (book == nullptr) return false;
    auto it = book->find(reference);
    if (it == book->end()) return false;
    if (out) *out = &it->second;
    return true;
}

bool CMsgSymbolData::GetRecentActivity(RecentActivity* /*out*/, bool /*onlyIfChanged*/) { return false; }

// ---------------------------------------------------------------------------------------------------
// Book queries

bool CMsgSymbolData::GetBestLevel2(float* bid, float* ask, const MMSizeFilter* filter, const LEVEL2_EXCLUSIONS& x) {
    Guard guard(lock);
    // 0 stands for "no price" from here to the caller: a side without a qualifying entry is
    // returned as 0, and the method still returns true.
    float bestBid = 0, bestAsk = 0;
    for (const auto& [feed, book] : marketMakerBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) {
            const std::string_view id = MMKeyText(key);
            int32_t minimum;
            if (!MinimumSize(filter, id, minimum) || Excluded(x, id, e.market)) continue;
            ConsiderBest(e, minimum, bestBid, bestAsk);
        }
    }
    // Orders are filtered by the id in the entry, since their key is the reference number. The
    // exclusions apply only to market-maker quotes.
    for (const auto& [feed, book] : orderBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) {
            int32_t minimum;
            if (!MinimumSize(filter, FieldText(e.mmid), minimum)) continue;
            ConsiderBest(e, minimum, bestBid, bestAsk);
        }
    }
    if (bid) *bid = bestBid;
    if (ask) *ask = bestAsk;
    return true;
}

// Looks at order books alone, with the default minimum of 100 shares and neither filter nor
// exclusions.
bool CMsgSymbolData::GetBestECNBidAsk(float* bid, float* ask) {
    Guard guard(lock);
    float bestBid = 0, bestAsk = 0;
    for (const auto& [feed, book] : orderBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) ConsiderBest(e, kDefaultMinSize, bestBid, bestAsk);
    }
    if (bid) *bid = bestBid;
    if (ask) *ask = bestAsk;
    return true;
}

bool CMsgSymbolData::GetTop(bool bidSide, std::vector<CMsgLevel2>& out, float* price, const MMSizeFilter* filter,
                            float limitPrice, const LEVEL2_EXCLUSIONS& x) {
    // GetBestLevel2 takes the same lock again below. Holding it here as well keeps the books
    // unchanged between finding the best price and collecting the entries at it.
    Guard guard(lock);
    float bid = 0, ask = 0;
    // The first search ignores the filter to learn the true best price. If the filtered best lies
    // more than 0.30 away, the filtered view is refused: 20.50 against 20.10 fails, while 20.50
    // against 20.30 goes on with 20.30. Neither out nor price is touched on failure.
    GetBestLevel2(&bid, &ask, nullptr, x);
    float best = bidSide ? bid : ask;
    if (filter != nullptr) {
        GetBestLevel2(&bid, &ask, filter, x);
        const float filtered = bidSide ? bid : ask;
        if (std::fabs(best - filtered) > 0.3f) return false;
        best = filtered;
    }
    if (!(best > 0)) return false;
    // Without a limit only entries at the best price or better are taken. A bid limit of 10.00
    // with a best bid of 10.05 also takes the levels in between.
    const float limit = limitPrice != 0 ? limitPrice : best;

    auto takes = [&](const CMsgLevel2& e, int32_t minimum) {
        if (bidSide) return e.bidSize >= minimum && e.bidPrice >= limit;
        // An empty ask side has price 0, which would pass as being below the limit, so it is ruled
        // out by name. A bid price of 0 already fails against a positive limit.
        return e.askSize >= minimum && e.askPrice > 0 && e.askPrice <= limit;
    };
    for (const auto& [feed, book] : marketMakerBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) {
            const std::string_view id = MMKeyText(key);
            int32_t minimum;
            // MinimumSize must come first, since it sets the minimum that the next test uses.
            if (!MinimumSize(filter, id, minimum) || !takes(e, minimum) || Excluded(x, id, e.market)) continue;
            // Relabelling works on the copy in the result; the stored quote keeps its own id and
            // feed.
            out.push_back(e);
            RelabelAsEcn(out.back(), id);
        }
    }
    for (const auto& [feed, book] : orderBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) {
            int32_t minimum;
            if (!MinimumSize(filter, FieldText(e.mmid), minimum) || !takes(e, minimum)) continue;
            out.push_back(e);
        }
    }
    if (price) *price = best;
    return true;
}

bool CMsgSymbolData::GetBestTopSizes(int32_t* bidSize, int32_t* askSize) {
    Guard guard(lock);
    float bestBid = 0, bestAsk = 0;
    const LEVEL2_EXCLUSIONS venues{0, 1, 1, 1, 1, 1};
    // The exclusions only shape the best prices. The sums below go through all market-maker quotes
    // and orders at those prices or better, and sizes under 100 count there too, although they
    // can't set the price.
    GetBestLevel2(&bestBid, &bestAsk, nullptr, venues);
    int64_t bids = 0, asks = 0;
    auto add = [&](const CMsgLevel2& e) {
        if (e.bidPrice != 0 && e.bidSize != 0 && e.bidPrice >= bestBid) bids += e.bidSize;
        if (bestAsk != 0 && e.askPrice != 0 && e.askSize != 0 && e.askPrice <= bestAsk) asks += e.askSize;
    };
    for (const auto& [feed, book] : marketMakerBooks)
        for (const auto& [key, e] : *book) add(e);
    for (const auto& [feed, book] : orderBooks)
        for (const auto& [key, e] : *book) add(e);
    if (bidSize) *bidSize = ClampToInt32(bids);
    if (askSize) *askSize = ClampToInt32(asks);
    return true;
}

void CMsgSymbolData::GetBookInside(CMsgLevel1* out) {
    if (out == nullptr) return;
    Guard guard(lock);
    // ConsiderInside reads a price of 0 as none found yet, so old prices in the caller's record
    // would compete with the book. Only prices and sizes are written; the other fields of out stay
    // as they were.
    out->bidPrice = 0;
    out->askPrice = 0;
    int64_t bidSize = 0, askSize = 0;
    for (const auto& [feed, book] : marketMakerBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) {
            const std::string_view id = MMKeyText(key);
            if (id == "NYLRP") continue;
            // Quotes under these four ids may set the inside price but add no size, whereas NYLRP
            // above is ignored altogether. The comparison is exact, so it expects upper-case ids.
            const bool alias = id == "NSDQ" || id == "CIN" || id == "PSE" || id == "ARCX";
            ConsiderInside(e, !alias, *out, bidSize, askSize);
        }
    }
    for (const auto& [feed, book] : orderBooks) {
        if (feed == FEED_NYOB) continue;
        for (const auto& [key, e] : *book) ConsiderInside(e, true, *out, bidSize, askSize);
    }
    out->bidSize = ClampToInt32(bidSize);
    out->askSize = ClampToInt32(askSize);
}

// Any size above or below the usual minimum counts as long as it isn't zero. The found flag marks
// the first hit, and 0 is returned when the feed has no book or nothing on that side.
float CMsgSymbolData::GetBestPrice(int32_t feed, bool bidSide) const {
    const OrderBook* book = FindBook(orderBooks, feed);
    if (book == nullptr) return 0;
    float best = 0;
    bool found = false;
    for (const auto& [key, e] : *book) {
        if (bidSide) {
            if (e.bidSize != 0 && (!found || e.bidPrice > best)) {
                best = e.bidPrice;
                found = true;
            }
        } else if (e.askSize != 0 && (!found || e.askPrice < best)) {
            best = e.askPrice;
            found = true;
        }
    }
    return best;
}

bool CMsgSymbolData::GetLevel2ForMM(std::string_view name, CMsgLevel2* out) const {
    if (out == nullptr) return false;
    const std::string text(FieldText(name.data(), name.size()));
    const int32_t feed = GetEcnFeedId(text.c_str());
    // A name that belongs to an ECN is answered from its order book. If there is no such book, the
    // name is looked up as a market maker's id further down.
    if (const OrderBook* book = feed != 0 ? FindBook(orderBooks, feed) : nullptr) {
        bool found = false;
        for (const auto& [key, e] : *book) {
            // The prices already in out take part in the comparison, so a caller who wants the
            // book's own best passes zeros. Bid and ask are chosen separately and may come from
            // different orders. If nothing beats the values passed in, the result is false.
            if (e.bidPrice != 0 && e.bidSize >= kDefaultMinSize && (out->bidPrice == 0 || e.bidPrice > out->bidPrice)) {
                out->bidPrice = e.bidPrice;
                out->bidSize = e.bidSize;
                found = true;
            }
            if (e.askPrice != 0 && e.askSize >= kDefaultMinSize && (out->askPrice == 0 || e.askPrice < out->askPrice)) {
                out->askPrice = e.askPrice;
                out->askSize = e.askSize;
                found = true;
            }
        }
        if (!found) return false;
        out->SetSymbol(Symbol());
        out->SetMMID(text);
        out->market = feed;
        return true;
    }
    const MMKey key = MakeMMKey(text);
    // The first feed that knows the id wins, in the order the feeds appeared; quotes of the same
    // market maker on other feeds are not compared.
    for (const auto& [bookFeed, book] : marketMakerBooks) {
        auto it = book->find(key);
        if (it != book->end()) {
            *out = it->second;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Serialised form

int32_t CMsgSymbolData::GetDataSize(const SYMBOL_PACK_SWITCHES& sw) const {
    // The starting value has to cover what Pack writes without any books: header, symbol count,
    // the four fixed records and the four section counts.
    int64_t total = kEmptyPackedSize;
    if (sw.books) {
        auto addBooks = [&](const auto& books) {
            for (const auto& [feed, book] : books) {
                if (FeedPasses(sw, feed)) total += 8 + static_cast<int64_t>(kLevel2Size) * book->size();
            }
        };
        // Each block is 8 bytes for feed id and entry count plus its entries, so a book of three
        // adds 8 plus three records. Trade lists are counted without asking the feed switches, and
        // Pack writes them the same way.
        addBooks(marketMakerBooks);
        addBooks(orderBooks);
        addBooks(combinedEcnBooks);
        for (const auto& [feed, list] : tradeLists) total += 8 + static_cast<int64_t>(kTradeSize) * list->size();
    }
    return ClampToInt32(total);
}

// Writes the packed form into a buffer that must be exactly GetDataSize bytes long; a larger one
// is refused as well, at the end. After a failure dataSize holds the bytes counted up to then,
// which may be less than the full need.
bool CMsgSymbolData::Pack(char* buffer, int32_t bufferSize, int32_t* dataSize, const SYMBOL_PACK_SWITCHES& sw) {
    // Set before the header is copied out, because the size word is part of that header.
    size = GetDataSize(sw);
    int64_t running = 0;
    auto fail = [&](std::string text) {
        errorText = std::move(text);
        if (dataSize) *dataSize = ClampToInt32(running);
        return false;
    };
    // Reserves n bytes; false (with the failure text) when they don't fit the buffer.
    auto reserve = [&](int64_t n) {
        // The total grows before the check, so the error text names the size that would have been
        // needed at this point. After success the reserved bytes are the last n before running,
        // which is how the callers find their place.
        running += n;
        if (running > bufferSize || buffer == nullptr) {
            fail(Format("Buffer too small: BufferSize=%lld, DataSize=%lld", bufferSize, running));
            return false;
        }
        return true;
    };
    auto put = [&](const void* data, int32_t n) {
        if (!reserve(n)) return false;
        std::memcpy(buffer + running - n, data, static_cast<std::size_t>(n));
        return true;
    };
    auto putWord = [&](int32_t value) { return put(&value, 4); };

    if (!put(static_cast<const CMessage*>(this), kMessageHeaderSize) || !putWord(symbolCount) ||
        !put(&info, sizeof(info)) || !put(&level1, sizeof(level1)) || !put(&summary, sizeof(summary)) ||
        !put(&lastTrade, sizeof(lastTrade)))
        return false;

    auto putLevel2Section = [&](const auto& books) {
        // The count goes in front of the blocks, so the feeds that pass are counted first with the
        // same test the writing loop uses. With books switched off the word is still written, as
        // 0, because Unpack expects all four sections.
        int32_t count = 0;
        if (sw.books) {
            for (const auto& [feed, book] : books) count += FeedPasses(sw, feed) ? 1 : 0;
        }
        if (!putWord(count)) return false;
        if (!sw.books) return true;
        for (const auto& [feed, book] : books) {
            if (!FeedPasses(sw, feed)) continue;
            const int64_t n = static_cast<int64_t>(book->size());
            if (!reserve(8 + kLevel2Size * n)) return false;
            char* at = buffer + running - (8 + kLevel2Size * n);
            const int32_t words[2] = {feed, static_cast<int32_t>(n)};
            std::memcpy(at, words, 8);
            at += 8;
            for (const auto& [key, e] : *book) {
                std::memcpy(at, &e, kLevel2Size);
                at += kLevel2Size;
            }
        }
        return true;
    };
    if (!putLevel2Section(marketMakerBooks) || !putLevel2Section(orderBooks) || !putLevel2Section(combinedEcnBooks))
        return false;

    if (!putWord(sw.books ? static_cast<int32_t>(tradeLists.size()) : 0)) return false;
    if (sw.books) {
        for (const auto& [feed, list] : tradeLists) {
            const int64_t n = static_cast<int64_t>(list->size());
            if (!reserve(8 + kTradeSize * n)) return false;
            char* at = buffer + running - (8 + kTradeSize * n);
            const int32_t words[2] = {feed, static_cast<int32_t>(n)};
            std::memcpy(at, words, 8);
            at += 8;
            for (const CMsgTrade& t : *list) {  // newest first
                std::memcpy(at, &t, kTradeSize);
                at += kTradeSize;
            }
        }
    }

    // Compares the bytes written with the computed size, so a change made in only one of the two
    // methods fails here instead of sending a frame with a wrong size word.
    const int32_t computed = GetDataSize(sw);
    if (running != computed)
        return fail(Format("Data size doesn't match GetDataSize: DataSize=%lld, GetDataSize=%lld", running, computed));
    if (running != bufferSize)
        return fail(Format("Data size doesn't match buffer size: DataSize=%lld, BufferSize=%lld", running, bufferSize));
    if (dataSize) *dataSize = static_cast<int32_t>(running);
    return true;
}

bool CMsgSymbolData::Unpack(const char* buffer, int32_t bufferSize) {
    Guard guard(lock);
    // Old books go first, so that a failed parse never leaves them mixed with new ones.
    ClearLevel2();
    ClearTrades();

    // A null buffer or a size of zero or less becomes a limit of 0, so the first read fails with
    // an error text and never touches the pointer.
    const int64_t limit = buffer != nullptr && bufferSize > 0 ? bufferSize : 0;
    int64_t running = 0;
    // Every count and size is checked against the bytes received before anything is read.
    auto reserve = [&](int64_t n) {
        running += n;
        if (running > limit) {
            errorText = Format("Buffer too small: BufferSize=%lld, DataSize=%lld", bufferSize, running);
            return false;
        }
        return true;
    };
    auto get = [&](void* to, int32_t n) {
        if (!reserve(n)) return false;
        std::memcpy(to, buffer + running - n, static_cast<std::size_t>(n));
        return true;
    };
    auto getWord = [&](int32_t& value) { return get(&value, 4); };

    // The same order as in Pack. These fields are overwritten as they are read, so after a failure
    // the record may hold part of the new data.
    if (!get(static_cast<CMessage*>(this), kMessageHeaderSize) || !getWord(symbolCount) || !get(&info, sizeof(info)) ||
        !get(&level1, sizeof(level1)) || !get(&summary, sizeof(summary)) || !get(&lastTrade, sizeof(lastTrade)))
        return false;
    TerminateTexts(static_cast<CMessage&>(*this));
    // Whatever the type word said, this object is a symbol record: everything downstream dispatches on it.
    type = M_SYMBOL_DATA;
    info.name[sizeof(info.name) - 1] = '\0';
    TerminateTexts(static_cast<CMessage&>(info));
    TerminateTexts(static_cast<CMessage&>(level1));
    TerminateTexts(static_cast<CMessage&>(summary));
    TerminateTexts(lastTrade);

    // Reads one section: feed count, then per feed its id, entry count and entries.
    auto readSection = [&](int section, int32_t entrySize, auto&& storeBlock) {
        int32_t feeds;
        if (!getWord(feeds)) return false;
        if (feeds < 0) {
            errorText = Format("Negative feed count %lld in section %lld", feeds, section);
            return false;
        }
        for (int32_t i = 0; i < feeds; ++i) {
            int32_t feed, n;
            if (!getWord(feed) || !getWord(n)) return false;
            if (n < 0) {
                errorText = Format("Negative entry count %lld for feed %lld", n, feed);
                return false;
            }
            // Proves that all n entries are present before the block handler makes room for them:
            // a count of two billion in a short frame fails here, without the allocation. The
            // product is formed in 64 bits so that it can't wrap.
            if (!reserve(static_cast<int64_t>(entrySize) * n)) return false;
            if (!storeBlock(feed, n, buffer + running - static_cast<int64_t>(entrySize) * n)) return false;
        }
        return true;
    };
    auto freshBook = [](auto& books, int32_t feed) -> auto& {
        // A feed that occurs twice in a section replaces its earlier block.
        EraseBook(books, feed);
        using Book = typename std::decay_t<decltype(books)>::value_type::second_type::element_type;
        books.emplace_back(feed, std::make_unique<Book>());
        return *books.back().second;
    };

    // The sections are read in the order Pack writes them, and the && chain stops at the first
    // failure, leaving its reason in errorText.
    const bool ok =
        readSection(1, kLevel2Size,
                    [&](int32_t feed, int32_t n, const char* at) {
                        MarketMakerBook& book = freshBook(marketMakerBooks, feed);
                        book.reserve(static_cast<std::size_t>(n));
                        for (int32_t k = 0; k < n; ++k, at += kLevel2Size) {
                            CMsgLevel2 e;
                            std::memcpy(&e, at, kLevel2Size);
                            TerminateTexts(e);
                            // The key is derived from the id again, since the packed form carries
                            // only the entries. An id that occurs twice keeps its later entry.
                            book.insert_or_assign(MakeMMKey(FieldText(e.mmid)), e);
                        }
                        return true;
                    }) &&
        readSection(2, kLevel2Size,
                    [&](int32_t feed, int32_t n, const char* at) {
                        OrderBook& book = freshBook(orderBooks, feed);
                        book.reserve(static_cast<std::size_t>(n));
                        for (int32_t k = 0; k < n; ++k, at += kLevel2Size) {
                            CMsgLevel2 e;
                            std::memcpy(&e, at, kLevel2Size);
                            TerminateTexts(e);
                            book.insert_or_assign(e.reference, e);
                        }
                        return true;
                    }) &&
        readSection(3, kLevel2Size,
                    [&](int32_t feed, int32_t n, const char* at) {
                        CombinedBook& book = freshBook(combinedEcnBooks, feed);
                        book.reserve(static_cast<std::size_t>(n));
                        for (int32_t k = 0; k < n; ++k, at += kLevel2Size) {
                            CMsgLevel2 e;
                            std::memcpy(&e, at, kLevel2Size);
                            TerminateTexts(e);
                            // The key is the bid price if the bid side is filled, otherwise the
                            // ask price, so that RemoveLevel2Price can find the level by its
                            // price. An entry with neither side has no key and fails the whole
                            // parse.
                            float key;
                            if (e.bidPrice != 0 && e.bidSize != 0) key = e.bidPrice;
                            else if (e.askSize != 0 && e.askPrice != 0) key = e.askPrice;
                            else {
                                errorText = "Empty entry in combined ECN book";
                                return false;
                            }
                            book.insert_or_assign(key, e);
                        }
                        return true;
                    }) &&
        readSection(4, kTradeSize, [&](int32_t feed, int32_t n, const char* at) {
            TradeList& list = freshBook(tradeLists, feed);
            for (int32_t k = 0; k < n; ++k, at += kTradeSize) {
                // Appending keeps the frame's newest-first order.
                list.emplace_back();
                std::memcpy(&list.back(), at, kTradeSize);
                TerminateTexts(list.back());
            }
            return true;
        });
    if (!ok) return false;

    // Measures what was stored against what was read. Entries that fell together on one key, or a
    // feed sent twice, make the stored form smaller: blocks of 2 and 3 entries for one feed are
    // read as 5 but stored as 3, and the frame is refused. Bytes behind the last section are not
    // looked at.
    const int32_t computed = GetDataSize();
    if (running != computed) {
        errorText = Format("Data size doesn't match GetDataSize: DataSize=%lld, GetDataSize=%lld", running, computed);
        return false;
    }
    return true;
}
