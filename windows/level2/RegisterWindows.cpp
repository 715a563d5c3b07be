// The Level 2 window's maker, registered with the session's window factory, and the maker of the
// market-maker dialogs the settings page opens.

#include <strings.h>

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/MarketMakerDialogMaker.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CMMSelectDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kLevel2DlgKind{
    .type = WT_LEVEL2, .className = "CLevel2Dlg", .menuId = IDM_MARKET_MAKER};

}  // namespace

void RegisterWindows_level2()
{
    RegisterWindowKind(kLevel2DlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CLevel2Dlg(facets, settings);
    });
    // The page owns these: made without a window owner, they never free themselves.
    SetMarketMakerDialogMaker([](MM_DIALOG kind, PROFILE_SETTINGS& settings, CWnd* parent) -> CDialog* {
        const CMMSelectDlg::Kind k = kind == MM_DIALOG::Lowercase ? CMMSelectDlg::kLowercase
                                     : kind == MM_DIALOG::Color   ? CMMSelectDlg::kColor
                                     : kind == MM_DIALOG::Underline ? CMMSelectDlg::kUnderline
                                                                    : CMMSelectDlg::kHide;
        CMMSelectDlg* dialog = NewMarketMakerDialog(k, settings, nullptr, parent);
        if (!dialog->Create(CMMSelectDlg::TemplateOf(k), parent)) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowRelogin& e) {
        // The window's symbol is subscribed again; its snapshot comes with the reply.
        level2.SubscribeSymbol(level2.GetLevel2Symbol());
        e.ownSymbols = true;
    });
    // The book marks only the orders of the day shown: a server restart or a link to another trader
    // takes the old day's away.
    CWindowEvents::SubscribeWindow<WindowServerRecordsErased, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowServerRecordsErased&) {
        level2.DropOwnOrders();
    });
    CWindowEvents::SubscribeWindow<WindowTradingDataErased, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowTradingDataErased&) {
        level2.DropOwnOrders();
    });
    CWindowEvents::SubscribeWindow<WindowPositionChanged, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowPositionChanged& e) {
        if (level2.ShowsPositionLine() && strcasecmp(level2.GetLevel2Symbol().c_str(), e.symbol.c_str()) == 0)
            level2.UpdatePositionLine();
    });
    CWindowEvents::Subscribe<TradingPhaseReached>(WT_LEVEL2, [](ISessionWindows& windows, TradingPhaseReached&) {
        windows.ForEachWindowOf<CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2) {
            level2.LoadSymbol(level2.GetLevel2Symbol(), true, false);
        });
    });
    CWindowEvents::SubscribeWindow<WindowRefreshRateChanged, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowRefreshRateChanged& e) {
        level2.SetRefreshRate(e.period);
    });
    CWindowEvents::SubscribeWindow<WindowAccountsChanged, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowAccountsChanged&) {
        level2.ReloadAccounts();
    });
    CWindowEvents::Subscribe<ColorsChanged>(WT_LEVEL2, [](ISessionWindows& windows, ColorsChanged&) {
        windows.ForEachWindowOf<CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2) {
            level2.ApplyListColors();
        });
    });
    // The click sheet is a pop-up of its own: hidden with the window, back if it was up.
    CWindowEvents::SubscribeWindow<WindowShownWithAll, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowShownWithAll& e) {
        level2.ShowClickSheet(e.show ? 1 : 0);
    });
    // A linked symbol is loaded (the order box unlocked first when the symbol changes).
    CWindowEvents::SubscribeWindow<WindowSymbolLinked, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowSymbolLinked& e) {
        if (strcasecmp(level2.GetLevel2Symbol().c_str(), e.symbol.c_str()) != 0)
            level2.SetOrderBoxOption(0);
        level2.LoadSymbol(e.symbol, true, false);
        if (e.focus)
            level2.SetFocus();
    });
    CWindowEvents::SubscribeWindow<WindowOtherActivated, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowOtherActivated&) {
        level2.ResetPendingOrder();
    });
    // The next/previous Level 2 window keys hop among the Level 2 windows.
    CWindowEvents::SubscribeWindow<WindowHopLeft, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowHopLeft&) {
        level2.ResetAfterHop();
    });
    CWindowEvents::SubscribeWindow<WindowHopReached, CLevel2Dlg>(WT_LEVEL2, [](CLevel2Dlg& level2, WindowHopReached&) {
        level2.ShowClickSheet(1);
    });
}
