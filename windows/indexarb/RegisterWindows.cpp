// The makers of the index arbitrage window and the Replace window.

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CReplaceDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kIndexArbDlgKind{
    .type = WT_INDEX_ARB, .className = "CIndexArbDlg",
    .menuId = IDM_INDEX_ARB, .singleInstance = true, .hiddenUnlessShown = true};
constexpr WINDOW_KIND kReplaceDlgKind{
    .type = WT_REPLACE, .className = "CReplaceDlg", .arg = 0x10000, .singleInstance = true};

}  // namespace

void RegisterWindows_indexarb()
{
    RegisterWindowKind(kIndexArbDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndexArbDlg(facets, settings);
    });
    RegisterWindowKind(kReplaceDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CReplaceDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, CIndexArbDlg>(
        WT_INDEX_ARB, [](CIndexArbDlg& arbitrage, WindowServerRecordsErased&) { arbitrage.EmptyServerRows(); });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CIndexArbDlg>(
        WT_INDEX_ARB, [](CIndexArbDlg& arbitrage, WindowTradingDataErased&) { arbitrage.EmptyServerRows(); });
    CWindowEvents::SubscribeWindow<WindowAccountsChanged, CIndexArbDlg>(
        WT_INDEX_ARB, [](CIndexArbDlg& arbitrage, WindowAccountsChanged&) { arbitrage.ReloadCustOrderAccounts(); });
    CWindowEvents::Subscribe<ExecutionBooked>(WT_INDEX_ARB, [](ISessionWindows& windows, ExecutionBooked& e) {
        if (auto* arbitrage = windows.FindWindowOf<CIndexArbDlg>(WT_INDEX_ARB)) {
            // The window queues its own copy: a disconnect empties the session's map while the copy waits.
            arbitrage->QueueExecution(e.execution);
            arbitrage->PostMessage(WM_INDEX_ARB_EXECUTION, 0, 0);
        }
    });
}
