// The order ticket (271), the single order line (210), dummy trades (175) and go flat (176).
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/CGoFlatDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kOrderEntryKind{
    .type = COrderEntry::kWindowType, .className = "COrderEntry", .menuId = 32999};
constexpr WINDOW_KIND kSingleOrderEntryDlgKind{
    .type = CSingleOrderEntryDlg::kWindowType, .className = "CSingleOrderEntryDlg",
    .menuId = 32888, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kDummyTradesDlgKind{
    .type = CDummyTradesDlg::kWindowType, .className = "CDummyTradesDlg"};
constexpr WINDOW_KIND kGoFlatDlgKind{
    .type = CGoFlatDlg::kWindowType, .className = "CGoFlatDlg", .singleInstance = true};

}  // namespace

void RegisterWindows_orderentry()
{
    RegisterWindowKind(kOrderEntryKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntry(client, settings);
    });
    // The ticket's title says itself as which trader or account it is linked.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking>(COrderEntry::kWindowType, [](CBaseDlg&, WindowCaptionLinking& e) {
        e.ownCaption = true;
    });
    RegisterWindowKind(kSingleOrderEntryDlgKind,
                        [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CSingleOrderEntryDlg(client, settings);
                        });
    RegisterWindowKind(kDummyTradesDlgKind,
                        [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CDummyTradesDlg(client, settings);
                        });
    RegisterWindowKind(kGoFlatDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CGoFlatDlg(client, settings);
    });
}
