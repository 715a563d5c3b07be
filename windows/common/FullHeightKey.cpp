/*
 * Looks up a key press in the profile's key map and toggles a window between full height and its
 * saved rectangle.
 */
#include "windows/common/FullHeightKey.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"

#include <cstdint>

int WindowKeyCommand(ISessionSettings* settings, UINT keyData, UINT modifiers, unsigned long context)
{
    if (!settings || !settings->GetSettings())
        return 0;
    // The map is asked with the upper 16 bits of keyData: 0x00740000 gives 0x74.
    return static_cast<int>(settings->GetSettings()->layout.keyMap.GetCommand(
        static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(modifiers), context));
}

void FlipFullHeight(CWnd& window, bool& fullHeight, const RECT& restore)
{
    if (!fullHeight) {
        // Set before the move, so handlers that run during MoveWindow already see the new state.
        fullHeight = true;
        RECT r{};
        const RECT work = GetWorkArea();
        window.GetWindowRect(&r);
        window.MoveWindow(r.left, 0, r.right - r.left, work.bottom - work.top);
    } else {
        fullHeight = false;
        window.MoveWindow(restore);
    }
}
