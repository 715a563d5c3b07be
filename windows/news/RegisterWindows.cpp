// The makers of the news and message windows: headlines (452), story (453), message center (179) and
// instant messages (291).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/news/CInstantMessageDlg.h"
#include "windows/news/CMessageCenterDlg.h"
#include "windows/news/CNewsTradeHeadLinesDlg.h"
#include "windows/news/CNewsTradeStoryDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kNewsTradeHeadLinesDlgKind{
    .type = WT_NEWS_TRADE, .className = "CNewsTradeHeadLinesDlg", .menuId = IDM_NEWS_TRADE};
constexpr WINDOW_KIND kNewsTradeStoryDlgKind{
    .type = WT_NEWS_STORY, .className = "CNewsTradeStoryDlg", .ownTaskbarButton = true};
constexpr WINDOW_KIND kMessageCenterDlgKind{
    .type = WT_MESSAGE_CENTER, .className = "CMessageCenterDlg", .menuId = IDM_MESSAGE_CENTER, .takesStatusText = true};
constexpr WINDOW_KIND kInstantMessageDlgKind{
    .type = WT_INSTANT_MESSAGE, .className = "CInstantMessageDlg", .menuId = IDM_INSTANT_MESSAGE, .menuShowsOpenOne = true};

}  // namespace

void RegisterWindows_news()
{
    RegisterWindowKind(kNewsTradeHeadLinesDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNewsTradeHeadLinesDlg(facets, settings);
    });
    // The headline subscription went with the connection: as its "Refresh", the list is asked for again.
    CWindowEvents::SubscribeWindow<WindowRelogin, CNewsTradeHeadLinesDlg>(
        kNewsTradeHeadLinesDlgKind.type, [](CNewsTradeHeadLinesDlg& headlines, WindowRelogin& e) {
            headlines.OnRefresh();
            e.resent = true;
        });
    RegisterWindowKind(kNewsTradeStoryDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNewsTradeStoryDlg(facets, settings);
    });
    RegisterWindowKind(kMessageCenterDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMessageCenterDlg(facets, settings);
    });
    RegisterWindowKind(kInstantMessageDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CInstantMessageDlg(facets, settings);
    });
}
