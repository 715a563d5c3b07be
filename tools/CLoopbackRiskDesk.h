#pragma once
// The firm's risk desk for the loopback test server: it answers the administrative data request
// (207, kind 7) with the trader list (231), optionally with the server's total record and branch
// records, and each Link Trader (230, start 1) with that trader's risk limits (209: name, balance, allow
// trade and limits; for the traders given them), Account (208), PnL Exposure (232), Risk PnL Exposure (233) and risk report (234);
// a login for another trader (201 with a user id) is recorded and not answered. It records the traders
// it was asked to link and can send a burst of risk reports. With ListRequester the list also names the
// supervisor who asks, followed by his own risk limits (his figures are his account's, sent by the order
// desk). Installed on a server with Install; the desk must outlive the run.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/OrderRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackRiskDesk
{
public:
    struct TRADER {
        int32_t id = 0;          // record id (kind in bits 24-31)
        std::string branch;
        std::string login;
        std::string account;
        std::string name;
        int32_t status = 2;
        float openingEquity = 0;
        // The stream a link request gets.
        double buyingPower = 0;
        int32_t shares = 0;
        double closedPnl = 0;
        double openPnl = 0;
        int32_t openOrders = 0;
        double longExposure = 0;
        int32_t optionShares = 0;
        float houseRequirement = 0;
        char houseRequirementType = 0;
        float occRatio = 0;
        int32_t openShares = 0;
        // The money in his open positions: the account's "OpEq" and the risk report's exposure.
        double exposure = 0;
        // The risk limits (209) the trader information dialog shows, sent first on a link when `limits`.
        bool limits = false;
        double balance = 0;
        double maxGrossLoss = 0;
        int32_t maxOrderSize = 0;
        int32_t maxPositionSize = 0;
        int32_t maxOpenOrders = 0;
        int32_t maxPositions = 0;
    };

    void Install(CLoopbackServer& server);
    void SetTraders(const std::vector<TRADER>& traders);
    // The list answer names the supervisor who asks as well, with this identity and these limits (the
    // id is the asker's own).
    void ListRequester(const TRADER& requester);
    // The trader ids the session asked to link, in order.
    std::vector<int32_t> Linked() const;
    int ListRequests() const;
    // The names of the logins sent for other traders (Refresh Login), in order.
    std::vector<std::string> RefreshedLogins() const;

    // One risk report (234) for a record on every order connection.
    void SendRiskPnl(int32_t id, int32_t closedPnl, int32_t openPnl, int32_t shares);
    // `count` risk reports cycling over the ids, closed P&L counting up from 1 per id.
    void SendRiskPnlBurst(const std::vector<int32_t>& ids, int count);

    static CMsgRiskPnl RiskPnl(int32_t id, int32_t closedPnl, int32_t openPnl, int32_t shares);
    // The trader's whole risk report: every figure the desk keeps of him.
    static CMsgRiskPnl Report(const TRADER& trader);
    // The trader's risk limits as the server keeps them.
    static CMsgRisk Limits(const TRADER& trader);
    static std::vector<uint8_t> RecordListFrame(const std::vector<TRADER>& traders, int32_t userId = 0);

private:
    void SendStream(CLoopbackServer& server, int connection, const TRADER& trader);

    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::vector<TRADER> m_traders;
    bool m_listRequester = false;
    TRADER m_requester;
    std::vector<int32_t> m_linked;
    std::vector<std::string> m_refreshedLogins;
    int m_listRequests = 0;
};
