// The Settings command and what the settings sheet asks of the session.

#include "session/CMainDlg.h"
#include "session/Client.h"
#include "session/ILevel2Dialog.h"
#include "session/IPnLBar.h"
#include "session/ITraderView.h"
#include "session/IVenueBook.h"
#include "session/CSessionSettingsHost.h"
#include "session/WindowKinds.h"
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
    ForEachOpenWindow(WT_LEVEL2, [](CBaseDlg* w) {
        if (auto* level2 = dynamic_cast<ILevel2Dialog*>(w))
            level2->ApplyListColors();
    });
    for (uint32_t type : {uint32_t(WT_ECN_BOOK), uint32_t(WT_NYSE_OPEN_BOOK)})
        ForEachOpenWindow(type, [](CBaseDlg* w) {
            if (auto* book = dynamic_cast<IVenueBook*>(w))
                book->ReloadColors();
        });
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
    // The P&L bars take a new "Commission" from the settings.
    for (CBaseDlg* w : windows)
        if (auto* bar = dynamic_cast<IPnLBar*>(w))
            bar->UpdatePnL(1, nullptr);
    if (result.commissionChanged)
        ForEachTraderView([](ITraderView* view) { view->UpdatePnL(1, nullptr); });
    return 1;
}
