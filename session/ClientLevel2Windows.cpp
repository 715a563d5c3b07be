// The session's side of the Level 2 windows: the last deactivated one, their repaint rate in the CPU
// conservation mode, their accounts, and records handed to the server thread as received ones.

#include "session/Client.h"

#include "session/CBaseDlg.h"
#include "session/CSessionServerThread.h"
#include "session/ILevel2Dialog.h"
#include "session/WindowKinds.h"

#include <algorithm>

namespace {

// Runs fn for every open Level 2 window on the interface thread, each only while it still exists.
template <class Fn>
void ForEachLevel2(const std::vector<CBaseDlg*>& windows, Fn fn)
{
    for (CBaseDlg* w : windows)
        CBaseDlg::WithLiveObject(w, [&] {
            if (w->IsAlive() && w->GetWindowId() == WT_LEVEL2)
                if (auto* level2 = dynamic_cast<ILevel2Dialog*>(w))
                    fn(*level2);
        });
}

}  // namespace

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
        ForEachLevel2(windows, [period](ILevel2Dialog& w) { w.SetRefreshRate(period); });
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
        ForEachLevel2(windows, [](ILevel2Dialog& w) { w.ReloadAccounts(); });
    });
}
