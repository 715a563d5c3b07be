// Client: the session-wide hotkey commands (cancels and the ticker's modes for the current symbol),
// looked up in the key map's global context before a window handles a key.

#include "session/Client.h"
#include "foundation/PriceText.h"
#include "session/ESignalEventListener.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "protocol/NameTables.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/ProfileSettings.h"

namespace {

// Bit 30 of a Windows key message's lParam: set when the key was already down, which marks an
// auto-repeat.
constexpr uint32_t kRepeatBit = 0x40000000u;

}  // namespace

// Stores the symbol first, then tells the open windows, so a window that asks for the current
// symbol while handling SetSymbol gets the new one. An empty symbol changes nothing.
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
        // The list is copied under the lock and walked after its release. SetSymbol then runs
        // without objectLock held, and a window opened or closed meanwhile cannot invalidate the
        // loop's iterators.
        windows.assign(openWindows.begin(), openWindows.end());
    }
    for (CBaseDlg* w : windows)
        if (w->IsAlive())
            w->SetSymbol(symbol);
}

// Takes textLock, which is not recursive, so calling this with textLock already held would
// deadlock.
std::string Client::GetCurrentSymbol() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return currentSymbol;
}

// A mode chosen by hotkey for this symbol overrides the layout's filter. OnKey stores those modes
// as 1, 2 or 3.
int Client::GetTickerMode(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(textLock);
    auto it = tickerModes.find(symbol);
    return it == tickerModes.end() ? settings->layout.trading.positionManagerFilter : it->second;
}

// Cancels one order of the current symbol. It quietly does nothing when no order id is found (0)
// or when the order can no longer be fetched as open.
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
    cancel->userId = traderId.load();  // the trader views keep only their trader's records
    cancel->status = 0;
    cancel->serverId = serverId;
    // The order's reference is cut to its first 15 characters before it goes into the cancel.
    SetFieldTrimmed(cancel->reference, FieldText(order.reference).substr(0, 15));
    // Has to come before the send below, which gives up the message: after release() the pointer
    // is null and could not be dereferenced here.
    ShowCancel(GetCancelWindows(), *cancel);
    // The line names the cancelled order itself.
    const char* feed = GetFeedName(order.market);
    char line[400];
    std::snprintf(line, sizeof(line), "***** <%s> Key Pressed (Client -> OnKey()) - Cancel Order: %s %d of %s at %.4f on %s *****",
                  newest ? "Cancel Last Order" : "Cancel Oldest Order", GetPositionSideName(order.side, true),
                  order.quantity, std::string(order.Symbol()).c_str(), ShownPriceValue(order.price),
                  feed ? feed : "None");
    WriteLog(line);
    // release() hands ownership to the message pointer, so the cancel must not be touched after
    // this line.
    SendMsg(MakeMessagePtr(cancel.release()), 0);
}

// Returns 1 when the key was consumed and 0 when it was not: no command bound, an ignored repeat,
// no window to hop to, or a command not handled here.
int Client::OnKey(UINT, UINT keyData, UINT modifiers, CBaseDlg* window)
{
    // The repeat bit is masked out so that a held key maps to the same key code as its first
    // press.
    const uint16_t keyCode = KeyCodeFromLParam(keyData & ~kRepeatBit);
    const int command = static_cast<int>(settings->layout.keyMap.GetCommand(keyCode, static_cast<uint16_t>(modifiers), 0));
    if (command == 0)
        return 0;
    // Only the two window hops may repeat while a key is held. Without this, holding the
    // cancel-last key would go on cancelling one order after another.
    if ((keyData & kRepeatBit) && command != CMD_NEXT_MM_DIALOG && command != CMD_PREVIOUS_MM_DIALOG)
        return 0;
    // Records the mode for the current symbol, where GetTickerMode finds it, and confirms it in
    // the ticker. The symbol is fetched before the lock because GetCurrentSymbol takes the same
    // mutex. The format must contain exactly one %s.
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
    case CMD_CANCEL_OLDEST_ORDER:
        CancelByAge(false);
        return 1;
    case CMD_CANCEL_LAST_ORDER:
        CancelByAge(true);
        return 1;
    case CMD_CANCEL_ALL_ORDERS:
        WriteLog("***** <Cancel All Orders> Key Pressed (Client -> OnKey() -> CancelAllOpenOrders()) *****");
        CancelAllOpenOrders();
        return 1;
    case CMD_INSIDE_CHANGES:
        setMode(1, "%s: Showing inside changes only");
        return 1;
    case CMD_INSIDE_MOVES:
        setMode(2, "%s: Showing inside moves");
        return 1;
    case CMD_ALL_TICKS:
        setMode(3, "%s: Showing all ticks");
        return 1;
    case CMD_CANCEL_ALL_BUY_ORDERS:
        WriteLog("<Cancel All Buy Orders> Key Pressed (Client -> OnKey())");
        CancelBuySellOrders(1, std::string());
        return 1;
    case CMD_CANCEL_ALL_SELL_ORDERS:
        WriteLog("<Cancel All Sell Orders> Key Pressed (Client -> OnKey())");
        CancelBuySellOrders(2, std::string());
        return 1;
    case CMD_NEXT_MM_DIALOG:
    case CMD_PREVIOUS_MM_DIALOG: {
        const bool next = command == CMD_NEXT_MM_DIALOG;
        // The search also tells the window being left that the hop has moved on, so that notice
        // comes before the target's WindowHopReached below. With a single such window open, the
        // target can be the same window, which then gets both in that order.
        CBaseDlg* target = next ? FindNextLevel2Window(window) : FindPrevLevel2Window(window);
        if (!target)
            return 0;
        WindowHopReached reached;
        CWindowEvents::Deliver(*target, reached);
        target->SetFocus();
        const std::string from = window ? window->GetSymbol() : std::string();
        const std::string to = target->GetSymbol();
        char line[200];
        std::snprintf(line, sizeof(line),
                      next ? "***** <Next MM> Key Pressed - current MM symbol %s, next MM symbol %s *****"
                           : "***** <Prev MM> Key Pressed - current MM symbol %s, prev MM symbol %s *****",
                      from.c_str(), to.c_str());
        WriteLog(line);
        return 1;
    }
    case CMD_TOGGLE_WINDOW_CAPTION: {
        // The active tool window's caption switches; the active window keeps the focus.
        CBaseDlg* active = window && window->IsActive() ? window : nullptr;
        if (!active) {
            std::vector<CBaseDlg*> windows;
            {
                CSingleLock lock(objectLock);
                windows.assign(openWindows.begin(), openWindows.end());
            }
            if (mainWindow)
                windows.push_back(mainWindow);
            for (CBaseDlg* w : windows)
                if (w->IsAlive() && w->IsActive()) {
                    active = w;
                    break;
                }
        }
        if (active) {
            active->ShowCaption(active->IsCaptionShown() ? FALSE : TRUE);
            active->SetFocus();
        }
        return 1;
    }
    case CMD_MAIN_DIALOG:
        if (mainWindow)
            mainWindow->BringWindowToTop();
        return 1;
    case CMD_SET_PERSONAL_STOCK_SORTER_FOCUS:
    case CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS:
        // A null result also covers the case where CycleWindows has just created the window, so a
        // new window is not raised or reordered here.
        if (CBaseDlg* sorter = CycleWindows(command, window)) {
            sorter->BringWindowToTop();
            // The zero coordinates and sizes are ignored because of SWP_NOMOVE and SWP_NOSIZE;
            // only the stacking order changes.
            if (command == CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS)
                sorter->SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        return 1;
    case CMD_SET_TRADER_VIEW_FOCUS:
        if (CBaseDlg* view = CycleWindows(command, window)) {
            view->ShowWindow(SW_SHOWNORMAL);
            view->SetFocus();
        }
        return 1;
    default:
        return 0;
    }
}

// Passes a symbol from one window to those linked with it. Group 0 means unlinked, and a source
// without settings sends nothing.
void Client::LinkSymbol(const std::string& symbol, CBaseDlg* source, bool focus)
{
    if (!source || symbol.empty() || !source->GetSettings())
        return;
    const int32_t group = source->GetSettings()->linkId;
    if (group == 0)
        return;
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    // Collected once, before the loop, and reused for each window.
    const auto handlers = CWindowEvents::ForWindows<WindowSymbolLinked>();
    for (CBaseDlg* w : windows) {
        if (w == source || !w->IsAlive() || !w->GetSettings())
            continue;
        const int32_t wGroup = w->GetSettings()->linkId;
        // Group 11 receives from every linked group but does not send to them all. A source in
        // group 3 reaches windows in 3 and 11, not 4, while a source in 11 reaches only others in
        // 11.
        if (wGroup != group && wGroup != 11)
            continue;
        // A window of the source's own kind takes the symbol only as a member of "all" from another group.
        if (w->GetWindowId() == source->GetWindowId() && !(wGroup == 11 && wGroup != group))
            continue;
        // A kind that loads a linked symbol its own way answers the event.
        WindowSymbolLinked linked{symbol, focus};
        // The plain LinkSymbol call is the fallback when no handler answers. It carries only the
        // symbol; the focus wish travels only in the event.
        if (!handlers.Deliver(*w, linked))
            w->LinkSymbol(symbol);
    }
    if (vendorLink && group >= 1 && group <= 11)
        vendorLink->LinkSymbol(symbol, group);
}

// Has no source window, so windows of every kind in the group take the symbol. It raises no
// WindowSymbolLinked event and does not inform vendorLink. A group of -1 is treated as 11, which
// reaches only windows in group 11.
void Client::LinkSymbolToGroup(const std::string& symbol, int group)
{
    if (group == -1)
        group = 11;
    if (symbol.empty() || group == 0)
        return;
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    for (CBaseDlg* w : windows)
        if (w->IsAlive() && w->GetSettings() && (w->GetSettings()->linkId == group || w->GetSettings()->linkId == 11))
            w->LinkSymbol(symbol);
}

// Finds the hop target in the order of openWindows, wrapping at the end. With A, B, C open, next
// from B gives C and next from C gives A. Going back searches the reversed copy by the same code,
// so previous from B gives A.
CBaseDlg* Client::FindLevel2Window(CBaseDlg* window, bool next)
{
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    if (!next)
        std::reverse(windows.begin(), windows.end());
    // The windows hopped among are those whose kind answers the hop.
    const auto hop = CWindowEvents::ForWindows<WindowHopReached>();
    auto isLevel2 = [&hop](CBaseDlg* w) { return w->IsAlive() && hop.Answers(*w); };
    const bool fromLevel2 = window && hop.Answers(*window);
    // Coming from another kind of window, the hop returns to the one last left, whatever the
    // direction. The remembered pointer is only compared with the open windows, so one that has
    // closed is not found and the search goes on.
    if (!fromLevel2 && lastLevel2Window && std::find(windows.begin(), windows.end(), lastLevel2Window) != windows.end())
        return lastLevel2Window;
    auto at = std::find(windows.begin(), windows.end(), window);
    if (fromLevel2) {
        WindowHopLeft left;
        CWindowEvents::Deliver(*window, left);
        lastLevel2Window = window;
    }
    if (at != windows.end()) {
        auto after = std::find_if(std::next(at), windows.end(), isLevel2);
        if (after != windows.end())
            return *after;
        // The wrap-around range runs from the start up to and including the current window, so a
        // lone window finds itself. A miss returns the end of that range, not windows.end(), which
        // is why the check compares with std::next(at).
        auto before = std::find_if(windows.begin(), std::next(at), isLevel2);
        return before != std::next(at) ? *before : nullptr;
    }
    auto any = std::find_if(windows.begin(), windows.end(), isLevel2);
    return any != windows.end() ? *any : nullptr;
}

CBaseDlg* Client::FindNextLevel2Window(CBaseDlg* window)
{
    return FindLevel2Window(window, true);
}

CBaseDlg* Client::FindPrevLevel2Window(CBaseDlg* window)
{
    return FindLevel2Window(window, false);
}

// From a window of the wanted kind, moves to the next one, wrapping to the first, which may be the
// same window. From elsewhere it returns the one FindDialog gives, or opens a new window if there
// is none. Null therefore means either that nothing answered or that a window was just requested.
CBaseDlg* Client::CycleWindows(int command, CBaseDlg* window)
{
    // The kind the key brings up says so; a key no kind answers does nothing.
    WindowKindForKey kind{command};
    CWindowEvents::Publish(*this, kind);
    const uint32_t type = kind.windowType;
    if (type == 0)
        return nullptr;
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    auto ofType = [type](CBaseDlg* w) { return w->IsAlive() && w->GetWindowId() == type; };
    if (window && window->GetWindowId() == type) {
        auto at = std::find(windows.begin(), windows.end(), window);
        if (at != windows.end()) {
            auto after = std::find_if(std::next(at), windows.end(), ofType);
            if (after != windows.end())
                return *after;
        }
        auto first = std::find_if(windows.begin(), windows.end(), ofType);
        return first != windows.end() ? *first : nullptr;
    }
    if (CBaseDlg* first = FindDialog(type))
        return first;
    // Only the kind is set; everything else in the new window's settings keeps the WINDOW_SETTINGS
    // defaults.
    WINDOW_SETTINGS fresh;
    fresh.windowId = type;
    CreateDialog(fresh, TRUE);
    return nullptr;
}
