// Client: the session-wide hotkey commands (cancels and the ticker's modes for the current symbol),
// looked up in the key map's global context before a window handles a key.

#include "session/Client.h"

#include "hotkeys/CKeyMap.h"
#include "protocol/NameTables.h"
#include "session/CBaseDlg.h"
#include "session/WindowKinds.h"
#include "settings/ProfileSettings.h"

namespace {

constexpr uint32_t kRepeatBit = 0x40000000u;

}  // namespace

void Client::SetCurrentSymbol(const std::string& symbol, int)
{
    if (symbol.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(textLock);
        currentSymbol = symbol;
    }
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    for (CBaseDlg* w : windows)
        if (w->IsAlive())
            w->SetSymbol(symbol);
}

std::string Client::GetCurrentSymbol() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return currentSymbol;
}

int Client::GetTickerMode(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(textLock);
    auto it = tickerModes.find(symbol);
    return it == tickerModes.end() ? settings->layout.trading.positionManagerFilter : it->second;
}

void Client::CancelByAge(bool newest)
{
    const std::string symbol = GetCurrentSymbol();
    const int32_t serverId = newest ? GetNewestOrderId(symbol) : GetOldestOrderId(symbol);
    if (serverId == 0)
        return;
    CMsgOrder order;
    if (!GetOpenOrder(serverId, order))
        return;
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->serverId = serverId;
    SetFieldTrimmed(cancel->reference, FieldText(order.reference).substr(0, 15));
    ForEachOpenWindow(WT_TRADER_VIEW, [&](CBaseDlg* w) { w->OnMessage(cancel.get()); });
    // The line names the cancelled order itself.
    const char* feed = GetFeedName(order.market);
    char line[400];
    std::snprintf(line, sizeof(line), "***** <%s> Key Pressed (Client -> OnKey()) - Cancel Order: %s %d of %s at %.4f on %s *****",
                  newest ? "Cancel Last Order" : "Cancel Oldest Order", GetPositionSideName(order.side, true),
                  order.quantity, std::string(order.Symbol()).c_str(), static_cast<double>(order.price),
                  feed ? feed : "None");
    WriteLog(line);
    SendMsg(MakeMessagePtr(cancel.release()), 0);
}

int Client::OnKey(UINT, UINT keyData, UINT modifiers, CBaseDlg*)
{
    const uint16_t keyCode = KeyCodeFromLParam(keyData & ~kRepeatBit);
    const int command = static_cast<int>(settings->layout.keyMap.GetCommand(keyCode, static_cast<uint16_t>(modifiers), 0));
    if (command == 0)
        return 0;
    if ((keyData & kRepeatBit) && command != 620 && command != 621)
        return 0;
    auto setMode = [&](int mode, const char* format) {
        const std::string symbol = GetCurrentSymbol();
        {
            std::lock_guard<std::mutex> lock(textLock);
            tickerModes[symbol] = mode;
        }
        char text[120];
        std::snprintf(text, sizeof(text), format, symbol.c_str());
        AddTickerLine(text, 0xFFFFFF);
    };
    switch (command) {
    case 601:
        CancelByAge(false);
        return 1;
    case 602:
        CancelByAge(true);
        return 1;
    case 604:
        WriteLog("***** <Cancel All Orders> Key Pressed (Client -> OnKey() -> CancelAllOpenOrders()) *****");
        CancelAllOpenOrders();
        return 1;
    case 632:
        setMode(1, "%s: Showing inside changes only");
        return 1;
    case 633:
        setMode(2, "%s: Showing inside moves");
        return 1;
    case 634:
        setMode(3, "%s: Showing all ticks");
        return 1;
    case 642:
        WriteLog("<Cancel All Buy Orders> Key Pressed (Client -> OnKey())");
        CancelBuySellOrders(1, std::string());
        return 1;
    case 643:
        WriteLog("<Cancel All Sell Orders> Key Pressed (Client -> OnKey())");
        CancelBuySellOrders(2, std::string());
        return 1;
    default:
        return 0;
    }
}
