// Client: what the session keeps for the Level 2 windows and how it reaches them.

#include "session/Client.h"
#include "session/ILevel2Dialog.h"

#include "session/CBaseDlg.h"
#include "session/WindowKinds.h"

#include <strings.h>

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
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows) {
        if (w->GetWindowId() != WT_LEVEL2 || !w->IsAlive() || w->IsClosing())
            continue;
        auto* level2 = dynamic_cast<ILevel2Dialog*>(w);
        if (level2 && level2->ShowsPositionLine() && strcasecmp(level2->GetLevel2Symbol().c_str(), symbol.c_str()) == 0)
            level2->UpdatePositionLine();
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
    ForEachOpenWindow(WT_LEVEL2, [](CBaseDlg* w) {
        if (auto* level2 = dynamic_cast<ILevel2Dialog*>(w))
            level2->LoadSymbol(level2->GetLevel2Symbol(), true, false);
    });
}

void Client::ForEachLevel2Window(const std::function<void(CBaseDlg*)>& fn)
{
    ForEachOpenWindow(WT_LEVEL2, fn);
}
