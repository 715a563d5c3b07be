#pragma once
// Market filter scans for the loopback test server, as the data server runs them: a subscribe (114 with
// flag 1) is acknowledged with a 303 of market word 0 and starts the scan under its filter id; a 114
// with flag 0 stops it. The last filter received for each id is kept for the test to read; hits (303 of
// market word 52) go out on demand for a running scan. Installed on a server with Install; the desk
// must outlive the server's run.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackFilterDesk
{
public:
    struct HIT {
        std::string symbol;
        int32_t filterId = 0;
        uint8_t hit = 1;
        float bid = 0, ask = 0, last = 0, open = 0, close = 0, high = 0, low = 0, sma = 0;
        int32_t bidSize = 0, askSize = 0, lastSize = 0, volume = 0;
    };

    void Install(CLoopbackServer& server);
    // Off: subscriptions are taken but not acknowledged (Acknowledge sends one later).
    void SetAcknowledge(bool on);
    void Acknowledge();
    // Sends the hit on every data connection while its scan runs; false (and nothing sent) otherwise.
    bool SendHit(const HIT& hit);
    // Sends the hit whether its scan runs or not (a hit the client must not show).
    void SendHitAnyway(const HIT& hit);

    // The last 114 received for a filter id (either flag), and whether that scan runs now.
    std::optional<CMsgMarketFilter> LastFilter(int32_t filterId) const;
    bool IsRunning(int32_t filterId) const;
    // The filters of the scans running now.
    std::vector<CMsgMarketFilter> RunningFilters() const;
    size_t RequestCount() const;

    static CLoopbackServer::Bytes HitFrame(const HIT& hit);

private:
    void OnFilter(CLoopbackServer& server, int connection, const CMessage& message);

    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    bool m_acknowledge = true;
    std::map<int32_t, CMsgMarketFilter> m_last;
    std::set<int32_t> m_running;
    size_t m_requests = 0;
};
