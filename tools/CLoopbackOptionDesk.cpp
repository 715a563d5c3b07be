/*
 * Plays the option side of a data server from three maps: chains by underlying, quotes by symbol,
 * and held symbols with the connections waiting for them. A subscription is parked if its symbol
 * is held, answered with a snapshot if it is quoted or looks like an option, and otherwise left to
 * the server. SendLevel1 and SendTrade update the stored quote before broadcasting, so later
 * snapshots agree with what was sent live. One mutex guards the maps; it is not recursive, so it
 * must be released before SendSymbolData, which locks it again.
 */
#include "tools/CLoopbackOptionDesk.h"

#include <cstring>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

void CLoopbackOptionDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.AnswerSubscriptions([this](CLoopbackServer&, int connection, const CMsgSubscribe& request) {
        const std::string symbol(request.Symbol());
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request.subscribe == 1 && request.kind == 0) {
                auto held = m_held.find(symbol);
                // Holding takes precedence over a stored quote. Returning true without sending
                // keeps the server from giving its default answer while the connection waits for
                // Release.
                if (held != m_held.end()) {
                    held->second.push_back(connection);
                    return true;
                }
            }
            known = m_quotes.count(symbol) != 0;
        }
        // A space marks an option symbol, as in "XYZ C0109 30", which is answered even without a
        // stored quote, with zero prices. A plain symbol needs a quote to be answered here.
        if (request.subscribe == 1 && request.kind == 0 && (known || symbol.find(' ') != std::string::npos)) {
            SendSymbolData(connection, symbol);
            return true;
        }
        return false;
    });
    server.On(M_OPTION_REQUEST, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgOptionRequest)))
            return;
        const std::string underlying(message.Symbol());
        std::vector<std::string> options;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_chains.find(underlying);
            // An unlisted underlying gets no reply, whereas one listed with no options gets a
            // frame with zero items.
            if (it == m_chains.end())
                return;
            options = it->second;
        }
        const std::vector<uint8_t> frame = ChainFrame(underlying, options);
        s.SendTo(connection, frame.data(), frame.size());
    });
}

std::vector<uint8_t> CLoopbackOptionDesk::ChainFrame(const std::string& underlying,
                                                     const std::vector<std::string>& options)
{
    constexpr size_t kItemSize = 16;
    // Items are fixed 16-byte slots after the head, so three options take kOptionItemsOffset + 48
    // bytes. The zero fill also pads the names.
    std::vector<uint8_t> frame(static_cast<size_t>(kOptionItemsOffset) + options.size() * kItemSize, 0);
    CMsgOptionResponseHead head;
    std::memset(static_cast<void*>(&head), 0, sizeof(head));
    head.size = static_cast<int32_t>(frame.size());
    head.type = M_OPTION_RESPONSE;
    head.SetSymbol(underlying);
    head.market = FEED_CME;
    // Both counts are equal because the whole chain travels in one frame.
    head.itemsCarried = static_cast<int32_t>(options.size());
    head.itemsToRead = static_cast<int32_t>(options.size());
    head.itemSize = static_cast<int32_t>(kItemSize);
    std::memcpy(frame.data(), &head, sizeof(head));
    // At most 15 bytes of a name are copied, so its slot always ends in a zero: "XYZ C0109 30"
    // fills 12 bytes and leaves 4 zeros, while a 17-character name loses its last two.
    for (size_t i = 0; i < options.size(); ++i)
        std::memcpy(frame.data() + kOptionItemsOffset + i * kItemSize, options[i].data(),
                    std::min(options[i].size(), kItemSize - 1));
    return frame;
}

void CLoopbackOptionDesk::ListChain(const std::string& underlying, const std::vector<std::string>& options)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chains[underlying] = options;
}

void CLoopbackOptionDesk::SetQuote(const std::string& symbol, const QUOTE& quote)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quotes[symbol] = quote;
}

void CLoopbackOptionDesk::HoldSymbolData(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lookup alone creates an empty waiting list. If the symbol is already held, its waiting
    // connections are kept.
    m_held[symbol];
}

void CLoopbackOptionDesk::Release(const std::string& symbol)
{
    std::vector<int> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_held.find(symbol);
        if (it == m_held.end())
            return;
        // The list is copied and the hold removed before sending, because SendSymbolData takes the
        // mutex. A connection that subscribed twice while held is listed twice and gets two
        // answers.
        waiting = it->second;
        m_held.erase(it);
    }
    for (int connection : waiting)
        SendSymbolData(connection, symbol);
}

void CLoopbackOptionDesk::SendSymbolData(int connection, const std::string& symbol)
{
    // Stays at zeros when the symbol has no stored quote.
    QUOTE q;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_quotes.find(symbol);
        if (it != m_quotes.end())
            q = it->second;
    }
    CMsgSymbolData data(symbol.c_str());
    CMsgInfo info;
    info.SetSymbol(symbol);
    // The previous close travels in price2 of the information record.
    info.price2 = q.close;
    data.Update(&info);
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.bidPrice = q.bid;
    quote.askPrice = q.ask;
    quote.bidSize = q.bidSize;
    quote.askSize = q.askSize;
    data.Update(&quote);
    // A last price of 0 means no trade yet, so the snapshot's last trade is left as constructed.
    // The stored quote has no trade size, hence the fixed 100.
    if (q.last != 0) {
        data.lastTrade.price = q.last;
        data.lastTrade.shares = 100;
    }
    data.summary.SetSymbol(symbol);
    data.summary.volume = q.volume;
    if (m_server)
        m_server->SendSymbolData(connection, data);
}

void CLoopbackOptionDesk::SendChain(const std::string& underlying)
{
    std::vector<std::string> options;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_chains.find(underlying);
        if (it != m_chains.end())
            options = it->second;
    }
    // Unlike a request, this sends a frame even for an unlisted underlying, with zero items.
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, ChainFrame(underlying, options));
}

void CLoopbackOptionDesk::SendLevel1(const std::string& symbol, float bid, float ask, int bidSize, int askSize,
                                     char condition)
{
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.bidPrice = bid;
    quote.askPrice = ask;
    quote.bidSize = bidSize;
    quote.askSize = askSize;
    // The condition goes out with this message but is not stored, so later snapshots do not carry
    // it.
    quote.word68 = condition;
    {
        // Later snapshots of the symbol carry the quote as it is now.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Creates the quote if there is none, after which plain subscriptions of the symbol are
        // answered by this desk too. Last, volume and close keep their values.
        QUOTE& q = m_quotes[symbol];
        q.bid = bid;
        q.ask = ask;
        q.bidSize = bidSize;
        q.askSize = askSize;
    }
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(quote));
}

void CLoopbackOptionDesk::SendTrade(const std::string& symbol, float price, int shares)
{
    CMsgTrade trade;
    trade.SetSymbol(symbol);
    trade.price = price;
    trade.shares = shares;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QUOTE& q = m_quotes[symbol];
        q.last = price;
        // Volume adds up over trades: starting from a quote with 500, trades of 100 and 200 leave
        // 800. The live message carries the single trade's shares, not this total.
        q.volume += static_cast<unsigned>(shares);
    }
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(trade));
}
