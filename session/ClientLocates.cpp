// Client: the replies to locate requests (order-side messages of the locate venue, market 44). They
// give the trader ticker lines and never reach the market-data cache or the windows' dispatch.

#include "session/Client.h"

#include <cstdio>

#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"

namespace {

// The record when the frame holds all of it, else null.
template <class T>
const T* Whole(const CMessage* message)
{
    return message->size >= static_cast<int32_t>(sizeof(T)) ? static_cast<const T*>(message) : nullptr;
}

constexpr COLORREF kLocateOrderColor = 0xFFFFFF;
constexpr COLORREF kLocatedColor = 0xFF7F00;
constexpr COLORREF kNotLocatedColor = 0x32FF;

}  // namespace

void Client::OnLocateReply(const CMessage* message)
{
    const std::string symbol(message->Symbol());
    char line[300];
    switch (message->type) {
    case M_ORDER: {
        const auto* order = Whole<CMsgOrder>(message);
        if (!order || order->status != 2)
            return;
        std::snprintf(line, sizeof(line), "Locate Stock: Received %d Shares of '%s' Order", order->quantity,
                      symbol.c_str());
        AddTickerLine(line, kLocateOrderColor);
        return;
    }
    case M_EXECUTION: {
        const auto* execution = Whole<CMsgExecution>(message);
        if (!execution || execution->quantity == 0)
            return;
        OnLocateExecution(*execution);
        std::snprintf(line, sizeof(line), "Locate Stock: Located %d Shares of '%s'", execution->quantity,
                      symbol.c_str());
        AddTickerLine(line, kLocatedColor);
        // The trader views keep the located shares on a page of their own.
        WindowLocateExecution located{message};
        CWindowEvents::DeliverToEach(openWindows, located);
        return;
    }
    case M_REJECT: {
        const auto* reject = Whole<CMsgReject>(message);
        if (!reject)
            return;
        // A priced reject can be sent again with slippage from the main window, which owns the copy.
        if (reject->price != 0 && mainWindow)
            mainWindow->PostMessage(WM_LOCATE_REJECT, reinterpret_cast<WPARAM>(this),
                                    std::make_unique<CMsgReject>(*reject));
        std::snprintf(line, sizeof(line), "Locate Stock: Could NOT Locate %d Shares of '%s' - Reason: %s",
                      reject->quantity, symbol.c_str(), std::string(FieldText(reject->reason)).c_str());
        AddTickerLine(line, kNotLocatedColor);
        return;
    }
    default:
        return;
    }
}
