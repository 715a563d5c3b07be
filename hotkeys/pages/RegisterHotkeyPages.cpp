/*
 * Registers a factory for each hotkey page with the settings sheet, so a page is constructed when
 * its factory runs, from the window and host passed then.
 */
#include "hotkeys/pages/RegisterHotkeyPages.h"

#include <memory>

#include "hotkeys/pages/CKeyboardPage.h"
#include "hotkeys/pages/CTraderKeysPage.h"
#include "settings/pages/CSettingsSheet.h"

void RegisterHotkeyPages()
{
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::Keyboard, [](CWnd* main, ISettingsHost& host) {
        return std::make_unique<CKeyboardPage>(main, host);
    });
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::TraderKeys, [](CWnd* main, ISettingsHost& host) {
        return std::make_unique<CTraderKeysPage>(main, host);
    });
}
