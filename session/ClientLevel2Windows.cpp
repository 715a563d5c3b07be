// The session's side of the Level 2 windows: what it keeps for them (the imbalance details, the last
// deactivated one, the current one), how it reaches them (position changes, the trading phase, their repaint
// rate in the CPU conservation mode, their accounts), and records handed to the server thread as received ones.

#include "session/Client.h"

#include "session/CBaseDlg.h"
#include "session/CSessionServerThread.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include <algorithm>

namespace {

// Hands the event to every open window on the interface thread, each only while it still exists.
template <class Event>
void DeliverToLive(const std::vector<CBaseDlg*>& windows, Event& event)
{
    const auto handlers = CWindowEvents::ForWindows<Event>();
    for (CBaseDlg* w : windows)
        CBaseDlg::WithLiveObject(w, [&] {
            if (w->IsAlive())
                handlers.Deliver(*w, event);
        });
}

}  // namespace

bool Client::FindImbalanceEx(const std::string& symbol, CMsgImbalanceDetailRec& out)
{
    CSingleLock lock(objectLock);
    auto it = imbalancesEx.find(symbol);
    if (it == imbalancesEx.end())
        return false;
    out = it->second;
    return true;
}

void Client::RefreshLevel2Symbol(const std::string& symbol)
{
    const auto handlers = CWindowEvents::ForWindows<WindowPositionChanged>();
    if (!handlers)
        return;
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows) {
        if (!w->IsAlive() || w->IsClosing())
            continue;
        WindowPositionChanged changed{symbol};
        handlers.Deliver(*w, changed);
    }
}

void Client::ReloadLevel2WindowsOnPhase()
{
    if (preMarket.load() && !preMarketReloaded.load())
        preMarketReloaded.store(true);
    else if (afterHours.load() && !afterHoursReloaded.load())
        afterHoursReloaded.store(true);
    else
        return;
    TradingPhaseReached reached;
    CWindowEvents::Publish(*this, reached);
}

void Client::SetLastDeactivatedLevel2(CBaseDlg* window)
{
    CSingleLock lock(objectLock);
    lastLevel2Window = window;
}

void Client::ClearLastDeactivatedLevel2(CBaseDlg* window)
{
    CSingleLock lock(objectLock);
    if (lastLevel2Window == window)
        lastLevel2Window = nullptr;
}

bool Client::PostRecordAsReceived(MessagePtr record, int kind)
{
    CSessionServerThread* thread = liveServerThread.load();
    if (!record || !thread || thread->HasEnded())
        return false;
    thread->PostDispatch(std::move(record), kind);
    return true;
}

void Client::SetLevel2WindowsRefresh(int period)
{
    PostToUi([this, period] {
        std::vector<CBaseDlg*> windows;
        {
            CSingleLock lock(objectLock);
            windows.assign(openWindows.begin(), openWindows.end());
        }
        WindowRefreshRateChanged changed{period};
        DeliverToLive(windows, changed);
    });
}

void Client::ReloadLevel2Accounts()
{
    PostToUi([this] {
        std::vector<CBaseDlg*> windows;
        {
            CSingleLock lock(objectLock);
            windows.assign(openWindows.begin(), openWindows.end());
        }
        WindowAccountsChanged changed;
        DeliverToLive(windows, changed);
    });
}

CBaseDlg* Client::GetCurrentLevel2Window()
{
    CSingleLock lock(objectLock);
    if (!lastLevel2Window)
        return nullptr;
    const bool open = std::find(openWindows.begin(), openWindows.end(), lastLevel2Window) != openWindows.end();
    return open && lastLevel2Window->IsAlive() ? lastLevel2Window : nullptr;
}
