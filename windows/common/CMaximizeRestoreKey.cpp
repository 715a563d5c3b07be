/*
 * Carries the repeat bit from NoteKeyMessage into the next Handle call, which looks the key up
 * with it and flips the window on a match.
 */
#include "windows/common/CMaximizeRestoreKey.h"

#include "platform/ui/Messages.h"
#include "windows/common/FullHeightKey.h"

namespace {

// Bit 30 of a key-down's lParam: the key was already down.
constexpr UINT kPreviousKeyState = 0x40000000u;

}  // namespace

void CMaximizeRestoreKey::NoteKeyMessage(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        m_repeat = (static_cast<UINT>(msg.lParam) & kPreviousKeyState) != 0;
}

bool CMaximizeRestoreKey::Handle(ISessionSettings* settings, CWnd& window, UINT keyData, UINT modifiers, unsigned long context,
                                 bool& fullHeight, const RECT& restore)
{
    const UINT asReceived = m_repeat ? keyData | kPreviousKeyState : keyData;
    // Spent even when no command matches, so it cannot mark a later key.
    m_repeat = false;
    if (WindowKeyCommand(settings, asReceived, modifiers, context) != CMD_MAXIMIZE_RESTORE_WINDOW)
        return false;
    FlipFullHeight(window, fullHeight, restore);
    return true;
}
