#pragma once
// Imbalances for the loopback test server: a request for all basic imbalances (110) is answered with
// the scripted basic records, a request for all detail imbalances (136) with the scripted detail
// records, each in its full form (110/136) or its compact one (306/317, which may carry the symbol's
// close price in the header's first word). Records also go out unasked on demand. Installed on a
// server with Install; the desk must outlive the server's run.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackScannerDesk
{
public:
    struct IMBALANCE {
        std::string symbol;
        int32_t market = 0;
        int32_t time = 0;        // wire time word
        int32_t imbalance = 0;
        int32_t volume = 0;
        bool detail = false;     // 136/317, else 110/306
        bool compact = false;    // 306/317, else 110/136
        float close = 0;         // compact forms: the header's first word
        int32_t pairedVolume = 0;
        float estimatedPrice = 0;
        int32_t initialTime = 0;
        int32_t initialImbalance = 0;
    };

    void Install(CLoopbackServer& server);
    // Answered to every request of its kind, in scripted order.
    void Script(const IMBALANCE& record);
    void ClearScript();
    // Sends the record unasked on every data connection.
    void Send(const IMBALANCE& record);

    static CLoopbackServer::Bytes Frame(const IMBALANCE& record);

private:
    void Answer(CLoopbackServer& server, int connection, bool detail);

    CLoopbackServer* m_server = nullptr;
    std::mutex m_mutex;
    std::vector<IMBALANCE> m_script;
};
