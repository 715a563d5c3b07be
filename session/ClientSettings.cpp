// The Settings command and what the settings sheet asks of the session.

#include "session/CMainDlg.h"
#include "session/Client.h"
#include "session/CBaseDlg.h"
#include "session/CSessionSettingsHost.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/SettingsCommand.h"

namespace {
// The entitlement whose bit 0x20 in a login reply takes the address-edit permission away.
constexpr int kAddressEditEntitlement = 8;
}  // namespace

std::string Client::GetProfilePath() const
{
    if (profileMode == 0)
        return profileFolder + "Profile.ini";
    if (profileMode == 1)
        return settings->profileDirectory + "\\" + GetUserName() + "\\Profile.ini";
    return std::string();
}

bool Client::CanEditAddresses() const { return GetEntitlement(kAddressEditEntitlement); }

void Client::RefreshQuoteWindows()
{
    ColorsChanged changed;
    CWindowEvents::Publish(*this, changed);
}

int Client::ShowSettings()
{
    CSessionSettingsHost host(*this);
    const std::string path = GetProfilePath();
    const SETTINGS_COMMAND_RESULT result = RunSettingsSheet(host, mainWindow, path);
    if (!result.accepted)
        return 1;
    if (!path.empty() && !result.saved)
        ReportProfileSaveFailure(path, result.saveError);
    // Interface thread: windows are deleted only here, so the copy stays good while they refresh.
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        for (CBaseDlg* w : openWindows)
            if (w->IsAlive() && !w->IsClosing())
                windows.push_back(w);
    }
    for (CBaseDlg* w : windows)
        w->Refresh();
    // The windows that show P&L take a new "Commission" from the settings.
    const auto handlers = CWindowEvents::ForWindows<WindowSettingsAccepted>();
    for (CBaseDlg* w : windows) {
        WindowSettingsAccepted accepted;
        handlers.Deliver(*w, accepted);
    }
    if (result.commissionChanged) {
        CommissionChanged changed;
        CWindowEvents::Publish(*this, changed);
    }
    return 1;
}
