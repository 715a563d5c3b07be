/*
 * Flips one exchange flag from a menu command and shows the flags as check marks.
 */
#include "windows/common/ExchangeToggle.h"

#include <mutex>

#include "controls/COwnerDrawnList.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CMenu.h"

bool ToggleShowExchange(UINT command, SHOW_EXCHANGES& show, CCriticalSection& windowLock, COwnerDrawnList* list)
{
    // Held until return, so the flag change and the emptying of the list are one step for other
    // holders of this lock.
    std::lock_guard hold(windowLock);
    bool* flag = ShowExchangeFlag(show, command);
    if (!flag)
        return false;
    *flag = !*flag;
    if (list)
        list->DeleteAllItems();
    return true;
}

void CheckShowExchangeItems(CMenu& popup, const SHOW_EXCHANGES& show)
{
    // ShowExchangeFlag gives a writable pointer, so it works on a copy of the const flags.
    SHOW_EXCHANGES copy = show;
    for (UINT command : {kCmdShowNasdaq, kCmdShowNyse, kCmdShowAmex, kCmdShowOtc})
        popup.CheckMenuItem(command, MF_BYCOMMAND | (*ShowExchangeFlag(copy, command) ? MF_CHECKED : MF_UNCHECKED));
}
