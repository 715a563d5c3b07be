/*
 * Answers commodity requests from tables of roots, contracts, options and quotes held in memory,
 * and sends single quotes unasked. The handler that Install registers picks the table by the
 * request's kind, builds the reply frames under the mutex and sends them once it is released. The
 * setters change the same tables under the same mutex, so a new list shows from the next request
 * on. Install must come before Send, which does nothing without a server.
 */
#include "tools/CLoopbackCommodityDesk.h"

#include <cstring>

#include "protocol/CMsgCommodityQuote.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

CLoopbackCommodityDesk::CLoopbackCommodityDesk()
{
    m_roots = {"CME", "NYBOT"};
    m_contracts["CME"] = {"ES|E-mini S&P", "NQ|E-mini Nasdaq"};
    m_contracts["NYBOT"] = {"CC|Cocoa"};
    // The price rises by 10 with each quote, so no two are alike: ES gets 100 and 110, NQ 120 and
    // 130, CC 140 and 150.
    float price = 100;
    for (const char* contract : {"ES", "NQ", "CC"}) {
        m_options[contract] = {"DEC 08", "MAR 09"};
        for (const char* option : {"DEC 08", "MAR 09"}) {
            QUOTE q;
            q.root = std::string(contract) == "CC" ? "NYBOT" : "CME";
            q.contract = contract;
            q.option = option;
            q.last = price;
            q.lastVolume = 5;
            q.bid = price - 0.25f;
            q.bidSize = 10;
            q.ask = price + 0.25f;
            q.askSize = 12;
            q.volume = 1500;
            q.low = price - 2;
            q.high = price + 2;
            m_quotes.push_back(q);
            price += 10;
        }
    }
}

void CLoopbackCommodityDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_COMMODITY_REQUEST, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        // A shorter message is dropped without an answer, because the copy below reads the full
        // size of a request.
        if (message.size < static_cast<int32_t>(sizeof(CMsgCommodityRequest)))
            return;
        CMsgCommodityRequest request;
        std::memcpy(static_cast<void*>(&request), &message, sizeof request);
        const std::string root(FieldText(request.root));
        const std::string contract(request.Symbol());
        const std::string option(FieldText(request.text40));
        std::vector<CLoopbackServer::Bytes> frames;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const int kind = request.word60;
            // The range check keeps the index inside m_requests; a kind outside 0 to 3 is neither
            // counted nor answered.
            if (kind >= 0 && kind < 4)
                ++m_requests[kind];
            if (kind == 0) {
                frames.push_back(ListFrame(0, std::string(), std::string(), m_roots));
            } else if (kind == 1) {
                // An unknown root still gets a list, with no items, so the client is not left
                // waiting; the options below work the same way.
                const auto it = m_contracts.find(root);
                frames.push_back(ListFrame(1, root, std::string(),
                                           it == m_contracts.end() ? std::vector<std::string>{} : it->second));
            } else if (kind == 2) {
                const auto it = m_options.find(contract);
                frames.push_back(ListFrame(2, root, contract,
                                           it == m_options.end() ? std::vector<std::string>{} : it->second));
            } else if (kind == 3) {
                // Noted before the search, so LastQuoteRequest also shows a request that matches
                // no quote and gets no reply.
                m_lastQuoteRequest = {contract, option, root};
                for (const QUOTE& q : m_quotes)
                    if (q.root == root && q.contract == contract && q.option == option)
                        frames.push_back(Frame(q));
            }
        }
        // Sent after the lock is released, so a slow send does not hold up the setters.
        for (const CLoopbackServer::Bytes& frame : frames)
            s.SendTo(connection, frame.data(), frame.size());
    });
}

void CLoopbackCommodityDesk::SetRoots(std::vector<std::string> roots)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots = std::move(roots);
}

void CLoopbackCommodityDesk::SetContracts(const std::string& root, std::vector<std::string> items)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole list but does not add the root to m_roots; a root shows in the kind 0
    // answer only through SetRoots.
    m_contracts[root] = std::move(items);
}

void CLoopbackCommodityDesk::SetOptions(const std::string& contract, std::vector<std::string> options)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key is the contract alone, so a contract listed under two roots has one set of options.
    m_options[contract] = std::move(options);
}

void CLoopbackCommodityDesk::SetQuote(const QUOTE& quote)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Root, contract and option together are the key. A match is overwritten, so a kind 3 request
    // finds at most one quote.
    for (QUOTE& q : m_quotes)
        if (q.root == quote.root && q.contract == quote.contract && q.option == quote.option) {
            q = quote;
            return;
        }
    m_quotes.push_back(quote);
}

void CLoopbackCommodityDesk::Send(const QUOTE& quote)
{
    // The quote is not stored: a later kind 3 request is still answered from m_quotes.
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, Frame(quote));
}

int CLoopbackCommodityDesk::Requests(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return kind >= 0 && kind < 4 ? m_requests[kind] : 0;
}

std::vector<std::string> CLoopbackCommodityDesk::LastQuoteRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastQuoteRequest;
}

CLoopbackServer::Bytes CLoopbackCommodityDesk::ListFrame(int subKind, const std::string& root,
                                                         const std::string& symbol,
                                                         const std::vector<std::string>& items)
{
    CMsgCommodityResponse list;
    list.subKind = subKind;
    SetField(list.root, root);
    if (!symbol.empty())
        list.SetSymbol(symbol);
    list.AllocateItems(static_cast<int32_t>(items.size()));
    for (const std::string& item : items)
        list.AddItem(item.c_str());
    // Serialize returns an array that this method must delete; its bytes are copied into the frame
    // first, with list.size as their length.
    const char* bytes = list.Serialize();
    CLoopbackServer::Bytes frame(bytes, bytes + list.size);
    delete[] bytes;
    return frame;
}

CLoopbackServer::Bytes CLoopbackCommodityDesk::Frame(const QUOTE& q)
{
    CMsgCommodityQuote m;
    // The contract travels as the header's symbol, root and option in fields of their own.
    m.SetSymbol(q.contract);
    SetField(m.root, q.root);
    SetField(m.option, q.option);
    m.last = q.last;
    m.lastVolume = q.lastVolume;
    m.bid = q.bid;
    m.bidSize = q.bidSize;
    m.ask = q.ask;
    m.askSize = q.askSize;
    m.volume = q.volume;
    m.low = q.low;
    m.high = q.high;
    return CLoopbackServer::Frame(m);
}
