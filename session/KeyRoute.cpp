#include "session/KeyRoute.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/TextFieldKeys.h"
#include "platform/core/VirtualKeys.h"

namespace {

constexpr unsigned U(int vk) { return static_cast<unsigned>(vk); }

bool IsMainBlockCharacter(unsigned vk)
{
    constexpr unsigned kOem8 = 0xDF;
    return vk == U(VK_SPACE) || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
           (vk >= U(VK_OEM_1) && vk <= U(VK_OEM_3)) || (vk >= U(VK_OEM_4) && vk <= kOem8) || vk == U(VK_OEM_102);
}

}  // namespace

KeyRoute RouteOfKey(CWnd::FocusKind focus, unsigned virtualKey, std::uint16_t modifiers)
{
    constexpr std::uint16_t kShiftOnly = KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT;
    const unsigned vk = virtualKey;
    if ((modifiers & ~kShiftOnly) != 0 || (vk >= U(VK_F1) && vk <= U(VK_F24)))
        return KeyRoute::KeyMap;
    if (vk == U(VK_TAB))
        return KeyRoute::NextField;
    if (focus == CWnd::FocusKind::Edit && IsTextFieldKey(vk, modifiers))
        return KeyRoute::Control;
    if (IsMainBlockCharacter(vk))
        return KeyRoute::Control;
    const bool pressable = focus == CWnd::FocusKind::Button || focus == CWnd::FocusKind::CheckBox ||
                           focus == CWnd::FocusKind::Radio;
    if (vk == U(VK_RETURN) && pressable)
        return KeyRoute::Control;
    return KeyRoute::KeyMap;
}
