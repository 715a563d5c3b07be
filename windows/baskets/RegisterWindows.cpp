// The makers of the basket windows.

#include <memory>

#include "session/WindowKinds.h"
#include "settings/pages/CSettingsSheet.h"
#include "windows/baskets/CBasketManagerDlg.h"
#include "windows/baskets/CBasketOrderDlg.h"
#include "windows/baskets/CBasketOrderManager.h"
#include "windows/baskets/CBasketPage.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/baskets/COrderEntryBasket.h"

void RegisterWindows_baskets()
{
    RegisterWindowMaker(CBasketManagerDlg::IDD, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketManagerDlg(client, settings);
    });
    RegisterWindowMaker(CDispersionSettings::IDD, [](Client* client, const WINDOW_SETTINGS& settings, int style) -> CBaseDlg* {
        return new CDispersionSettings(client, settings, style);
    });
    RegisterWindowMaker(COrderEntryBasket::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntryBasket(client, settings, false);
    });
    RegisterWindowMaker(CBasketOrderDlg::IDD, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketOrderDlg(client, settings);
    });
    RegisterWindowMaker(CBasketOrderManager::IDD, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketOrderManager(client, settings, false);
    });
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::Basket, [](CWnd* main, ISettingsHost& host) {
        return std::make_unique<CBasketPage>(main, host);
    });
}
