#pragma once
// A chart desk for the loopback test server: answers chart requests (501, and the forced reload 509)
// on the chart connection with a 501 reply holding the bars of a per-symbol, per-kind script that fall
// in the requested range (kind 1 scripts are one-minute bars), or with a status text and no bars, or
// with a count larger than the frame holds; answers time-and-sales history requests (506) with the
// symbol's trade and quote records as one zlib stream, or with a status text. It also sends Time
// messages and trades with a chosen market code and exchange on the data connections. Installed on a
// server with Install; the desk must outlive the server's run.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackChartDesk
{
public:
    CLoopbackChartDesk() = default;
    void Install(CLoopbackServer& server);

    // --- chart history ---
    void SetBars(const std::string& symbol, int32_t kind, std::vector<CHART_BAR_RECORD> bars);
    // Requests for the symbol are refused with the text (no bars); an empty text lifts it.
    void SetRefusal(const std::string& symbol, const std::string& status);
    // Replies for the symbol claim this many bars more than they carry.
    void SetExtraCount(const std::string& symbol, int32_t extra);

    // --- time-and-sales history ---
    void AddHistoryTrade(const std::string& symbol, const TOS_TRADE_RECORD& record);
    void AddHistoryQuote(const std::string& symbol, const TOS_QUOTE_RECORD& record);
    void SetHistoryRefusal(const std::string& symbol, const std::string& status);
    // Status word and continuation key of the symbol's replies (0 and 0 unless set).
    void SetHistoryStatus(const std::string& symbol, int32_t status, int32_t continuation);

    // --- live ---
    // A Time message (404) on every data connection.
    void SendTime(int64_t seconds);
    // A trade (108) on every data connection.
    void SendTrade(const std::string& symbol, float price, int32_t size, int32_t time, int32_t market,
                   const std::string& exchange);

    // A Level 1 quote (104) on every data connection; the participant letter rides in the ask code.
    void SendQuote(const std::string& symbol, float bid, int32_t bidSize, float ask, int32_t askSize, char letter,
                   int32_t market);

    // Replies for the symbol are kept back until Release sends them, in order (a slow chart desk).
    void Hold(const std::string& symbol);
    void Release(const std::string& symbol);
    size_t HeldCount(const std::string& symbol) const;

    // --- subscriptions ---
    // From now on a Level 1 subscription of a symbol given trades here is answered with its snapshot
    // (102) carrying those trades in each feed's trade list; other subscriptions go on as before.
    void AnswerSubscriptions();
    void SetFeedTrades(const std::string& symbol, int32_t feed, std::vector<CMsgTrade> trades);
    // The symbol's snapshot with its feed trades, on every data connection.
    void SendSymbolData(const std::string& symbol);

    // Requests answered so far, by type.
    size_t Answered(int32_t type) const;

private:
    void OnChartRequest(int connection, const CMessage& message);
    void OnHistoryRequest(int connection, const CMessage& message);

    struct History {
        std::vector<char> records;
        int32_t count = 0;
        std::string refusal;
        int32_t status = 0;
        int32_t continuation = 0;
    };

    bool MakeSnapshot(const std::string& symbol, CMsgSymbolData& data) const;

    CLoopbackServer* m_server = nullptr;
    std::map<std::string, std::vector<CLoopbackServer::Bytes>> m_held;   // symbol held -> frames kept
    int m_heldConnection = 0;
    std::map<std::string, std::map<int32_t, std::vector<CMsgTrade>>> m_feedTrades;   // symbol -> feed -> trades
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, int32_t>, std::vector<CHART_BAR_RECORD>> m_bars;
    std::map<std::string, std::string> m_refusals;
    std::map<std::string, int32_t> m_extraCounts;
    std::map<std::string, History> m_histories;
    std::map<int32_t, size_t> m_answered;
};
