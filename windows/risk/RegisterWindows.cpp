// The maker of the risk monitor (1035).

#include "session/CWindowEvents.h"
#include "session/ISessionConnection.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/risk/CRiskMonitorDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kRiskMonitorDlgKind{
    .type = WT_RISK_MONITOR, .className = "CRiskMonitorDlg", .menuId = IDM_RISK_MONITOR, .ownTaskbarButton = true};

}  // namespace

void RegisterWindows_risk()
{
    RegisterWindowKind(kRiskMonitorDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CRiskMonitorDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CRiskMonitorDlg>(WT_RISK_MONITOR, [](CRiskMonitorDlg& monitor, WindowRelogin& e) {
        // As its "Refresh": the trader list and then every trader's link; the server links per connection,
        // so without them the figures would stop.
        monitor.OnRefresh();
        e.resent = true;
    });
    CWindowEvents::SubscribeWindow<OtherTraderMessage, CRiskMonitorDlg>(WT_RISK_MONITOR, [](CRiskMonitorDlg& monitor, OtherTraderMessage& e) {
        monitor.QueueMessage(e.message);
    });
}
