/*
 * Answers symbol subscriptions on a loopback server from a table of canned prices, and pushes
 * single market data records on demand. Install must come first: it hooks the subscription answer
 * and keeps the server pointer that the Send methods use, which do nothing without it. The table
 * and the held-back set share one mutex, because the answering callback reads both while other
 * calls may change them. Pushed records never alter the table, so a later subscription is still
 * answered with the stored values.
 */
#include "tools/CLoopbackBasketDesk.h"

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"

void CLoopbackBasketDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.AnswerSubscriptions([this](CLoopbackServer& s, int connection, const CMsgSubscribe& request) {
        const std::string symbol(request.Symbol());
        // Returning false leaves the request to the server's default answer; true means it was
        // dealt with here, even if nothing was sent.
        if (request.subscribe != 1 || request.kind != 0)
            return false;
        // Copied under the lock so that building and sending the message run without holding it.
        SYMBOL known;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Tested before the table lookup, so a held-back symbol stays silent whether or not it
            // has data.
            if (m_heldBack.count(symbol))
                return true;
            auto it = m_symbols.find(symbol);
            if (it == m_symbols.end())
                return false;
            known = it->second;
        }
        CMsgSymbolData data(symbol.c_str());
        CMsgInfo info;
        info.SetSymbol(symbol);
        // The close travels in price2 and the open in price1.
        info.price2 = known.close;
        info.price1 = known.open;
        data.Update(&info);
        CMsgLevel1 quote;
        quote.SetSymbol(symbol);
        quote.bidPrice = known.bid;
        quote.askPrice = known.ask;
        quote.bidSize = quote.askSize = 100;
        data.Update(&quote);
        data.lastTrade.SetSymbol(symbol);
        data.lastTrade.price = known.last;
        data.lastTrade.shares = known.lastShares;
        data.lastTrade.reserved4 = known.tick;
        SetField(data.lastTrade.marketCenter, known.marketCentre);
        data.summary.volume = known.volume;
        s.SendSymbolData(connection, data);
        return true;
    });
}

// Replaces the whole entry; connections already subscribed are sent nothing, only later
// subscriptions see it.
void CLoopbackBasketDesk::SetSymbol(const std::string& symbol, const SYMBOL& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_symbols[symbol] = data;
}

std::vector<std::string> CLoopbackBasketDesk::AddUniverse(size_t count)
{
    std::vector<std::string> symbols;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < count; ++i) {
        std::string symbol;
        // For example, i = 27 gives "LBB" and i = 28 gives "QABC". Symbols stay distinct up to a
        // count of 2028; i = 2028 gives "LAA" again, as i = 0 did.
        if (i % 3 == 0)
            symbol = {'L', static_cast<char>('A' + (i / 26) % 26), static_cast<char>('A' + i % 26)};
        else
            symbol = {'Q', static_cast<char>('A' + (i / 676) % 26), static_cast<char>('A' + (i / 26) % 26),
                      static_cast<char>('A' + i % 26)};
        SYMBOL data;
        // Bids run from 10 to 99 and then repeat, with the last price midway in a 0.02 spread.
        data.bid = 10.0f + static_cast<float>(i % 90);
        data.ask = data.bid + 0.02f;
        data.last = data.bid + 0.01f;
        data.lastShares = 100;
        data.close = data.bid;
        data.open = data.bid;
        data.volume = 1000;
        m_symbols[symbol] = data;
        symbols.push_back(symbol);
    }
    return symbols;
}

void CLoopbackBasketDesk::HoldBack(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldBack.insert(symbol);
}

void CLoopbackBasketDesk::SendQuote(const std::string& symbol, float bid, float ask)
{
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.bidPrice = bid;
    quote.askPrice = ask;
    quote.bidSize = quote.askSize = 100;
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(quote));
}

// Sets no tick, unlike the trade in a subscription answer.
void CLoopbackBasketDesk::SendTrade(const std::string& symbol, float price, int shares, const std::string& centre)
{
    CMsgTrade trade;
    trade.SetSymbol(symbol);
    trade.price = price;
    trade.shares = shares;
    SetField(trade.marketCenter, centre);
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(trade));
}

void CLoopbackBasketDesk::SendImbalance(const std::string& symbol, int imbalance, int volume)
{
    CMsgImbalanceRec record;
    record.SetSymbol(symbol);
    record.imbalance = imbalance;
    record.volume = volume;
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(record));
}

// Sends the detail record, which carries the paired volume in place of the plain record's volume.
void CLoopbackBasketDesk::SendNyseImbalance(const std::string& symbol, int imbalance, int pairedVolume)
{
    CMsgImbalanceDetailRec record;
    record.SetSymbol(symbol);
    record.imbalance = imbalance;
    record.pairedVolume = pairedVolume;
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(record));
}
