#include "platform/ui/CKeyboard.h"

#include "platform/core/VirtualKeys.h"

bool CKeyboard::IsFieldKey(UINT vk, bool shift, bool ctrl, bool alt)
{
    (void)shift;
    if (alt)
        return false;
    switch (vk) {
    case VK_BACK: case VK_DELETE: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
        return true;
    case VK_INSERT:
        return ctrl || shift;
    default: break;
    }
    if (ctrl)
        return vk == 'A' || vk == 'C' || vk == 'V' || vk == 'X' || vk == 'Y' || vk == 'Z';
    constexpr UINT kOem8 = 0xDF;
    return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
           (vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= kOem8) || vk == VK_OEM_102;
}

bool CKeyboard::FieldKeepsKey(const MSG& msg)
{
    CWnd* target = msg.hwnd ? CWnd::FromHandle(msg.hwnd) : nullptr;
    if (!target)
        target = CWnd::GetFocus();
    if (!target || target->KeyFocusKind() != CWnd::FocusKind::Edit)
        return false;
    if (msg.message == WM_CHAR)
        return true;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    return IsFieldKey(static_cast<UINT>(msg.wParam & 0xFF), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                      GetKeyState(VK_MENU) < 0);
}

bool CKeyboard::KeyMoveFresh(std::chrono::steady_clock::time_point since)
{
    return std::chrono::steady_clock::now() - since < KeyMoveSettles();
}
