/*
 * Answers chart and time-and-sales requests on a loopback server from data a test has set
 * beforehand, and pushes symbol snapshots, quotes, trades and times on demand. Install has to come
 * first, because it stores the server that the sending methods use. The setters fill maps keyed by
 * symbol, and the request handlers read them under m_mutex, build a reply and send it after the
 * lock is released. Chart replies can also be held back with Hold and let go later with Release.
 */
#include "tools/CLoopbackChartDesk.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

// The handlers capture this desk, so it must live as long as the server may call them.
void CLoopbackChartDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    auto chart = [this](CLoopbackServer&, int connection, const CMessage& message) { OnChartRequest(connection, message); };
    server.On(M_CHART_REQUEST, chart);
    server.On(M_CHART_RELOAD, chart);
    server.On(M_TIME_SALES_HISTORY,
              [this](CLoopbackServer&, int connection, const CMessage& message) { OnHistoryRequest(connection, message); });
}

// Replaces earlier bars of the same symbol and kind. They are later sent in the order given here,
// without sorting.
void CLoopbackChartDesk::SetBars(const std::string& symbol, int32_t kind, std::vector<CHART_BAR_RECORD> bars)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bars[{symbol, kind}] = std::move(bars);
}

// An empty status lifts the refusal, as OnChartRequest acts only on a non-empty text.
void CLoopbackChartDesk::SetRefusal(const std::string& symbol, const std::string& status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals[symbol] = status;
}

// Lets the announced count differ from the bars really sent: with 10 bars and an extra of 5 the
// reply says 15 but holds 10.
void CLoopbackChartDesk::SetExtraCount(const std::string& symbol, int32_t extra)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_extraCounts[symbol] = extra;
}

// Trades and quotes go into one byte buffer in the order of the calls, and count covers both. The
// records are therefore told apart only by their own contents.
void CLoopbackChartDesk::AddHistoryTrade(const std::string& symbol, const TOS_TRADE_RECORD& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    History& h = m_histories[symbol];
    const char* p = reinterpret_cast<const char*>(&record);
    h.records.insert(h.records.end(), p, p + sizeof record);
    ++h.count;
}

void CLoopbackChartDesk::AddHistoryQuote(const std::string& symbol, const TOS_QUOTE_RECORD& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    History& h = m_histories[symbol];
    const char* p = reinterpret_cast<const char*>(&record);
    h.records.insert(h.records.end(), p, p + sizeof record);
    ++h.count;
}

// The refusal wins over records already added for the symbol, which are kept but not sent.
void CLoopbackChartDesk::SetHistoryRefusal(const std::string& symbol, const std::string& status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_histories[symbol].refusal = status;
}

void CLoopbackChartDesk::SetHistoryStatus(const std::string& symbol, int32_t status, int32_t continuation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    History& h = m_histories[symbol];
    h.status = status;
    h.continuation = continuation;
}

void CLoopbackChartDesk::SendQuote(const std::string& symbol, float bid, int32_t bidSize, float ask, int32_t askSize,
                                   char letter, int32_t market)
{
    m_server->SendQuote(symbol, bid, bidSize, ask, askSize, letter, market);
}

// Counts by the type of the request, so reloads are separate from first requests although both get
// the same reply type. The count rises before the reply is sent and includes held replies, so it
// does not show that an answer has gone out.
size_t CLoopbackChartDesk::Answered(int32_t type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_answered.find(type);
    return it == m_answered.end() ? 0 : it->second;
}

void CLoopbackChartDesk::OnChartRequest(int connection, const CMessage& message)
{
    if (message.size < static_cast<int32_t>(sizeof(CMsgChartRequest)))
        return;
    CMsgChartReply head;
    // The reply begins with the same fields as the request, so this copy echoes the symbol, kind
    // and time range. Type and size come along too and are therefore set again afterwards.
    std::memcpy(static_cast<void*>(&head), &message, sizeof(CMsgChartRequest));
    head.type = M_CHART_REQUEST;
    const std::string symbol(head.Symbol());
    std::vector<CHART_BAR_RECORD> bars;
    int32_t extra = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_answered[message.type];
        auto refusal = m_refusals.find(symbol);
        if (refusal != m_refusals.end() && !refusal->second.empty()) {
            SetField(head.statusText, refusal->second);
        } else {
            auto script = m_bars.find({symbol, head.kind});
            if (script != m_bars.end())
                for (const CHART_BAR_RECORD& bar : script->second)
                    if (bar.time >= head.fromTime && bar.time <= head.toTime)
                        bars.push_back(bar);
        }
        auto e = m_extraCounts.find(symbol);
        extra = e == m_extraCounts.end() ? 0 : e->second;
    }
    head.count = static_cast<int32_t>(bars.size()) + extra;
    // The size follows the bars really present, without the extra, so the frame stays well formed
    // even when count does not match.
    head.size = static_cast<int32_t>(sizeof(head) + bars.size() * sizeof(CHART_BAR_RECORD));
    CLoopbackServer::Bytes frame(static_cast<size_t>(head.size));
    std::memcpy(frame.data(), &head, sizeof head);
    if (!bars.empty())
        std::memcpy(frame.data() + sizeof head, bars.data(), bars.size() * sizeof(CHART_BAR_RECORD));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mere presence of an entry marks the symbol as held, even if its list is empty. The
        // finished frame is stored, so bars changed after this point do not affect it.
        auto held = m_held.find(symbol);
        if (held != m_held.end()) {
            held->second.push_back(std::move(frame));
            m_heldConnection = connection;
            return;
        }
    }
    m_server->SendTo(connection, frame.data(), frame.size());
}

void CLoopbackChartDesk::Hold(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexing creates the empty entry that OnChartRequest looks for; a repeated call leaves
    // frames already waiting in place.
    m_held[symbol];
}

void CLoopbackChartDesk::Release(const std::string& symbol)
{
    std::vector<CLoopbackServer::Bytes> frames;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_held.find(symbol);
        if (it == m_held.end())
            return;
        // The frames are taken out and the entry erased in one locked step, so a request arriving
        // afterwards is answered at once. Sending then happens in order of arrival and without the
        // lock.
        frames = std::move(it->second);
        m_held.erase(it);
        connection = m_heldConnection;
    }
    for (const CLoopbackServer::Bytes& frame : frames)
        m_server->SendTo(connection, frame.data(), frame.size());
}

// A result of 0 means either that the symbol is not held or that no request has come in yet.
size_t CLoopbackChartDesk::HeldCount(const std::string& symbol) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_held.find(symbol);
    return it == m_held.end() ? 0 : it->second.size();
}

void CLoopbackChartDesk::SetFeedTrades(const std::string& symbol, int32_t feed, std::vector<CMsgTrade> trades)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_feedTrades[symbol][feed] = std::move(trades);
}

// Returns false only if no trades were ever set for the symbol; an empty list still counts as a
// snapshot. The trades are copied under the lock and fed to data after it, feed by feed in rising
// number.
bool CLoopbackChartDesk::MakeSnapshot(const std::string& symbol, CMsgSymbolData& data) const
{
    std::map<int32_t, std::vector<CMsgTrade>> feeds;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_feedTrades.find(symbol);
        if (it == m_feedTrades.end())
            return false;
        feeds = it->second;
    }
    for (const auto& [feed, trades] : feeds)
        for (CMsgTrade trade : trades) {
            trade.SetSymbol(symbol);
            trade.market = feed;
            data.Update(&trade);
        }
    return true;
}

void CLoopbackChartDesk::AnswerSubscriptions()
{
    m_server->AnswerSubscriptions([this](CLoopbackServer& s, int connection, const CMsgSubscribe& request) {
        const std::string symbol(request.Symbol());
        CMsgSymbolData data(symbol.c_str());
        // The subscribe flag is tested first, so data is filled only for a real subscription.
        // Returning false tells the server that the desk has not answered.
        if (request.subscribe != 1 || !MakeSnapshot(symbol, data))
            return false;
        s.SendSymbolData(connection, data);
        return true;
    });
}

void CLoopbackChartDesk::SendSymbolData(const std::string& symbol)
{
    CMsgSymbolData data(symbol.c_str());
    if (!MakeSnapshot(symbol, data))
        return;
    m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::SymbolFrame(data));
}

void CLoopbackChartDesk::OnHistoryRequest(int connection, const CMessage& message)
{
    if (message.size < static_cast<int32_t>(sizeof(CMsgChartRequest)))
        return;
    CMsgChartReply head;
    std::memcpy(static_cast<void*>(&head), &message, sizeof(CMsgChartRequest));
    head.type = M_TIME_SALES_HISTORY;
    // Works on a copy so that compressing and sending need no lock. An unknown symbol leaves it
    // empty and still gets a reply and an end message.
    History history;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_answered[message.type];
        auto it = m_histories.find(std::string(head.Symbol()));
        if (it != m_histories.end())
            history = it->second;
    }
    std::vector<char> packed;
    head.word208 = history.continuation;
    head.word212 = history.status;
    if (!history.refusal.empty()) {
        SetField(head.statusText, history.refusal);
    } else if (!history.records.empty()) {
        // compressBound gives the largest size the result can take, so the buffer suffices;
        // compress then writes the true length into packedSize and the buffer is cut to it.
        uLongf packedSize = compressBound(history.records.size());
        packed.resize(packedSize);
        compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(history.records.data()), history.records.size());
        packed.resize(packedSize);
        head.count = history.count;
    }
    head.size = static_cast<int32_t>(sizeof(head) + packed.size());
    CLoopbackServer::Bytes frame(static_cast<size_t>(head.size));
    std::memcpy(frame.data(), &head, sizeof head);
    std::copy(packed.begin(), packed.end(), frame.begin() + sizeof head);
    m_server->SendTo(connection, frame.data(), frame.size());
    // The end of the answer (510), as the chart server closes every history reply.
    CMsgChartRequest end;
    // Takes the leading request fields from the reply, so the end message names the same symbol
    // and range. Type and size must be set after the copy, which brings in those of the reply.
    std::memcpy(static_cast<void*>(&end), &head, sizeof end);
    end.type = M_CHART_DATA_LAST;
    end.size = sizeof end;
    m_server->SendTo(connection, &end, sizeof end);
}

void CLoopbackChartDesk::SendTime(int64_t seconds)
{
    CMsgTime time;
    // Wipes the whole record, including whatever its constructor set, which is why size and type
    // are filled in by hand below.
    std::memset(static_cast<void*>(&time), 0, sizeof time);
    time.size = sizeof time;
    time.type = M_TIME;
    // The field has 32 bits, so seconds may not exceed 2147483647.
    time.serverTime = static_cast<int32_t>(seconds);
    m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(time));
}

// The trade is sent but not added to the feed trades, so a later snapshot does not contain it.
void CLoopbackChartDesk::SendTrade(const std::string& symbol, float price, int32_t size, int32_t time, int32_t market,
                                   const std::string& exchange)
{
    m_server->SendTrade(symbol, price, size, time, market, exchange);
}
