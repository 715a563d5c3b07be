#pragma once
// An order desk for the loopback test server: answers the session's orders and cancels the way the
// order server does. Every order is acknowledged (status 1, with a server id), then filled as the
// desk's fill rule says (executions with their own ids, then the position, the account and the order's
// status: 2 while partly filled, 3 when done), or rejected; cancels are confirmed (cancel status 3, order
// status 3); a cancel without an order id cancels every open order. A locate (market 44) the rule fills
// is granted: received (status 2), located (an execution of market 44) and closed, with no position. A cancel/replace changes an open order. It can also send server time and
// repeat an execution. Installed on a server with Install; the desk must outlive the server's run.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/OrderRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackOrderDesk
{
public:
    // What the desk does with a new order: fill that many shares at once (0 leaves it open, more than
    // the order's size fills it all), or reject it. A reject carries the order's destination and
    // reference, and may offer the shares at a price with a reason (as the locate desk does).
    struct Answer {
        Answer() = default;
        Answer(int32_t fill, bool rejectIt) : fillShares(fill), reject(rejectIt) {}
        int32_t fillShares = 0;
        bool reject = false;
        float rejectPrice = 0;
        std::string rejectReason;   // empty: "Rejected by the desk"
        float fillPrice = 0;        // 0: the order's own price
    };
    using Rule = std::function<Answer(const CMsgOrder&)>;

    CLoopbackOrderDesk();
    void Install(CLoopbackServer& server);
    void SetRule(Rule rule);
    // The account the fills report: its opening equity and its buying power before any position.
    void SetAccount(double openingEquity, double buyingPower);
    // The price open positions are marked at for their open profit (0: the symbol's last fill price).
    using Mark = std::function<float(const std::string& symbol)>;
    void SetMark(Mark mark);
    // Marks every open position afresh, as the order server does while prices move: the positions whose
    // open profit changed and then the account go out on the order connection. False when none changed.
    bool MarkPositions();

    // Sends a Time message (type 404) on every order connection.
    void SendTime(int64_t seconds);
    // Sends the last execution again, unchanged.
    void RepeatLastExecution();
    // Fills shares of an open order now (a later, partial or final fill), at a price (0: the order's own).
    void Fill(int32_t serverId, int32_t shares, float price = 0);

    // ---- blotter scenarios (tools/CLoopbackOrderDeskBlotters.cpp) ----
    // The next cancel is answered with a cancel reject (kind 2) carrying this reason; the order stays open.
    void RejectNextCancel(const std::string& reason);

    // ---- trader view scenarios (tools/CLoopbackOrderDeskTraderView.cpp) ----
    // Sends an execution as given (corrections, position fills, Direct+ flags) on the order connection.
    void SendExecution(const CMsgExecution& execution);
    // Sends every execution of the day again, oldest first, as the server does after a relogin.
    void ReplayExecutions();
    // Orders that stay open are reported live (status 2) right after their acknowledgement.
    void SetReportLive(bool on);
    // ---- trader view Positions scenarios (tools/CLoopbackOrderDeskPositions.cpp) ----
    // Position records of the symbol carry this OCC requirement and price-delta text from now on.
    void SetPositionExtras(const std::string& symbol, uint32_t occRequirement, const std::string& deltaText);
    // Answers a link request (230) naming `traderId` with these records, sent as that trader's.
    void AnswerLinkRequests(int32_t traderId, std::vector<CMsgPosition> positions, std::vector<CMsgOrder> orders);
    size_t LinkRequestCount() const;

    // The day's orders (as they stand), its executions after the given id and the open positions, as the
    // desk answers a request for the trader's data (207, kinds 1 and 2).
    CLoopbackServer::Bytes DayRecords(int32_t afterExecution);
    // Every execution of the day, oldest first, as the desk answers a request for them (207, kind 6).
    CLoopbackServer::Bytes DayExecutions() const;

    // What the desk holds.
    std::vector<CMsgOrder> OpenOrders() const;
    // The account record the desk sends after a fill, as it stands now.
    CMsgAccount Account(int32_t userId) const;
    int32_t PositionShares(const std::string& symbol) const;
    size_t CancelCount() const;

private:
    void OnOrder(int connection, const CMsgOrder& order);
    void OnCancel(int connection, const CMsgCancel& cancel);
    // A cancel/replace (223): the named open order takes the new price, stop price, shares and type and
    // is echoed with its server id (status 2); naming no open order gets a cancel reject (kind 2).
    void OnCancelReplace(int connection, const CMsgCancelReplace& replace);
    // With m_mutex held: the frames of a fill of an open order.
    void AppendFill(CMsgOrder& order, int32_t shares, CLoopbackServer::Bytes& out, float price = 0);
    void AppendCancel(CMsgOrder& order, CLoopbackServer::Bytes& out);
    // With m_mutex held: a locate (market kLocateMarket) granted with that many shares.
    void AppendLocate(CMsgOrder& order, int32_t shares, float price, CLoopbackServer::Bytes& out);

    // An order-status request (222) naming an open order is answered with a 222 holding it and a text.
    void OnOrderStatus(int connection, const CMsgOrderStatus& request);
    // With m_mutex held: true when the cancel was answered with the requested reject.
    bool AppendCancelReject(const CMsgCancel& cancel, CLoopbackServer::Bytes& out);

    CLoopbackServer* m_server = nullptr;
    std::string m_cancelRejectReason;
    bool m_rejectNextCancel = false;
    bool m_reportLive = false;
    mutable std::mutex m_mutex;
    Rule m_rule;
    int32_t m_nextServerId = 5000;
    int32_t m_nextExecutionId = 9000;
    int m_orderConnection = 0;
    std::map<int32_t, CMsgOrder> m_open;
    std::map<int32_t, CMsgOrder> m_dayOrders;   // every order of the day by server id, as it stands
    // Money is kept from the prices as decimals, so every figure the records carry is right to the cent.
    struct Position {
        int32_t shares = 0;
        double amount = 0;            // cost of the open shares at their average price
        double closed = 0;            // realised: each fill that reduces the position, against its average
        double profit = 0;            // open: marked at the last mark or fill price
        double lastPrice = 0;         // the symbol's last fill
        int32_t userId = 0;
        uint32_t occRequirement = 0;
        std::string deltaText;
    };
    // With m_mutex held: books a fill of signed shares at a price into the position and the day's closed profit.
    void BookFill(Position& p, int32_t signedShares, double price);
    // With m_mutex held: the open profit of the position at the mark (or its last fill).
    double OpenProfit(const std::string& symbol, const Position& p) const;
    // With m_mutex held: the position's record and the account's, with the day's totals.
    CMsgPosition PositionRecord(const std::string& symbol, Position& p);
    CMsgAccount AccountRecord(int32_t userId) const;
    // With m_mutex held: the position record's closed P&L, OCC requirement and price-delta text.
    void DecoratePosition(Position& p, CMsgPosition& position);
    Mark m_mark;
    size_t m_linkRequests = 0;
    std::map<std::string, Position> m_positions;
    double m_closedProfit = 0;
    double m_openingEquity = 100000.0;
    double m_buyingPower = 100000.0;
    int32_t m_traded = 0;
    CLoopbackServer::Bytes m_lastExecution;
    std::vector<CLoopbackServer::Bytes> m_dayExecutions;
    std::vector<CLoopbackServer::Bytes> m_dayCancels;
    size_t m_cancels = 0;
};
