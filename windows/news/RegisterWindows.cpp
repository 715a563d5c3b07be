// The makers of the news and message windows: headlines (452), story (453), message center (179) and
// instant messages (291).

#include "session/WindowKinds.h"
#include "windows/news/CInstantMessageDlg.h"
#include "windows/news/CMessageCenterDlg.h"
#include "windows/news/CNewsTradeHeadLinesDlg.h"
#include "windows/news/CNewsTradeStoryDlg.h"

void RegisterWindows_news()
{
    RegisterWindowMaker(452, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNewsTradeHeadLinesDlg(client, settings);
    });
    RegisterWindowMaker(WT_NEWS_STORY, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNewsTradeStoryDlg(client, settings);
    });
    RegisterWindowMaker(WT_MESSAGE_CENTER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMessageCenterDlg(client, settings);
    });
    RegisterWindowMaker(291, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CInstantMessageDlg(client, settings);
    });
}
