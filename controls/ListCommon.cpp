#include "controls/ListCommon.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"

bool ListScrollCodeForKey(int virtualKey, UINT* code)
{
    switch (virtualKey) {
    case VK_PRIOR: *code = SB_PAGEUP; return true;
    case VK_NEXT: *code = SB_PAGEDOWN; return true;
    case VK_HOME: *code = SB_TOP; return true;
    case VK_END: *code = SB_BOTTOM; return true;
    case VK_UP: *code = SB_LINEUP; return true;
    case VK_DOWN: *code = SB_LINEDOWN; return true;
    default: return false;
    }
}

void TrackListContextMenu(CWnd* list, UINT menuId, POINT point)
{
    if (menuId == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (point.x == -1 && point.y == -1) {
        RECT r;
        list->GetWindowRect(&r);
        point = r.TopLeft();
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, list);
}
