// The blotter windows' makers: positions (132) and executions (130).

#include "hotkeys/CommandType.h"
#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/blotters/BlotterTemplates.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/OrdersTemplates.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/TraderViewTemplates.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kPositionsDlgKind{
    .type = WT_POSITIONS, .className = "CPositionsDlg", .menuId = IDM_POSITIONS, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kExecutionsDlgKind{
    .type = WT_EXECUTIONS, .className = "CExecutionsDlg", .menuId = IDM_EXECUTIONS, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kOrdersDlgKind{
    .type = WT_ORDERS, .className = "COrdersDlg", .arg = 0x10000, .menuId = IDM_ORDERS, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kOrderHistoryDlgKind{
    .type = WT_ORDER_HISTORY, .className = "COrderHistoryDlg", .menuId = IDM_ORDER_HISTORY, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kPnLBarDlgKind{
    .type = WT_PNL_BAR, .className = "CPnLBarDlg", .menuId = IDM_PNL_BAR, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kTraderViewKind{
    .type = WT_TRADER_VIEW, .className = "CTraderView", .menuId = IDM_TRADER_VIEW};

}  // namespace

void RegisterWindows_blotters()
{
    RegisterBlotterTemplates();
    RegisterWindowKind(kPositionsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPositionsDlg(facets, settings);
    });
    // After a relogin the server sends the day's orders and positions again: the rows start afresh.
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, CPositionsDlg>(
        WT_POSITIONS, [](CPositionsDlg& positions, WindowServerRecordsErased&) { positions.EmptyServerRows(); });
    // Erased data is erased here too (a link shows another trader's day): rows and totals go.
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CPositionsDlg>(
        WT_POSITIONS, [](CPositionsDlg& positions, WindowTradingDataErased&) { positions.EmptyTradingData(); });
    // The positions window shows the trader's orders and a cancel of every order as they go.
    CWindowEvents::Subscribe<OrderSending>(WT_POSITIONS, [](ISessionWindows& windows, OrderSending& e) {
        if (CBaseDlg* positions = windows.FindDialog(WT_POSITIONS)) {
            CMsgOrder copy(e.order);
            positions->OnMessage(&copy);
        }
    });
    CWindowEvents::Subscribe<AllOrdersCancelling>(WT_POSITIONS, [](ISessionWindows& windows, AllOrdersCancelling& e) {
        if (CBaseDlg* positions = windows.FindDialog(WT_POSITIONS))
            positions->OnMessage(&e.cancel);
    });
    RegisterWindowKind(kExecutionsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CExecutionsDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, CExecutionsDlg>(
        WT_EXECUTIONS, [](CExecutionsDlg& executions, WindowServerRecordsErased&) { executions.EmptyServerRows(); });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CExecutionsDlg>(
        WT_EXECUTIONS, [](CExecutionsDlg& executions, WindowTradingDataErased& e) {
            if (!e.executionsKept)
                executions.EmptyServerRows();
        });
    // Orders/Positions (131), order history (237), P&L bar (323).
    RegisterOrdersTemplates();
    RegisterWindowKind(kOrdersDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrdersDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, COrdersDlg>(
        WT_ORDERS, [](COrdersDlg& orders, WindowServerRecordsErased&) { orders.EmptyServerRows(); });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, COrdersDlg>(
        WT_ORDERS, [](COrdersDlg& orders, WindowTradingDataErased&) { orders.EmptyServerRows(); });
    RegisterWindowKind(kOrderHistoryDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderHistoryDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, COrderHistoryDlg>(
        WT_ORDER_HISTORY, [](COrderHistoryDlg& history, WindowServerRecordsErased&) { history.EmptyServerRows(); });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, COrderHistoryDlg>(
        WT_ORDER_HISTORY, [](COrderHistoryDlg& history, WindowTradingDataErased&) { history.EmptyServerRows(); });
    RegisterWindowKind(kPnLBarDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPnLBarDlg(facets, settings);
    });
    // Trader view (282) with its pages' and colours dialog's templates.
    RegisterTraderViewTemplates();
    RegisterWindowKind(kTraderViewKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        RegisterTraderViewTemplates();
        return new CTraderView(facets, settings);
    });
    // Another trader's order-side messages, the trader's cancels before they go and the located shares
    // reach the views as wire messages.
    CWindowEvents::SubscribeWindow<OtherTraderMessage>(WT_TRADER_VIEW, [](CBaseDlg& w, OtherTraderMessage& e) {
        if (e.orderSide)
            w.OnMessage(e.message);
    });
    CWindowEvents::SubscribeWindow<WindowCancelSending>(WT_TRADER_VIEW, [](CBaseDlg& w, WindowCancelSending& e) {
        w.OnMessage(&e.cancel);
    });
    CWindowEvents::SubscribeWindow<WindowLocateExecution>(WT_TRADER_VIEW, [](CBaseDlg& w, WindowLocateExecution& e) {
        w.OnMessage(e.message);
    });
    CWindowEvents::Subscribe<WindowKindForKey>(WT_TRADER_VIEW, [](ISessionWindows&, WindowKindForKey& e) {
        if (e.command == CMD_SET_TRADER_VIEW_FOCUS)
            e.windowType = WT_TRADER_VIEW;
    });
    // A view linked to another trader keeps its own caption; the others take the session's and lay
    // their pages out again.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking, CTraderView>(WT_TRADER_VIEW, [](CTraderView& view, WindowCaptionLinking& e) {
        e.ownCaption = view.IsLinked();
    });
    CWindowEvents::SubscribeWindow<WindowCaptionLinked, CTraderView>(WT_TRADER_VIEW, [](CTraderView& view, WindowCaptionLinked&) {
        view.RelayoutPages();
    });
    CWindowEvents::Subscribe<TradingDataErased>(WT_TRADER_VIEW, [](ISessionWindows& windows, TradingDataErased&) {
        windows.ForEachWindowOf<CTraderView>(WT_TRADER_VIEW, [](CTraderView& view) {
            view.ClearPages();
        });
    });
    // After a relogin the pages take the server's day as it reports it again.
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, CTraderView>(
        WT_TRADER_VIEW, [](CTraderView& view, WindowServerRecordsErased&) { view.ClearPages(); });
    // The P&L bar and the trader views take a new "Commission" from the settings.
    CWindowEvents::SubscribeWindow<WindowSettingsAccepted, CPnLBarDlg>(WT_PNL_BAR, [](CPnLBarDlg& bar, WindowSettingsAccepted&) {
        bar.UpdatePnL(1, nullptr);
    });
    CWindowEvents::Subscribe<CommissionChanged>(WT_TRADER_VIEW, [](ISessionWindows& windows, CommissionChanged&) {
        windows.ForEachWindowOf<CTraderView>(WT_TRADER_VIEW, [](CTraderView& view) {
            view.UpdatePnL(1, nullptr);
        });
    });
    CWindowEvents::Subscribe<PnLBaselinesReset>(WT_TRADER_VIEW, [](ISessionWindows& windows, PnLBaselinesReset&) {
        windows.ForEachWindowOf<CTraderView>(WT_TRADER_VIEW, [](CTraderView& view) {
            view.ResetPnL();
        });
    });
    // A view linked to another trader asks for that trader's data once it is open, and again after a
    // relogin (the server links per connection).
    CWindowEvents::SubscribeWindow<WindowOpened, CTraderView>(WT_TRADER_VIEW, [](CTraderView& view, WindowOpened&) {
        view.RequestTraderData();
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CTraderView>(WT_TRADER_VIEW, [](CTraderView& view, WindowRelogin& e) {
        view.RequestTraderData();
        e.resent = true;
    });
    // The sheet is a pop-up of its own: it follows the windows only when told.
    CWindowEvents::Subscribe<AllWindowsShown>(WT_TRADER_VIEW, [](ISessionWindows& windows, AllWindowsShown& e) {
        windows.ForEachWindowOf<CTraderView>(WT_TRADER_VIEW, [&e](CTraderView& view) {
            view.ShowSheet(e.show ? 1 : 0);
        });
    });
}
