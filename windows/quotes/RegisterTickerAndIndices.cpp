// The makers of the ticker (134), the personal ticker (1026) and the indices window (1024).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionFacets.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/CTickerPersonalDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kTickerDlgKind{
    .type = WT_TICKER, .className = "CTickerDlg",
    .menuId = IDM_TICKER, .menuShowsOpenOne = true, .wants = WANTS_TICKER_LINES};
constexpr WINDOW_KIND kTickerPersonalDlgKind{
    .type = WT_PERSONAL_TICKER, .className = "CTickerPersonalDlg",
    .menuId = IDM_PERSONAL_TICKER, .wants = WANTS_PERSONAL_TICKER_LINES};
constexpr WINDOW_KIND kIndicesDlgKind{
    .type = WT_INDICES, .className = "CIndicesDlg", .menuId = IDM_INDICES, .menuShowsOpenOne = true};

}  // namespace

void RegisterTickerAndIndices()
{
    RegisterWindowKind(kTickerDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTickerDlg(facets, settings);
    });
    RegisterWindowKind(kTickerPersonalDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTickerPersonalDlg(facets, settings);
    });
    RegisterWindowKind(kIndicesDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicesDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_INDICES, [](CBaseDlg& w, WindowRelogin& e) {
        w.Refresh();
        e.ownSymbols = true;
        e.resent = true;
    });
    // The indices subscribe only while the chart connection is logged in.
    CWindowEvents::SubscribeWindow<WindowChartLoggedIn>(WT_INDICES, [](CBaseDlg& w, WindowChartLoggedIn& e) {
        w.OnMessage(e.notice);
    });
    // The session hands these to the first open ticker, under its object lock.
    CWindowEvents::SubscribeWindow<TickerLine, CTickerDlg>(WT_TICKER, [](CTickerDlg& ticker, TickerLine& e) {
        ticker.AddMessage(e.text, &e.color, e.admin, e.time);
    });
    CWindowEvents::SubscribeWindow<PhantomPositionChanged, CTickerDlg>(WT_TICKER, [](CTickerDlg& ticker, PhantomPositionChanged& e) {
        ticker.UpdatePhantomPosition(e.symbol, e.shown, e.clearAll);
    });
    // The ticker keeps the phantom symbols in its own settings record.
    CWindowEvents::SubscribeWindow<PhantomPositionsStored, CTickerDlg>(WT_TICKER, [](CTickerDlg& ticker, PhantomPositionsStored& e) {
        if (e.load)
            ticker.LoadPhantomPositions(false);
        else
            ticker.SavePhantomPositions();
    });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CTickerDlg>(WT_TICKER, [](CTickerDlg& ticker, WindowTradingDataErased&) {
        ticker.ClearAll();
    });
    // Every open personal ticker is offered the line; it keeps the lines of its chosen symbols.
    CWindowEvents::SubscribeWindow<PersonalTickerLine, CTickerPersonalDlg>(WT_PERSONAL_TICKER, [](CTickerPersonalDlg& personal, PersonalTickerLine& e) {
        personal.AddMessage(e.symbol, e.text, &e.color);
    });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CTickerPersonalDlg>(WT_PERSONAL_TICKER, [](CTickerPersonalDlg& personal, WindowTradingDataErased&) {
        personal.ClearAll();
    });
}
