#pragma once
// Pre-market indications and security statuses for the loopback test server (beside the imbalances of
// CLoopbackScannerDesk): a request for the indications (111) is answered with the scripted indications,
// a request for the security statuses (113) with the scripted statuses, each in its full form
// (111/113) or its compact one (312/313). Records also go out unasked on demand. Installed on a server
// with Install; the desk must outlive the server's run.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackIndicationDesk
{
public:
    struct INDICATION {
        std::string symbol;
        int32_t market = 0;
        float bid = 0;
        float ask = 0;
        float close = 0;
        bool compact = false;  // 312, else 111
    };
    struct STATUS {
        std::string symbol;
        int32_t market = 0;
        int32_t status = 0;
        int32_t reason = 0;
        int32_t time = 0;
        bool compact = false;  // 313, else 113
    };

    void Install(CLoopbackServer& server);
    // Answered to every request of its kind, in scripted order.
    void Script(const INDICATION& record);
    void Script(const STATUS& record);
    void ClearScript();
    // Sends the record unasked on every data connection.
    void Send(const INDICATION& record);
    void Send(const STATUS& record);
    // Requests of each kind received so far.
    int IndicationRequests() const;
    int StatusRequests() const;

    static CLoopbackServer::Bytes Frame(const INDICATION& record);
    static CLoopbackServer::Bytes Frame(const STATUS& record);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::vector<INDICATION> m_indications;
    std::vector<STATUS> m_statuses;
    int m_indicationRequests = 0;
    int m_statusRequests = 0;
};
