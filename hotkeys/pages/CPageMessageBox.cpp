/*
 * Shows a page's prompt as a message box and turns the answer into a bool, and takes a snapshot of
 * the modifier keys.
 */
#include "hotkeys/pages/CPageMessageBox.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalService.h"

bool CPageMessageBox::Ask(const PAGE_PROMPT& prompt)
{
    UINT type = MB_OK;
    switch (prompt.kind) {
    case PAGE_PROMPT_KIND::Notice: type = MB_OK | MB_ICONEXCLAMATION; break;
    // The one kind with a Yes button, so the others make Ask return false. No is the default
    // button, so a bare Enter declines.
    case PAGE_PROMPT_KIND::Question: type = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2; break;
    case PAGE_PROMPT_KIND::Information: type = MB_OK | MB_ICONINFORMATION; break;
    case PAGE_PROMPT_KIND::Plain: type = MB_OK; break;
    }
    return MessageBox(m_owner, prompt.text, prompt.caption, type) == IDYES;
}

KEY_MODIFIER_STATE CurrentModifierKeys()
{
    // A key that is down has the top bit set, a toggled one only bit 0: 0x8000 passes, 0x0001 does
    // not.
    auto down = [](int vk) { return static_cast<unsigned short>(GetKeyState(vk)) >= 256; };
    KEY_MODIFIER_STATE k;
    k.leftShift = down(VK_LSHIFT);
    k.rightShift = down(VK_RSHIFT);
    k.leftCtrl = down(VK_LCONTROL);
    k.rightCtrl = down(VK_RCONTROL);
    k.leftAlt = down(VK_LMENU);
    k.rightAlt = down(VK_RMENU);
    k.shift = down(VK_SHIFT);
    k.ctrl = down(VK_CONTROL);
    k.alt = down(VK_MENU);
    return k;
}
